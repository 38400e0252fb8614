#include "api/Boundary.h"
#include "clients/search/WebSearch.h"

#include <velmora/Search.h>

namespace Velmora {

using namespace Zandrel;

Search::Search() noexcept : m_search(makeCore<WebSearch>()) {}

Search::Search(Search&& other) noexcept = default;
Search& Search::operator=(Search&& other) noexcept = default;
Search::~Search() = default;

std::optional<std::vector<std::string>> Search::DoSearch(const std::string& searchTerms, int maxCount) noexcept {
    return withCore(m_search,
                    [&](WebSearch& search) { return toList(search.Search(toX(searchTerms), 0, maxCount, false)); });
}

std::optional<std::vector<std::string>> Search::FindDomains(const std::string& searchTerms, int maxCount) noexcept {
    return withCore(m_search,
                    [&](WebSearch& search) { return toList(search.Search(toX(searchTerms), 0, maxCount, true)); });
}

std::string Search::get_SearchEngine() const noexcept {
    return textFrom(m_search, [](const WebSearch& search, XString& out) { search.get_SearchEngineX(out); });
}

void Search::put_SearchEngine(const std::string& name) noexcept {
    withCore(m_search, [&](WebSearch& search) { search.put_SearchEngineX(toX(name)); });
}

std::string Search::GetDomain(const std::string& url) const noexcept {
    return textFrom(m_search, [&](const WebSearch&, XString& out) { WebSearch::GetDomainX(toX(url), out); });
}

void Search::AddAvoidDomain(const std::string& domain) noexcept {
    withCore(m_search, [&](WebSearch& search) { search.AddAvoidDomainX(toX(domain)); });
}

void Search::AddAvoidSubstring(const std::string& text) noexcept {
    withCore(m_search, [&](WebSearch& search) { search.AddAvoidSubstringX(toX(text)); });
}

void Search::AvoidTopLevelDomain(const std::string& countryDomain) noexcept {
    withCore(m_search, [&](WebSearch& search) { search.AvoidTopLevelDomainX(toX(countryDomain)); });
}

bool Search::LoadAvoidDomains(const std::string& filename) noexcept {
    return withCore(m_search, [&](WebSearch& search) { return search.LoadAvoidDomainsX(toX(filename)); });
}

bool Search::LoadAvoidSubstrings(const std::string& filename) noexcept {
    return withCore(m_search, [&](WebSearch& search) { return search.LoadAvoidSubstringsX(toX(filename)); });
}

bool Search::get_OneResultPerDomain() const noexcept {
    return withCore(m_search, [](const WebSearch& search) { return search.get_OneResultPerDomain(); });
}

void Search::put_OneResultPerDomain(bool on) noexcept {
    withCore(m_search, [&](WebSearch& search) { search.put_OneResultPerDomain(on); });
}

int Search::get_ConnectTimeout() const noexcept {
    return withCore(m_search, [](const WebSearch& search) { return search.get_ConnectTimeout(); });
}

void Search::put_ConnectTimeout(int seconds) noexcept {
    withCore(m_search, [&](WebSearch& search) { search.put_ConnectTimeout(seconds); });
}

int Search::get_ReadTimeout() const noexcept {
    return withCore(m_search, [](const WebSearch& search) { return search.get_ReadTimeout(); });
}

void Search::put_ReadTimeout(int seconds) noexcept {
    withCore(m_search, [&](WebSearch& search) { search.put_ReadTimeout(seconds); });
}

std::string Search::get_ProxyDomain() const noexcept {
    return textFrom(m_search, [](const WebSearch& search, XString& out) { search.get_ProxyDomain(out); });
}

void Search::put_ProxyDomain(const std::string& host) noexcept {
    withCore(m_search, [&](WebSearch& search) { search.put_ProxyDomain(toX(host)); });
}

int Search::get_ProxyPort() const noexcept {
    return withCore(m_search, [](const WebSearch& search) { return search.get_ProxyPort(); });
}

void Search::put_ProxyPort(int port) noexcept {
    withCore(m_search, [&](WebSearch& search) { search.put_ProxyPort(port); });
}

std::string Search::get_LastErrorText() const noexcept {
    return textFrom(m_search, [](const WebSearch& search, XString& out) { search.GetTextLogX(out, true); });
}

std::string Search::get_LastErrorXml() const noexcept {
    return textFrom(m_search, [](const WebSearch& search, XString& out) { search.GetXmlLogX(out, true); });
}

std::string Search::get_LastErrorHtml() const noexcept {
    return textFrom(m_search, [](const WebSearch& search, XString& out) { search.GetHtmlLogX(out, true); });
}

bool Search::SaveLastError(const std::string& filename) const noexcept {
    return withCore(m_search, [&](const WebSearch& search) { return search.SaveXmlLogX(toX(filename)); });
}

} // namespace Velmora
