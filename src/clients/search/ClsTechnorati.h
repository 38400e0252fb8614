#pragma once

#include "clients/OwnsHttpClient.h"

#include <memory>
#include <optional>
#include <string>

namespace Zandrel {

/// The client of the blog-search service. A query is one GET, made from its argument and the fields below.
class ClsTechnorati : public OwnsHttpClient {
public:
    ClsTechnorati();

    // The queries. Each gives the reply as a document. It gives null without a key, when the request fails, when the
    // reply holds an `error` element, and always for a raw request, whose outcome is in `succeeded` and `rawReply`.

    std::unique_ptr<ClsXml> CosmosQuery(const XString& url);
    std::unique_ptr<ClsXml> OutboundQuery(const XString& url);
    std::unique_ptr<ClsXml> BlogInfoQuery(const XString& url);
    std::unique_ptr<ClsXml> TopTags();

    /// These also give null, without a request, for an empty argument.
    std::unique_ptr<ClsXml> SearchQuery(const XString& query);
    std::unique_ptr<ClsXml> GetInfoQuery(const XString& userName);
    std::unique_ptr<ClsXml> TagQuery(const XString& tag);
    std::unique_ptr<ClsXml> BlogPostTags(const XString& url);

    /// Asks for the two counters. Only an error is kept in `rawReply`.
    [[nodiscard]] bool KeyInfo();

    /// Takes the counters from a reply. One that the reply lacks keeps its value.
    void readKeyInfo(const StringBuffer& reply);

    /// Tells the service that a blog has changed. Needs no key.
    [[nodiscard]] bool Ping(const XString& blogUrl, const XString& blogName);

    bool isRssFormat() const { return format.equalsIgnoreCaseAnsi("rss"); }

    // Parameters. The texts are sent without URL-encoding, and a number that is 0 is not sent.

    XString key;
    XString cosmosType = XString::fromUtf8("link");
    XString current;
    XString format = XString::fromUtf8("rss"); ///< "xml" is the service's default, and is not sent
    XString language;
    int limit = 0;
    int start = 0;
    int excerptSize = 0;
    int topExcerptSize = 0;
    bool claim = false;
    bool highlight = false;

    bool rssRequest = false; ///< asks for RSS, whatever `format` says
    bool rawRequest = false;

    // Results

    bool succeeded = false; ///< the last query was a raw request, and its reply is no error
    XString rawReply;       ///< of the last query, be it an error
    int queriesUsedToday = 0;
    int queriesAvailable = 0;

private:
    /// No value stands for a query that lacks its argument.
    using Parameters = std::optional<std::string>;

    std::string formatParameter() const;
    std::string pagingParameters() const;
    std::unique_ptr<ClsXml> runQuery(const char* path, const Parameters& parameters);
    bool fetch(const char* path, const Parameters& parameters, StringBuffer& reply);
};

} // namespace Zandrel
