#include "clients/feeds/FeedDownload.h"

#include "net/http/HttpMan.h"
#include "net/http/UserAgent.h"
#include "xml/ClsXml.h"

namespace Zandrel::feed {

bool download(ClsXml& document, const char* url, std::string_view product, const XString& proxyHost, int proxyPort) {
    if (!url)
        return false;
    HttpMan http;
    http.put_UserAgent(UserAgent::forProduct(product).c_str());
    http.bypassCache();
    http.put_ProxyDomainX(proxyHost);
    http.put_ProxyPort(proxyPort);

    StringBuffer text;
    if (http.QuickGetHtml(url, text) && !http.getLastResult().endedOnRedirect() && document.LoadXml(text.getString()))
        return true;
    document.Clear();
    return false;
}

} // namespace Zandrel::feed
