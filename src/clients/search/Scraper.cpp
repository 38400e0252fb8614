#include "clients/search/Scraper.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "charset/UnicodeForms.h"
#include "foundation/ClsStringArray.h"
#include "foundation/ZandrelUrl.h"
#include "net/http/HttpMan.h"
#include "xml/html/Html.h"

#include <algorithm>

namespace Zandrel {

namespace {

constexpr int kMostResults = 1000;

bool isFull(const ClsStringArray& results, const SearchTask& task) {
    return results.get_Count() >= std::clamp(task.wantedCount, 1, kMostResults);
}

std::string encodedTerms(std::string_view query, int codePage) {
    StringBuffer terms(ascii::trim(query));
    terms.collapseWhitespace();
    terms.convertEncoding(codepage::kUtf8, codePage);
    return ZandrelUrl::urlEncoded(terms.view());
}

/// A page may be in any charset. Escaping its bytes makes text of them, and still names the same resource.
StringBuffer asUtf8Url(std::string_view url) {
    if (isValidUtf8(url))
        return StringBuffer(url);
    std::string escaped;
    for (const char& byte : url) {
        if (ascii::is7bit({&byte, 1}))
            escaped += byte;
        else
            ascii::appendHexEscape(escaped, '%', byte);
    }
    return StringBuffer(std::move(escaped));
}

StringBuffer listedDomain(const StringBuffer& url, const Scraper::Engine& engine) {
    StringBuffer domain;
    ZandrelUrl::getDomainOfUrl(url, domain);
    if (!engine.listsNumericDomains && ZandrelUrl::hasNoLetters(domain.getString()))
        domain.clear();
    return domain;
}

} // namespace

void Scraper::search(HttpMan& http, const SearchTask& task, ClsStringArray& results) {
    results.Clear();
    results.put_Unique(true);
    for (ResultPage page{task.startOffset};; page.startOffset += engine().pageSize, ++page.number) {
        const int countBefore = results.get_Count();
        if (!scrapePage(http, task, page, results) || results.get_Count() == countBefore)
            return;
    }
}

bool Scraper::scrapePage(HttpMan& http, const SearchTask& task, const ResultPage& page, ClsStringArray& results) {
    StringBuffer html;
    if (isFull(results, task) || !fetchPage(http, task.query, page, html))
        return false;
    readPage(html, task, results);
    return true;
}

bool Scraper::fetchPage(HttpMan& http, std::string_view query, const ResultPage& page, StringBuffer& html) {
    html.clear();
    prepare(http);
    const std::string target = pageTarget(encodedTerms(query, engine().queryCodePage), page);
    DataBuffer body;
    if (!http.QuickGet(ServiceHosts::get(engine().service).url(target).c_str(), body))
        return false;
    html.append(asText(body.view()));
    return true;
}

void Scraper::readPage(const StringBuffer& html, const SearchTask& task, ClsStringArray& results) const {
    Html page;
    page.setHtml(html);
    ExtPtrArray<StringBuffer> hrefs;
    page.getHrefs(hrefs);
    for (const auto& href : hrefs) {
        if (isFull(results, task))
            return;
        const StringBuffer url = asUtf8Url(engine().resultOf(href->text()));
        const StringBuffer result = task.domainsOnly ? listedDomain(url, engine()) : url;
        if (!result.text().empty())
            results.Append(result.getString());
    }
}

} // namespace Zandrel
