/*
 * Times building a tree from a generated HTML page, counting the posts in it and freeing it, ours
 * against libxml2. The page is made once, before the loop, and both sides read the same text. The
 * count is checked in every round and is the only test of the tree's shape.
 */
#include "charset/CodePages.h"
#include "support/Comparison.h"
#include "xml/TreeNode.h"
#include "xml/html/HtmlParse.h"

#include <libxml/HTMLparser.h>

namespace Zandrel::bench {
namespace {

constexpr int kPostCount = 1450;

/// A blog's archive page of about 1 MB, whose body has one child for each post.
std::string archivePage() {
    std::string page = "<html><body>";
    for (int post = 0; post < kPostCount; ++post) {
        const std::string number = std::to_string(post);
        page.append("<div class=\"post\" id=\"post-").append(number).append("\">\n");
        // Has unquoted attributes, list items without an end tag, entities and a comment. A parser
        // that left an element open past its post would nest the next post inside it, and the
        // count would fall below 1450. Nothing stands between one post and the next, so no blank
        // text adds to the count.
        page.append("<h2><a href=\"http://blog.example/archive/")
            .append(number)
            .append(R"(" rel=bookmark>A title</a></h2>
<p>The caf&eacute; on the corner opens at seven, and by <b>half past</b> every table is taken. Nobody
hurries: the bread is still warm, the papers are free &amp; the rain has only just begun.</p>
<p><img src="/images/corner.jpg" width=320 height=200 alt="The corner"><br>
Seen from the bridge&nbsp;&mdash; <em>before</em> the market stalls went up for the week.</p>
<!-- tags -->
<ul class='tags'><li><a href="/tags/town?page=1&amp;order=new">town</a><li><a href="/tags/food">food</a></ul>
<table><tr><td>Comments</td><td align=right>12</td></tr></table>
</div>)");
    }
    return page + "</body></html>";
}

/// Both sides build the tree, count the posts and free it.
template <int (*kCountPosts)(const std::string&)>
void measure(benchmark::State& state) {
    const std::string page = archivePage();
    for (auto _ : state)
        require(kCountPosts(page) == kPostCount, "the tree lacks posts");
    state.SetBytesProcessed(state.iterations() * std::ssize(page));
}

int ours(const std::string& page) {
    const NodeRef root = HtmlParse().htmlToTree(page.c_str(), codepage::kUtf8);
    // Two steps down from the root must lead to the body, whose direct children are counted.
    return root->getFirstChild()->getFirstChild()->getNumChildren();
}

int peer(const std::string& page) {
    // Silences reports about the loose markup, bars network access and drops blank text nodes.
    constexpr int kOptions = HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_NOBLANKS;
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "utf-8", kOptions), xmlFreeDoc);
    // Starts at the html element, so a single step reaches the body; only elements are counted.
    return static_cast<int>(xmlChildElementCount(xmlFirstElementChild(xmlDocGetRootElement(document.get()))));
}

const Registration htmlParse({"html-parse", "libxml2", measure<ours>, measure<peer>});

} // namespace
} // namespace Zandrel::bench
