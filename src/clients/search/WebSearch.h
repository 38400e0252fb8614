#pragma once

#include "clients/OwnsHttpClient.h"
#include "clients/search/SearchRefine.h"
#include "clients/search/SearchX.h"
#include "foundation/ClsBase.h"

namespace Zandrel {

/// Searches the web through one of eight engines, and filters what it finds. C strings are UTF-8.
/// Settings, connections and cookies last from one search to the next.
class WebSearch : public ClsBase, public OwnsHttpClient {
public:
    WebSearch();

    /// Those of the first `wantedCount` results from `startOffset` on that pass the filter; see `SearchTask`.
    /// An engine that cannot be reached or read gives fewer results, or none, but never null.
    std::unique_ptr<ClsStringArray> Search(const XString& query, int startOffset, int wantedCount, bool domainsOnly);
    std::unique_ptr<ClsStringArray> SearchUtf8(const char* query, int startOffset, int wantedCount, bool domainsOnly);

    // The engine: "a9", "alltheweb", "baidu", "google", "hotbot", "msn", "teoma" or "yahoo"

    /// Case, and white space round the name, are ignored. An unknown name chooses "baidu", the default.
    void setSearchEngine(const char* name);
    void put_SearchEngineX(const XString& name) { setSearchEngine(name.getUtf8()); }
    void getSearchEngine(StringBuffer& out) const { out.setString(m_engineName); }
    void get_SearchEngineX(XString& out) const { out.setFromUtf8(m_engineName); }

    /// The site to which "google" restricts its results, trimmed and in lower case. Empty for none.
    void setSite(const char* site);
    void getSite(StringBuffer& out) const { out.setString(m_site); }

    // The filter: `SearchRefine` has the particulars.

    void AvoidTopLevelDomain(const char* label) { m_refine.avoidTopLevelDomain(viewOf(label)); }
    void AvoidTopLevelDomainX(const XString& label) { AvoidTopLevelDomain(label.getUtf8()); }

    void AddAvoidDomain(const char* domain) { m_refine.avoidDomain(viewOf(domain)); }
    void AddAvoidDomainX(const XString& domain) { AddAvoidDomain(domain.getUtf8()); }
    void AddAvoidDomains(const ClsStringArray& domains);
    [[nodiscard]] bool LoadAvoidDomains(const char* path) { return m_refine.loadDomains(path); }
    [[nodiscard]] bool LoadAvoidDomainsX(const XString& path) { return LoadAvoidDomains(path.getUtf8()); }

    void AddAvoidSubstring(const char* text) { m_refine.avoidSubstring(text); }
    void AddAvoidSubstringX(const XString& text) { AddAvoidSubstring(text.getUtf8()); }

    /// Gives the count of `texts`.
    int AddAvoidSubstrings(const ClsStringArray& texts);
    [[nodiscard]] bool LoadAvoidSubstrings(const char* path) { return m_refine.loadSubstrings(path); }
    [[nodiscard]] bool LoadAvoidSubstringsX(const XString& path) { return LoadAvoidSubstrings(path.getUtf8()); }

    bool get_OneResultPerDomain() const { return m_refine.oneResultPerDomain; }
    void put_OneResultPerDomain(bool on) { m_refine.oneResultPerDomain = on; }

    /// The URL's whole host name, in lower case.
    static void GetDomainX(const XString& url, XString& out) { HttpMan::GetUrlHost(url, out); }

private:
    void scrape(const SearchTask& task, ClsStringArray& results);

    SearchX m_searchX;
    SearchRefine m_refine;
    std::string m_engineName;
    std::string m_site;
};

} // namespace Zandrel
