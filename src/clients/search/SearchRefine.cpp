#include "clients/search/SearchRefine.h"

#include "base/Ascii.h"
#include "foundation/ZandrelUrl.h"

#include <algorithm>
#include <unordered_set>

namespace Zandrel {

namespace {

std::string asHostName(std::string_view text) {
    return ascii::lowerCased(ascii::trim(text));
}

template <typename Test>
bool anyOf(const ClsStringArray& list, Test test) {
    return std::any_of(list.getArray().begin(), list.getArray().end(),
                       [&](const auto& entry) { return test(entry->getString()); });
}

} // namespace

SearchRefine::SearchRefine() {
    for (ClsStringArray* list : {&m_hostEndings, &m_domains, &m_substrings})
        list->put_Unique(true);
}

void SearchRefine::avoidTopLevelDomain(std::string_view label) {
    m_hostEndings.Append(('.' + asHostName(label)).c_str());
}

void SearchRefine::avoidDomain(std::string_view domain) {
    // An empty entry would match every host that has no registrable domain.
    if (const std::string name = asHostName(domain); !name.empty())
        m_domains.Append(name.c_str());
}

bool SearchRefine::loadDomains(const char* utf8Path) {
    m_domains.Clear();
    ClsStringArray lines;
    if (!lines.LoadFromFile(utf8Path))
        return false;
    for (const auto& line : lines.getArray())
        avoidDomain(line->text());
    return true;
}

bool SearchRefine::loadSubstrings(const char* utf8Path) {
    m_substrings.Clear();
    return m_substrings.LoadFromFile(utf8Path);
}

std::unique_ptr<ClsStringArray> SearchRefine::refine(const ClsStringArray& results) const {
    auto passed = std::make_unique<ClsStringArray>();
    passed->put_Unique(true);
    std::unordered_set<std::string> hostsTaken;
    for (const auto& url : results.getArray()) {
        StringBuffer host(ZandrelUrl::split(url->text()).host);
        if (!isAvoided(*url, host) && (!oneResultPerDomain || hostsTaken.insert(host.detachBuffer()).second))
            passed->Append(url->getString());
    }
    return passed;
}

bool SearchRefine::isAvoided(const StringBuffer& url, const StringBuffer& host) const {
    StringBuffer domain;
    ZandrelUrl::getDomain(host, domain);
    return m_domains.Contains(host.getString()) || m_domains.Contains(domain.getString()) ||
           anyOf(m_hostEndings, [&](const char* ending) { return host.endsWith(ending); }) ||
           anyOf(m_substrings, [&](const char* text) { return url.containsNoCase(text); });
}

} // namespace Zandrel
