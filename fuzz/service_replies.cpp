// The input is the reply of a publishing, ping, blog-search or site-explorer service, or a blog's home page. Each
// reader must cope with it, and the blogs that it names must survive their one-line form.

#include "Require.h"
#include "clients/atompub/ClsBlogger.h"
#include "clients/ping/ClsBlogHtml.h"
#include "clients/ping/WeblogUpdatesPing.h"
#include "clients/search/ClsTechnorati.h"
#include "clients/search/ClsYxplore.h"

#include <tuple>

using namespace Zandrel;

namespace {

void checkServiceDocument(const StringBuffer& reply) {
    ClsBlogger account;
    // A reply that is refused must leave no blogs behind, so the loop below then runs zero times.
    require(account.readServiceDocument(reply) || account.get_NumBlogs() == 0);
    for (int index = 0; index < account.get_NumBlogs(); ++index) {
        XString title;
        XString record;
        // The record is fetched by title rather than by index. Where two blogs share a title it
        // may belong to either, which does not matter, as only the record's own round trip is
        // compared.
        require(account.GetBlogTitleX(index, title) && account.GetBlogByNameX(title, record));
        ClsBlog blog;
        blog.fromStringX(record);
        XString copy;
        blog.toStringX(copy);
        require(copy.equalsX(record));
    }
    // Here the raw reply stands in for a record, so the reader also meets text that toStringX did
    // not write.
    ClsBlog().fromString(reply.getString());
}

void checkEntry(const StringBuffer& reply) {
    ClsBlogPost post;
    // The result is dropped so that the getters below also run on a post whose load failed.
    std::ignore = post.LoadXml(reply.getString());
    XString text;
    SYSTEMTIME date{};
    post.get_TitleX(text);
    post.get_ContentX(text);
    post.get_EditUrlX(text);
    post.get_AuthorNameX(text);
    post.get_Issued(date);
    post.SetContent(reply.getString());
    post.GetXmlX(text);
}

void checkResultSet(const StringBuffer& reply) {
    ClsYxplore explorer;
    const bool understood = explorer.readAnswer(reply.text());
    XString title;
    // An answer that was not understood must give neither a first title nor a count.
    require(understood || (!explorer.GetTitle(0, title) && explorer.get_TotalResultsReturned() == 0));
    // Titles count from 0, so this index is one past the last result.
    explorer.GetUrl(explorer.get_TotalResultsReturned(), title);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const StringBuffer reply(asText({data, size}));
    checkServiceDocument(reply);
    checkEntry(reply);
    checkResultSet(reply);
    ClsTechnorati().readKeyInfo(reply);
    std::ignore = ClsBlogHtml().parseUtf8Html(XString::fromUtf8("http://a.org/b/"), reply);
    // A reply may pass as free of errors only if the digit 0 occurs somewhere in it.
    if (ClsXml document; document.LoadXml(reply.getString()))
        require(!WeblogUpdatesPing::reportsNoError(document) || reply.containsChar('0'));
    return 0;
}
