#include "clients/search/WebSearch.h"

#include "base/Ascii.h"
#include "clients/search/AllTheWeb.h"
#include "clients/search/Google.h"

namespace Zandrel {

namespace {

constexpr const char* kDefaultEngine = "baidu";
constexpr const char* kGoogle = "google";
constexpr const char* kAllTheWeb = "alltheweb";

} // namespace

WebSearch::WebSearch() : m_engineName(kDefaultEngine) {
    m_http.put_UseHttpCache(true);
    m_http.put_CookieDir("memory");
    m_http.put_MimicFirefox(true);
}

std::unique_ptr<ClsStringArray> WebSearch::Search(const XString& query, int startOffset, int wantedCount,
                                                  bool domainsOnly) {
    return SearchUtf8(query.getUtf8(), startOffset, wantedCount, domainsOnly);
}

std::unique_ptr<ClsStringArray> WebSearch::SearchUtf8(const char* query, int startOffset, int wantedCount,
                                                      bool domainsOnly) {
    const auto context = LogContext::forOperation(m_log, "Search");
    m_log.logData("engine", m_engineName.c_str());
    m_http.getLog().clearLog(); // its fetches only ever add to it

    ClsStringArray found;
    scrape({viewOf(query), startOffset, wantedCount, domainsOnly}, found);
    auto kept = m_refine.refine(found);
    m_log.logDataLong("numFound", found.get_Count());
    m_log.logDataLong("numKept", kept->get_Count());
    return kept;
}

void WebSearch::scrape(const SearchTask& task, ClsStringArray& results) {
    if (m_engineName == kGoogle) {
        Google google;
        google.setSite(m_site.c_str());
        google.search(m_http, task, results);
    } else if (m_engineName == kAllTheWeb) {
        AllTheWeb().search(m_http, task, results);
    } else {
        m_searchX.search(m_http, m_engineName, task, results);
    }
}

void WebSearch::setSearchEngine(const char* name) {
    m_engineName = ascii::lowerCased(ascii::trimmed(name));
    if (m_engineName != kGoogle && m_engineName != kAllTheWeb && !m_searchX.setEngine(m_engineName))
        m_engineName = kDefaultEngine;
}

void WebSearch::setSite(const char* site) {
    m_site = ascii::lowerCased(ascii::trimmed(site));
}

void WebSearch::AddAvoidDomains(const ClsStringArray& domains) {
    for (const auto& domain : domains.getArray())
        AddAvoidDomain(domain->getString());
}

int WebSearch::AddAvoidSubstrings(const ClsStringArray& texts) {
    for (const auto& text : texts.getArray())
        AddAvoidSubstring(text->getString());
    return texts.get_Count();
}

} // namespace Zandrel
