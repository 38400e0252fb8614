#include "clients/feeds/FeedDownload.h"

#include "clients/ClientHttp.h"
#include "net/http/UserAgent.h"
#include "xml/ClsXml.h"

namespace Zandrel::feed {

bool download(ClsXml& document, const char* url, std::string_view product, const XString& proxyHost, int proxyPort) {
    if (!url)
        return false;
    ClientHttp http;
    http.put_UserAgent(UserAgent::forProduct(product).c_str());
    http.put_ProxyDomainX(proxyHost);
    http.put_ProxyPort(proxyPort);

    StringBuffer text;
    if (http.QuickGetHtml(url, text) && !http.getLastResult().endedOnRedirect() && document.LoadXml(text.view()))
        return true;
    document.Clear();
    return false;
}

} // namespace Zandrel::feed
