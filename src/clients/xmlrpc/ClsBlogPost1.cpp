/*
 * Converts a blog post between an XML-RPC struct in a server's reply, the post object and a flat
 * XML form. Two tables pair names with members of the object, and the readers and the writer loop
 * over them instead of naming fields one by one. Texts are appended to their fields, not assigned,
 * so a reader has to start from a new or cleared post. A struct without a post id is refused,
 * while the XML form is accepted with whatever it holds.
 */
#include "clients/xmlrpc/ClsBlogPost1.h"

#include "base/Ascii.h"
#include "base/DateParser.h"
#include "clients/xmlrpc/Request.h"
#include "clients/xmlrpc/Response.h"
#include "xml/TreeNode.h"

namespace Zandrel {
namespace {

constexpr std::string_view kPostTag = "blogPost";

/// The white space round prose belongs to the post; that round a token is only the writer's layout.
enum class Kind { Prose, Token };

// The pointer to member lets the same row serve reading and writing: `post.*field.member` picks
// the field out of whichever post is at hand.
struct TextField {
    std::string_view name;
    XString ClsBlogPost1::*member;
    Kind kind;
};

struct FlagField {
    std::string_view name;
    bool ClsBlogPost1::*member;
};

/// Both tables are in the order of the XML form.
constexpr TextField kTextFields[] = {
    {"postid", &ClsBlogPost1::postid, Kind::Token},
    {"title", &ClsBlogPost1::title, Kind::Prose},
    {"description", &ClsBlogPost1::description, Kind::Prose},
    {"userid", &ClsBlogPost1::userid, Kind::Token},
    {"dateCreated", &ClsBlogPost1::dateCreated, Kind::Token},
    {"link", &ClsBlogPost1::link, Kind::Token},
    {"permaLink", &ClsBlogPost1::permaLink, Kind::Token},
    {"mt_text_more", &ClsBlogPost1::mt_text_more, Kind::Prose},
    {"mt_keywords", &ClsBlogPost1::mt_keywords, Kind::Prose},
    {"mt_excerpt", &ClsBlogPost1::mt_excerpt, Kind::Prose},
    {"categories", &ClsBlogPost1::categories, Kind::Prose},
};

constexpr FlagField kFlagFields[] = {
    {"mt_allow_comments", &ClsBlogPost1::mt_allow_comments},
    {"mt_allow_pings", &ClsBlogPost1::mt_allow_pings},
    {"mt_convert_breaks", &ClsBlogPost1::mt_convert_breaks},
};

// Because it appends, a name met twice in one struct joins its texts: two `title` members "A" and
// "B" give "AB". A token loses its outer white space here, so " 42 " as a `postid` becomes "42".
void appendTo(ClsBlogPost1& post, const TextField& field, std::string_view text) {
    (post.*field.member).appendUtf8N(field.kind == Kind::Prose ? text : ascii::trim(text));
}

// Splits the single Blogger 1.0 text: a title element holding "Hi", then a line break and "Body",
// gives the title "Hi" and the description "Body". The element counts only at the start, after
// optional white space, and only in lower case.
void readContent(ClsBlogPost1& post, std::string_view content) {
    constexpr std::string_view kStart = "<title>";
    constexpr std::string_view kEnd = "</title>";
    const std::string_view text = ascii::trimLeft(content);
    // If either tag is missing, `end` is npos and the whole content becomes the description, with
    // its leading white space intact.
    const std::size_t end = text.starts_with(kStart) ? text.find(kEnd) : std::string_view::npos;
    if (end != std::string_view::npos) {
        post.title.appendUtf8N(text.substr(kStart.size(), end - kStart.size()));
        content = ascii::trimLeft(text.substr(end + kEnd.size()));
    }
    post.description.appendUtf8N(content);
}

// Names are compared without regard to case, and one that matches no row is ignored.
void readMember(ClsBlogPost1& post, std::string_view name, std::string_view text) {
    for (const TextField& field : kTextFields) {
        if (ascii::equalsNoCase(name, field.name) && field.member != &ClsBlogPost1::categories)
            appendTo(post, field, text);
    }
    const std::string_view word = ascii::trim(text);
    // A flag is only ever switched on here. Any word but "1" or "true" leaves the false that a new
    // post starts with.
    for (const FlagField& field : kFlagFields) {
        if (ascii::equalsNoCase(name, field.name) && (word == "1" || ascii::equalsNoCase(word, "true")))
            post.*field.member = true;
    }
}

/// The texts are escaped beforehand because the writer leaves alone whatever looks like a reference.
void writeFields(const ClsBlogPost1& post, TreeNode& element) {
    for (const TextField& field : kTextFields) {
        if (const XString& text = post.*field.member; !text.empty())
            element.appendNewChild(field.name, xmlrpc::escapedInFull(text.utf8View()));
    }
    for (const FlagField& field : kFlagFields)
        element.appendNewChild(field.name, post.*field.member ? "1" : "0");
}

} // namespace

std::optional<ClsBlogPost1> ClsBlogPost1::fromValue(const TreeNode& value, Dialect dialect) {
    const TreeNode* members = xmlrpc::firstChildIf(&value, "struct");
    if (!members)
        return std::nullopt;
    ClsBlogPost1 post;
    for (const auto& member : members->children()) {
        const TreeNode* nameElement = member->findChild("name");
        const TreeNode* valueElement = member->findChild("value");
        // An incomplete member is skipped without giving up the rest of the struct.
        if (!nameElement || !valueElement)
            continue;
        const std::string_view name = ascii::trim(nameElement->content());
        // The text is fetched untrimmed because only the field's kind decides whether outer white
        // space matters; `appendTo` trims the tokens later.
        const std::string_view text = xmlrpc::untrimmedText(*valueElement);
        // Under MetaWeblog a "content" member goes to `readMember`, where no row has that name, so
        // it is dropped.
        if (dialect == Dialect::Blogger1 && ascii::equalsNoCase(name, "content"))
            readContent(post, text);
        else
            readMember(post, name, text);
    }
    // This waits for the end of the loop because members may come in any order. An id of white
    // space alone has been trimmed to nothing and fails too.
    if (post.postid.empty())
        return std::nullopt;
    return post;
}

void ClsBlogPost1::ToXmlString(XString& out) const {
    const NodeRef root = TreeNode::createRoot(kPostTag);
    writeFields(*this, *root);
    fillX(out, [&](StringBuffer& text) { root->toXml(text); });
}

void ClsBlogPost1::appendXmlTo(TreeNode& parent) const {
    writeFields(*this, parent.appendNewChild(kPostTag));
}

void ClsBlogPost1::FromXmlString(const XString& xml) {
    // Parsing comes before clearing because `xml` may be one of this post's own fields, which
    // `clear` would empty. Text that does not parse therefore leaves a blank post, not the old
    // one.
    const NodeRef root = TreeNode::parseExactly(xml.getUtf8());
    clear();
    if (!root)
        return;
    for (const TextField& field : kTextFields) {
        const TreeNode* child = root->findChild(field.name);
        // The second try finds "permalink" where "permaLink" is absent. Flags need none, as their
        // names have no capitals.
        if (!child)
            child = root->findChild(ascii::lowerCased(field.name));
        if (child)
            appendTo(*this, field, child->content());
    }
    for (const FlagField& field : kFlagFields) {
        const TreeNode* child = root->findChild(field.name);
        // Flags are read as numbers here, so 2 sets one, although `readMember` would not accept
        // it.
        this->*field.member = child && child->getContentInt() != 0;
    }
}

bool ClsBlogPost1::get_DateCreated(SYSTEMTIME& out) const {
    return DateParser::parseIso8601Date(dateCreated.utf8View(), out);
}

void ClsBlogPost1::put_DateCreated(const SYSTEMTIME& date) {
    fillX(dateCreated, [&](StringBuffer& text) { DateParser::formatIso8601Utc(date, text); });
}

} // namespace Zandrel
