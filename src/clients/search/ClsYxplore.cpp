#include "clients/search/ClsYxplore.h"

#include "base/Ascii.h"
#include "clients/ServiceHosts.h"
#include "foundation/ZandrelUrl.h"

namespace Zandrel {

ClsYxplore::ClsYxplore() {
    m_http.put_UserAgent(UserAgent::forProduct("Velmora/1.1").c_str());
}

bool ClsYxplore::InboundLinks(const XString& query, int numResults, int start, bool entireSite) {
    return runQuery("/SiteExplorerService/V1/inlinkData", query, numResults, start, entireSite);
}

bool ClsYxplore::PageData(const XString& query, int numResults, int start, bool entireSite) {
    return runQuery("/SiteExplorerService/V1/pageData", query, numResults, start, entireSite);
}

bool ClsYxplore::runQuery(const char* path, const XString& query, int numResults, int start, bool entireSite) {
    const std::string target =
        std::string(path) + "?appid=" + appId.getUtf8() + "&query=" + ZandrelUrl::urlEncoded(query.utf8View()) +
        "&results=" + std::to_string(numResults) + (start > 1 ? "&start=" + std::to_string(start) : "") +
        (entireSite ? "&entire_size=1" : "");
    StringBuffer answer;
    const bool fetched = m_http.QuickGetHtml(ServiceHosts::get(Service::SiteExplorer).url(target).c_str(), answer);
    // A failed query also drops the earlier results.
    return readAnswer(fetched ? answer.text() : "") && fetched;
}

bool ClsYxplore::readAnswer(std::string_view answer) {
    lastResponse.setFromUtf8(ascii::trim(answer));
    if (m_resultSet.LoadXmlX(lastResponse) && m_resultSet.TagEquals("ResultSet"))
        return true;
    m_resultSet.Clear();
    return lastResponse.empty();
}

bool ClsYxplore::getField(int index, const char* tag, XString& out) const {
    const auto result = m_resultSet.GetChild(index);
    const char* text = result ? result->GetChildContent(tag) : nullptr;
    out.setFromUtf8(text);
    return text != nullptr;
}

} // namespace Zandrel
