#include "clients/atompub/AtomSession.h"

#include "net/http/BodyText.h"
#include "net/http/ClsHttpRequest.h"
#include "net/http/ClsHttpResponse.h"
#include "net/http/HttpUrl.h"

namespace Zandrel {

AtomSession::AtomSession(std::string_view login, std::string_view password) {
    m_http.put_LoginX(XString::fromUtf8(login));
    m_http.put_PasswordX(XString::fromUtf8(password));
}

bool AtomSession::get(const char* url, StringBuffer& text) {
    return m_http.QuickGetHtml(url, text) && !m_http.getLastResult().endedOnRedirect();
}

std::optional<StringBuffer> AtomSession::post(const char* url, const char* entry) {
    ClsHttpRequest request;
    request.SetPostAppXmlBody(entry);
    const auto response = write(url, request);
    if (!response)
        return std::nullopt;
    return bodyText(response->getResult().head, std::move(response->GetBodyData()));
}

bool AtomSession::put(const char* url, const char* entry) {
    ClsHttpRequest request;
    request.SetPutAppXmlBody(entry);
    return write(url, request) != nullptr;
}

bool AtomSession::remove(const char* url) {
    ClsHttpRequest request;
    request.SetVerbDelete();
    return write(url, request) != nullptr;
}

std::unique_ptr<ClsHttpResponse> AtomSession::write(const char* url, ClsHttpRequest& request) {
    const HttpUrl target(viewOf(url));
    // A mistyped port must not send the login to port 443 instead.
    if (!target.isRequestable(false, m_http.getLog()))
        return nullptr;
    request.LoadUrl(url);
    request.SetPathX(XString::fromUtf8(target.parts().path)); // `LoadUrl` took it for ANSI

    const int port = target.isHttps() ? target.parts().port : Route::kHttpsPort;
    auto response = m_http.SynchronousRequest(target.parts().host.c_str(), port, true, request);
    return response && response->get_StatusCode() / 100 == 2 ? std::move(response) : nullptr;
}

} // namespace Zandrel
