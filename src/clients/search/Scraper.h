#pragma once

#include "charset/CodePages.h"
#include "clients/ServiceHosts.h"
#include "clients/search/LinkRules.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Zandrel {

class ClsStringArray;
class HttpMan;
class StringBuffer;

/// What a search asks for.
struct SearchTask {
    std::string_view query;   ///< UTF-8
    int startOffset = 0;      ///< the index of the first result wanted
    int wantedCount = 1;      ///< counts as at least 1 and at most 1000
    bool domainsOnly = false; ///< registrable domains in place of URLs
};

/// One page of an engine's results.
struct ResultPage {
    std::int64_t startOffset = 0; ///< the index of its first result
    int number = 1;               ///< among the pages of this search
};

/// Finds results by reading the HTML result pages of a search engine. A subclass knows the engine.
class Scraper {
public:
    /// What differs between engines, besides their URLs.
    struct Engine {
        Service service;
        int pageSize;
        LinkRule resultOf;
        bool listsNumericDomains = false;
        int queryCodePage = codepage::kUtf8;
    };

    virtual ~Scraper() = default;

    /// Replaces `results`, which is made unique. Reads pages until it has the wanted count, or one cannot be fetched or
    /// brings nothing new.
    void search(HttpMan& http, const SearchTask& task, ClsStringArray& results);

    /// Appends the results of one page. False when it cannot be fetched, or when the list is full already.
    [[nodiscard]] bool scrapePage(HttpMan& http, const SearchTask& task, const ResultPage& page,
                                  ClsStringArray& results);

    /// Replaces `html` with the bytes of one page.
    [[nodiscard]] bool fetchPage(HttpMan& http, std::string_view query, const ResultPage& page, StringBuffer& html);

    /// Appends the results that a page links to, until the list is full. They are always valid UTF-8.
    void readPage(const StringBuffer& html, const SearchTask& task, ClsStringArray& results) const;

private:
    virtual const Engine& engine() const = 0;

    /// The path and query of a page. `terms` is URL-encoded.
    virtual std::string pageTarget(const std::string& terms, const ResultPage& page) const = 0;

    /// Runs before each request for a page.
    virtual void prepare(HttpMan& /*http*/) {}
};

} // namespace Zandrel
