// The members of `ClsXml` that reach the network, which lies above its floor.

#include "base/Ascii.h"
#include "foundation/ZandrelUrl.h"
#include "net/http/ClsHttpRequest.h"
#include "net/http/ClsHttpResponse.h"
#include "net/http/HttpMan.h"
#include "net/http/HttpUrl.h"
#include "xml/ClsXml.h"
#include "xml/TreeNode.h"

namespace Zandrel {

namespace {

/// Empty, with the reason in the log, when there is none.
std::string trimmedUrl(const char* url, LogBase& log) {
    std::string trimmed(ascii::trim(viewOf(url)));
    if (trimmed.empty())
        log.logError(url ? "URL parameter is empty" : "URL parameter is NULL");
    return trimmed;
}

std::string textToPost(const ClsXml& xml) {
    StringBuffer serialised;
    xml.GetXml(serialised);
    return std::string(ascii::trim(serialised.view()));
}

std::unique_ptr<ClsXml> parseBody(DataBuffer& body, LogBase& log) {
    const NodeRef root = TreeNode::parseXmlData(body, nullptr, log, true);
    return root ? ClsXml::createHandle(root.get()) : nullptr;
}

} // namespace

std::unique_ptr<ClsXml> ClsXml::HttpGet(const char* url) const {
    const auto context = LogContext::forOperation(m_log, "HttpGet");
    const std::string address = trimmedUrl(url, m_log);
    DataBuffer body;
    HttpMan http;
    if (address.empty() || !http.QuickGet(address.c_str(), body) || http.getLastResult().endedOnRedirect())
        return nullptr;
    return parseBody(body, m_log);
}

std::unique_ptr<ClsXml> ClsXml::HttpPost(const char* url) const {
    const auto context = LogContext::forOperation(m_log, "HttpPost");
    const std::string address = trimmedUrl(url, m_log);
    if (address.empty())
        return nullptr;

    const HttpUrl target(address);
    if (!target.isRequestable(false, m_log))
        return nullptr;
    const UrlParts& parts = target.parts();
    ClsHttpRequest request;
    request.SetPostXmlBody(textToPost(*this).c_str());
    request.LoadUrl(address.c_str());
    // `LoadUrl` takes the path for ANSI, and ours is UTF-8 already.
    request.getHttpRequest().setPath(parts.path.c_str());

    const bool tls = request.getHttpRequest().usesHttps();
    const auto response = HttpMan().SynchronousRequest(parts.host.c_str(), parts.port, tls, request);
    return response ? parseBody(response->GetBodyData(), m_log) : nullptr;
}

std::unique_ptr<ClsXml> ClsXml::HttpGetX(const XString& url) const {
    return HttpGet(url.getUtf8());
}

std::unique_ptr<ClsXml> ClsXml::HttpPostX(const XString& url) const {
    return HttpPost(url.getUtf8());
}

} // namespace Zandrel
