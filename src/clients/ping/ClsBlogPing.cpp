#include "clients/ping/ClsBlogPing.h"

#include "clients/ClientHttp.h"
#include "clients/ping/ClsBlogHtml.h"
#include "clients/ping/WeblogUpdatesPing.h"
#include "clients/search/ClsTechnorati.h"
#include "foundation/ZandrelUrl.h"
#include "net/http/ClsHttpRequest.h"
#include "net/http/ClsHttpResponse.h"

#include <tuple>

namespace Zandrel {

namespace {

constexpr int kFirstErrorStatus = 400;

constexpr WeblogUpdatesPing kWeblogUpdatePing{Service::WeblogUpdatePing, "/RPC2", "Velmora/1.0"};

/// For the services that were made for people, not for programs.
class Browser : public ClientHttp {
public:
    Browser() { put_MimicFirefox(true); }

    [[nodiscard]] bool visit(const std::string& url) {
        StringBuffer page;
        return QuickGetHtml(url.c_str(), page);
    }
};

std::string encoded(const XString& text) {
    return ZandrelUrl::urlEncoded(text.utf8View());
}

bool sendWeblogUpdatePing(const XString& blogUrl, const XString& blogName) {
    ClientHttp http;
    return kWeblogUpdatePing.send(http, blogUrl, blogName);
}

bool sendGetPing(const XString& blogUrl, const XString& blogName) {
    const std::string target = "/?name=" + encoded(blogName) + "&url=" + encoded(blogUrl) + "&direct=1";
    return Browser().visit(ServiceHosts::get(Service::GetPing).url(target));
}

bool sendAggregatorPing(const XString& blogUrl, const XString& blogName, bool relayToFormService) {
    const std::string target =
        "/ping/?title=" + encoded(blogName) + "&blogurl=" + encoded(blogUrl) +
        "&chk_weblogscom=on&chk_blogs=on&chk_technorati=on&chk_feedburner=on&chk_syndic8=on&chk_newsgator=on"
        "&chk_feedster=on&chk_myyahoo=on&chk_pubsubcom=on&chk_blogdigger=on&chk_blogstreet=on&chk_moreover=on" +
        (relayToFormService ? "&chk_weblogalot=on" : "") + "&chk_icerocket=on&chk_newsisfree=on&chk_topicexchange=on";
    const ServiceHost server = ServiceHosts::get(Service::AggregatorPing);
    Browser browser;
    browser.put_Referer(server.url("/").c_str());
    return browser.visit(server.url(target));
}

bool sendFormPing(const std::string& feedUrl) {
    if (feedUrl.empty())
        return false;
    const ServiceHost server = ServiceHosts::get(Service::FormPing);
    const std::string formPage = server.url("/Ping/");
    Browser browser;
    browser.put_CookieDir("memory");
    std::ignore = browser.visit(formPage); // only for its cookies

    ClsHttpRequest request;
    request.SetPostForm();
    request.SetPath("/submit.php?module=ping");
    request.AddHeader("Referer", formPage.c_str());
    request.AddParam("url", feedUrl.c_str());
    const auto response = browser.SynchronousRequest(server.host.c_str(), server.port, server.tls, request);
    return response && response->get_StatusCode() < kFirstErrorStatus;
}

} // namespace

int ClsBlogPing::Ping(const XString& blogUrl, const XString& blogName) {
    const bool succeeded[] = {
        blogSearchPing && ClsTechnorati().Ping(blogUrl, blogName),
        weblogUpdatePing && sendWeblogUpdatePing(blogUrl, blogName),
        getPing && sendGetPing(blogUrl, blogName),
        aggregatorPing && sendAggregatorPing(blogUrl, blogName, formPing),
        formPing && sendFormPing(feedUrlOf(blogUrl)),
    };
    return static_cast<int>(std::ranges::count(succeeded, true));
}

std::string ClsBlogPing::feedUrlOf(const XString& blogUrl) {
    if (const auto known = m_feedUrls.find(blogUrl.getUtf8()); known != m_feedUrls.end())
        return known->second;
    ClsBlogHtml homePage;
    if (!homePage.FetchBlog(blogUrl))
        return "";
    return m_feedUrls[blogUrl.getUtf8()] = homePage.rssFeedUrl.getUtf8();
}

} // namespace Zandrel
