#pragma once

#include "foundation/ClsStringArray.h"

#include <memory>
#include <string_view>

namespace Zandrel {

/// The filter through which the results of a search pass. Domains are trimmed and lower-cased as they are added.
class SearchRefine {
public:
    SearchRefine();

    /// Drops the hosts that end with a dot and `label`.
    void avoidTopLevelDomain(std::string_view label);

    /// Drops the host of this name, and every host whose registrable domain it is.
    void avoidDomain(std::string_view domain);

    /// Drops the URLs that contain `text`, ignoring case.
    void avoidSubstring(const char* text) { m_substrings.Append(text); }

    /// These replace a list with the lines of a file. It is empty after a failure.
    [[nodiscard]] bool loadDomains(const char* utf8Path);
    [[nodiscard]] bool loadSubstrings(const char* utf8Path);

    /// The results that pass, in their order and each once. A bare domain is read as a URL.
    std::unique_ptr<ClsStringArray> refine(const ClsStringArray& results) const;

    /// Lets only the first acceptable result of each host pass.
    bool oneResultPerDomain = false;

private:
    bool isAvoided(const StringBuffer& url, const StringBuffer& host) const;

    ClsStringArray m_hostEndings; ///< the avoided top-level domains, each behind a dot
    ClsStringArray m_domains;
    ClsStringArray m_substrings;
};

} // namespace Zandrel
