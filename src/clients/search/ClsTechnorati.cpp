#include "clients/search/ClsTechnorati.h"

#include "clients/ping/WeblogUpdatesPing.h"
#include "foundation/ZandrelUrl.h"
#include "xml/ClsXml.h"

#include <tuple>

namespace Zandrel {

namespace {

constexpr WeblogUpdatesPing kPing{Service::BlogSearchPing, "/rpc/ping", "Velmorati/1.0"};

std::string argument(const char* key, const XString& text) {
    return key + ZandrelUrl::urlEncoded(text.utf8View());
}

/// The argument and the `rest`; no value for an empty argument.
std::optional<std::string> requiredArgument(const char* key, const XString& text, const std::string& rest) {
    return text.empty() ? std::nullopt : std::optional(argument(key, text) + rest);
}

std::string ifSet(const char* key, const XString& text) {
    return text.empty() ? "" : std::string(key) + text.getUtf8();
}

std::string ifSet(const char* key, int number) {
    return number == 0 ? "" : key + std::to_string(number);
}

} // namespace

ClsTechnorati::ClsTechnorati() {
    m_http.put_UserAgent(UserAgent::forProduct("Velmorati/1.1").c_str());
}

std::unique_ptr<ClsXml> ClsTechnorati::CosmosQuery(const XString& url) {
    return runQuery("/cosmos", argument("&url=", url) + "&type=" + cosmosType.getUtf8() + pagingParameters() +
                                   ifSet("&current=", current) + formatParameter() + (claim ? "&claim=1" : "") +
                                   (highlight ? "&highlight=1" : ""));
}

std::unique_ptr<ClsXml> ClsTechnorati::OutboundQuery(const XString& url) {
    return runQuery("/outbound", argument("&url=", url) + ifSet("&start=", start) + formatParameter());
}

std::unique_ptr<ClsXml> ClsTechnorati::BlogInfoQuery(const XString& url) {
    return runQuery("/bloginfo", argument("&url=", url) + formatParameter());
}

std::unique_ptr<ClsXml> ClsTechnorati::TopTags() {
    return runQuery("/toptags", pagingParameters() + formatParameter());
}

std::unique_ptr<ClsXml> ClsTechnorati::SearchQuery(const XString& query) {
    const std::string rest =
        pagingParameters() + formatParameter() + (claim ? "&claim=1" : "") + ifSet("&language=", language);
    return runQuery("/search", requiredArgument("&query=", query, rest));
}

std::unique_ptr<ClsXml> ClsTechnorati::GetInfoQuery(const XString& userName) {
    return runQuery("/getinfo", requiredArgument("&username=", userName, formatParameter()));
}

std::unique_ptr<ClsXml> ClsTechnorati::TagQuery(const XString& tag) {
    const std::string rest = pagingParameters() + formatParameter() + ifSet("&excerptsize=", excerptSize) +
                             ifSet("&tp[excerptsize=", topExcerptSize);
    return runQuery("/tag", requiredArgument("&tag=", tag, rest));
}

std::unique_ptr<ClsXml> ClsTechnorati::BlogPostTags(const XString& url) {
    return runQuery("/blogposttags", requiredArgument("&url=", url, ifSet("&limit=", limit)));
}

bool ClsTechnorati::KeyInfo() {
    StringBuffer reply;
    if (!fetch("/keyinfo", "", reply))
        return false;
    readKeyInfo(reply);
    return true;
}

void ClsTechnorati::readKeyInfo(const StringBuffer& reply) {
    ClsXml document;
    if (!document.LoadXml(reply.getString()))
        return;
    if (const auto used = document.SearchForTag(nullptr, "apiqueries"))
        queriesUsedToday = used->GetContentInt();
    if (const auto available = document.SearchForTag(nullptr, "maxqueries"))
        queriesAvailable = available->GetContentInt();
}

bool ClsTechnorati::Ping(const XString& blogUrl, const XString& blogName) {
    m_http.getLog().clearLog(); // a prepared request only ever adds to it
    return kPing.send(m_http, blogUrl, blogName);
}

std::string ClsTechnorati::formatParameter() const {
    if (rssRequest)
        return "&format=rss";
    return format.equalsIgnoreCaseAnsi("xml") ? "" : std::string("&format=") + format.getUtf8();
}

std::string ClsTechnorati::pagingParameters() const {
    return ifSet("&limit=", limit) + ifSet("&start=", start);
}

std::unique_ptr<ClsXml> ClsTechnorati::runQuery(const char* path, const Parameters& parameters) {
    StringBuffer reply;
    if (!fetch(path, parameters, reply))
        return nullptr;
    rawReply.takeUtf8(std::move(reply));
    if (rawRequest) {
        succeeded = true;
        return nullptr;
    }
    auto document = std::make_unique<ClsXml>();
    std::ignore = document->LoadXmlX(rawReply);
    return document;
}

bool ClsTechnorati::fetch(const char* path, const Parameters& parameters, StringBuffer& reply) {
    rawReply.clear();
    succeeded = false;
    if (key.empty() || !parameters)
        return false;
    const std::string target = std::string(path) + "?key=" + key.getUtf8() + *parameters;
    if (!m_http.QuickGetHtml(ServiceHosts::get(Service::BlogSearch).url(target).c_str(), reply))
        return false;
    if (!reply.containsNoCase("<error>"))
        return true;
    rawReply.setFromUtf8(reply.view());
    return false;
}

} // namespace Zandrel
