#pragma once

#include "clients/OwnsHttpClient.h"
#include "xml/ClsXml.h"

namespace Zandrel {

/// The client of the site-explorer service. It keeps the result set of its last query.
class ClsYxplore : public OwnsHttpClient {
public:
    ClsYxplore();

    /// The pages that link to a site, and the pages of a site. `start` counts from 1.
    /// False when the request fails, or as `readAnswer` says.
    [[nodiscard]] bool InboundLinks(const XString& query, int numResults, int start, bool entireSite);
    [[nodiscard]] bool PageData(const XString& query, int numResults, int start, bool entireSite);

    /// Replaces the result set. False unless the answer is one, or is blank.
    [[nodiscard]] bool readAnswer(std::string_view answer);

    /// 0 without a result set.
    int get_TotalResultsAvailable() const { return m_resultSet.GetAttrValueInt("totalResultsAvailable"); }
    int get_FirstResultPosition() const { return m_resultSet.GetAttrValueInt("firstResultPosition"); }
    int get_TotalResultsReturned() const { return m_resultSet.GetAttrValueInt("totalResultsReturned"); }

    /// False, with `out` empty, when there is no such result or it lacks the field.
    bool GetTitle(int index, XString& out) const { return getField(index, "Title", out); }
    bool GetUrl(int index, XString& out) const { return getField(index, "Url", out); }
    bool GetClickUrl(int index, XString& out) const { return getField(index, "ClickUrl", out); }

    XString appId;        ///< sent without URL-encoding
    XString lastResponse; ///< the trimmed answer to the last query, whatever it says

private:
    bool runQuery(const char* path, const XString& query, int numResults, int start, bool entireSite);
    bool getField(int index, const char* tag, XString& out) const;

    ClsXml m_resultSet; ///< an empty document when there is none
};

} // namespace Zandrel
