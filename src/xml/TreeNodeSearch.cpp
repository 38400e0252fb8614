// Searches and collections over a subtree.

#include "base/Ascii.h"
#include "base/StringBuffer.h"
#include "foundation/ClsStringArray.h"
#include "xml/LevelWalk.h"
#include "xml/TreeInfo.h"
#include "xml/TreeNode.h"

#include <algorithm>

namespace Zandrel {
namespace {

// Finds nodes in a subtree by tag, content or attributes, and gathers their text. Most methods go
// through the nodes with a `LevelWalk`; `findTextBlock` follows `nextBelow` instead. The `search`
// methods share `searchAfter`: a caller passes null first and then the last find, until null comes
// back. Between such calls the document keeps the paused walk, so that a loop need not start over.
bool isInBarList(std::string_view list, std::string_view entry) {
    while (!list.empty()) {
        // Without another bar `find` gives `npos`, and the minimum takes the whole rest. "a||b"
        // has an empty entry in the middle, but "a|" has none at its end.
        const std::size_t size = std::min(list.find('|'), list.size());
        if (list.substr(0, size) == entry)
            return true;
        list.remove_prefix(std::min(size + 1, list.size()));
    }
    return false;
}

std::ptrdiff_t countLetters(std::string_view text) {
    constexpr std::string_view kNbsp = "&nbsp;";
    std::ptrdiff_t letters = 0;
    while (!text.empty()) {
        // The "&" of "&nbsp;" is no letter, and the step then skips the entity whole, so
        // "a&nbsp;b" counts 2.
        letters += ascii::isLetter(text.front());
        text.remove_prefix(text.starts_with(kNbsp) ? kNbsp.size() : 1);
    }
    return letters;
}

template <typename Test>
bool anyOf(const ClsStringArray& strings, Test test) {
    for (int i = 0; i < strings.get_Count(); ++i) {
        if (test(viewOf(strings.GetString(i))))
            return true;
    }
    return false;
}

// The text must be longer than `minLetters` and also hold that many letters: for 3, "abc" fails
// and "abc." passes. Counting letters comes last because it reads the whole text. An empty string
// among `avoidTexts` is found in every text and so rules out every node.
bool isTextBlock(const TreeNode& node, int minLetters, const ClsStringArray& avoidTags,
                 const ClsStringArray& avoidTexts) {
    const std::string_view text = node.content();
    return std::ssize(text) > minLetters &&
           !anyOf(avoidTags, [&](std::string_view tag) { return ascii::equalsNoCase(node.tag(), tag); }) &&
           !anyOf(avoidTexts, [&](std::string_view part) { return text.find(part) != std::string_view::npos; }) &&
           countLetters(text) >= minLetters;
}

} // namespace

template <typename Test>
TreeNode* TreeNode::searchAfter(const TreeNode* after, Test test) {
    // Without `after` the walk starts at this node, which is itself tested. With it, the walk
    // stands on the previous find and must step past it, or the same node would be found again.
    LevelWalk walk = after ? m_document->resumeWalk(*this, *after) : LevelWalk(*this);
    if (after && walk.current())
        walk.advance();
    while (walk.current() && !test(*walk.current()))
        walk.advance();

    // Read before the walk is moved into the document below.
    TreeNode* found = walk.current();
    // Most first searches are also the last; a second one shows that a loop is under way.
    if (found && after)
        m_document->pauseWalk(std::move(walk));
    return found;
}

TreeNode* TreeNode::searchForTag(const TreeNode* after, std::string_view tag) {
    return searchAfter(after, [&](const TreeNode& node) { return node.tag() == tag; });
}

TreeNode* TreeNode::searchForContent(const TreeNode* after, std::string_view tag, std::string_view pattern) {
    return searchAfter(after,
                       [&](const TreeNode& node) { return node.tag() == tag && node.contentMatches(pattern, true); });
}

TreeNode* TreeNode::searchAnyForContent(const TreeNode* after, std::string_view pattern) {
    return searchAfter(after, [&](const TreeNode& node) { return node.contentMatches(pattern, true); });
}

TreeNode* TreeNode::searchForAttrMatch(const TreeNode* after, std::string_view tag, std::string_view name,
                                       std::string_view pattern) {
    return searchAfter(
        after, [&](const TreeNode& node) { return node.tag() == tag && node.attributeValueMatches(name, pattern); });
}

TreeNode* TreeNode::searchForTagAttrContent(const TreeNode* after, std::string_view tag, std::string_view name,
                                            std::string_view value, std::string_view text) {
    return searchAfter(after, [&](const TreeNode& node) {
        // The content must be equal here, whereas `searchForContent` matches a pattern.
        return node.tag() == tag && node.hasAttributeWithValue(name, value) && node.content() == text;
    });
}

void TreeNode::collectContents(std::string_view tag, StringConsumer& consumer) {
    for (LevelWalk walk(*this); walk.current(); walk.advance()) {
        if (walk.current()->tag() == tag)
            consumer.consume(walk.current()->getContent());
    }
}

void TreeNode::appendContentsOfTag(std::string_view tag, StringBuffer& out, std::string_view avoidTags) {
    bool first = true;
    for (LevelWalk walk(*this); walk.current();) {
        const TreeNode& node = *walk.current();
        if (node.tag() == tag) {
            // A flag decides on the space, because `out` may already hold text and the first match
            // may be empty.
            if (!std::exchange(first, false))
                out.appendChar(' ');
            out.append(node.content());
        }
        // An avoided tag shuts out only what lies below the node. Its own content has already been
        // added if its tag is the one sought.
        if (isInBarList(avoidTags, node.tag()))
            walk.skipDescendants();
        else
            walk.advance();
    }
}

void TreeNode::appendContentsBfs(StringBuffer& out, char separator) {
    for (LevelWalk walk(*this); walk.current(); walk.advance()) {
        // Every node but the first brings a separator, even an empty one: "a", "" and "b" with a
        // comma give "a,,b".
        if (walk.current() != this)
            out.appendChar(separator);
        out.append(walk.current()->content());
    }
}

TreeNode* TreeNode::findLongestContent(int minLength, int maxLength, const char* excludedTag) {
    TreeNode* best = nullptr;
    for (LevelWalk walk(*this); walk.current(); walk.advance()) {
        TreeNode& node = *walk.current();
        const auto length = std::ssize(node.content());
        // Both bounds are inclusive and lengths count bytes. Among equally long contents the first
        // one met stays.
        if (length < minLength || length > maxLength || (best && length <= std::ssize(best->content())))
            continue;
        // A node with the excluded tag is passed over, but its descendants still take part.
        if (!excludedTag || !ascii::equalsNoCase(node.tag(), excludedTag))
            best = &node;
    }
    return best;
}

TreeNode* TreeNode::findTextBlock(int n, int minLetters, const ClsStringArray& avoidTags,
                                  const ClsStringArray& avoidTexts) {
    // `n` counts from 0, and a negative one finds nothing.
    for (TreeNode* node = this; node && n >= 0; node = node->nextBelow(*this)) {
        // `n` falls only at a text block, since `&&` stops before it otherwise. For `n` of 1, the
        // first block lowers it to 0 and the second is returned.
        if (isTextBlock(*node, minLetters, avoidTags, avoidTexts) && n-- == 0)
            return node;
    }
    return nullptr;
}

} // namespace Zandrel
