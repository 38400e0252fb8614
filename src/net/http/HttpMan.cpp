/*
 * Turns the public calls of `HttpMan` into requests on its connection pool. GETs write their
 * outcome straight into `m_result`, and a status of 400 or more makes them return false. Prepared
 * requests go through `SynchronousRequest`, which blanks `m_result` and fills a response object of
 * its own; `XmlRpcText` copies that result back afterwards. The calls that take a whole URL for a
 * prepared request, XML-RPC and the HEAD check, share `sendToUrl` to split it into host, port,
 * path and scheme.
 */
#include "net/http/HttpMan.h"

#include "charset/UnicodeForms.h"
#include "net/http/BodyText.h"
#include "net/http/ClsHttpRequest.h"
#include "net/http/ClsHttpResponse.h"
#include "net/http/Credentials.h"
#include "net/http/HttpUrl.h"
#include "xml/ClsXml.h"

#include <tuple>

namespace Zandrel {

namespace {

// The first status that counts as a failure: 399 passes, 400 does not.
constexpr int kFirstErrorStatus = 400;

std::unique_ptr<ClsHttpResponse> sendToUrl(HttpMan& http, const char* url, ClsHttpRequest& request, LogBase& log) {
    const HttpUrl parsed(viewOf(url));
    // These requests give a proxy an http URL, whatever the scheme.
    if (!parsed.isRequestable(false, log))
        return nullptr;
    // Must come before the path is set below, or it would overwrite that path with its own reading
    // of the URL.
    request.LoadUrl(url);
    // `LoadUrl` takes the path for ANSI, and the blog clients keep their URLs in UTF-8.
    if (isValidUtf8(parsed.parts().path))
        request.getHttpRequest().setPath(parsed.parts().path.c_str());
    return http.SynchronousRequest(parsed.parts().host.c_str(), parsed.parts().port, parsed.isHttps(), request);
}

} // namespace

bool HttpMan::QuickGet(const char* url, DataBuffer& body) {
    return m_pool.quickGet(url, m_control, body, m_result, m_log) && m_result.head.getStatusCode() < kFirstErrorStatus;
}

bool HttpMan::QuickGetX(const XString& url, DataBuffer& body) {
    const auto context = LogContext::forOperation(m_log, "QuickGet");
    return QuickGet(credentials::bytesOf(url), body);
}

bool HttpMan::QuickGetHtml(const char* url, StringBuffer& text) {
    const auto context = LogContext::forOperation(m_log, "QuickGetHtml");
    return m_pool.quickGetText(url, m_control, text, m_result, m_log) &&
           m_result.head.getStatusCode() < kFirstErrorStatus;
}

// What arrives with an error status is appended too, although the call returns false; without an
// answer the fetched text is empty and `text` keeps what it had.
bool HttpMan::QuickGetHtmlX(const XString& url, XString& text) {
    StringBuffer utf8;
    const bool fetched = QuickGetHtml(credentials::bytesOf(url), utf8);
    text.appendUtf8N(utf8.view());
    return fetched;
}

std::unique_ptr<ClsHttpResponse> HttpMan::SynchronousRequest(const char* host, int port, bool tls,
                                                             ClsHttpRequest& request) {
    // Reset even if the request then fails, so the last result never describes an older GET.
    m_result.reset();
    auto response = std::make_unique<ClsHttpResponse>();
    response->setUrl(host);
    if (!m_pool.synchronousRequest(m_control, host, port, tls, request.getHttpRequest(), response->getResult(),
                                   response->GetBodyData(), m_log))
        return nullptr;
    return response;
}

std::unique_ptr<ClsHttpResponse> HttpMan::SynchronousRequestX(const XString& host, int port, bool tls,
                                                              ClsHttpRequest& request) {
    const auto context = LogContext::forOperation(m_log, "SynchronousRequest");
    return SynchronousRequest(credentials::bytesOf(host), port, tls, request);
}

std::unique_ptr<ClsXml> HttpMan::XmlRpc(const char* url, const char* xml) {
    StringBuffer text;
    if (!XmlRpcText(url, xml, text))
        return nullptr;
    auto reply = std::make_unique<ClsXml>();
    // A parse failure is deliberately dropped: the caller tells a missing response by null, and a
    // reply that is not XML by its empty document.
    std::ignore = reply->LoadXml(text.view());
    return reply;
}

// On failure `reply` is left as it was. A null `url` returns before the log context is opened.
bool HttpMan::XmlRpcText(const char* url, const char* xml, StringBuffer& reply) {
    if (!url)
        return false;
    const auto context = LogContext::forOperation(m_log, "XmlRpc");
    ClsHttpRequest request;
    request.SetPostXmlBody(xml);
    request.AddHeader("User-Agent", m_control.userAgent.getString());
    const std::unique_ptr<ClsHttpResponse> response = sendToUrl(*this, url, request, m_log);
    if (!response) {
        m_log.logError("Synchronous request failed.");
        return false;
    }
    // Has to follow the request, which resets `m_result`. The head is then read from this copy
    // while the body is moved out of the response, which ends with this call.
    m_result = response->getResult();
    reply = bodyText(m_result.head, std::move(response->GetBodyData()));
    return true;
}

bool HttpMan::CheckUrlHead(const char* url) {
    ClsHttpRequest request;
    request.UseHead();
    const std::unique_ptr<ClsHttpResponse> response = sendToUrl(*this, url, request, m_log);
    // Redirects are not followed here, so a 302 counts as true whatever its target would answer; a
    // 404 or no response gives false.
    return response && response->get_StatusCode() < kFirstErrorStatus;
}

} // namespace Zandrel
