// The input is the reply to an XML-RPC call. Every reader must cope with it, and every post in it must survive its XML
// form. Taken as plain text, the input must survive being sent.

#include "Require.h"
#include "base/References.h"
#include "base/XmlEscaping.h"
#include "clients/xmlrpc/ClsBlogPost1.h"
#include "clients/xmlrpc/Request.h"
#include "clients/xmlrpc/Response.h"
#include "xml/TreeNode.h"

using namespace Zandrel;

namespace {

/// What of `text` an XML form can carry.
std::string carried(const XString& text) {
    std::string store;
    return std::string(carriedXml(text.getUtf8(), store));
}

/// Whether the text refers to a character that XML cannot carry, such as `&#xE;`, which readers leave out.
bool refersToWhatXmlCannotCarry(std::string_view text) {
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        for (const int base : {10, 16}) {
            const references::Number number = references::numberAt(text.substr(at), base);
            if (number.size != 0 && !number.isXmlCharacter())
                return true;
        }
    }
    return false;
}

/// `carriesAll`: whether the reply holds only what XML can carry.
void checkXmlForm(const ClsBlogPost1& post, bool carriesAll) {
    XString written;
    post.ToXmlString(written);
    ClsBlogPost1 copy;
    copy.FromXmlString(written);
    require(copy.title.getUtf8() == carried(post.title) && copy.description.getUtf8() == carried(post.description));
    XString rewritten;
    copy.ToXmlString(rewritten);
    if (!rewritten.equalsX(written)) {
        // The first form leaves out what XML cannot carry, so a field of such characters alone is written empty
        // once and then not at all; from there the form holds. In a field that is not UTF-8, what is left out may
        // join the bytes beside it into U+FFFE or U+FFFF, which the next form leaves out in turn: each such form is
        // shorter, until one holds.
        for (;;) {
            ClsBlogPost1 again;
            again.FromXmlString(rewritten);
            XString settled;
            again.ToXmlString(settled);
            if (settled.utf8View().size() >= rewritten.utf8View().size()) {
                require(!carriesAll && settled.equalsX(rewritten));
                break;
            }
            rewritten = settled;
        }
    }

    SYSTEMTIME date;
    static_cast<void>(post.get_DateCreated(date));
}

void readValue(TreeNode& value, bool carriesAll) {
    for (const auto dialect : {ClsBlogPost1::Dialect::Blogger1, ClsBlogPost1::Dialect::MetaWeblog}) {
        if (const auto post = ClsBlogPost1::fromValue(value, dialect))
            checkXmlForm(*post, carriesAll);
    }
    for (const auto rule : {xmlrpc::TextRule::OwnOrFirstChild, xmlrpc::TextRule::FirstChildOrOwn})
        xmlrpc::findMember(value, "url", rule);
}

void readReply(const std::string& text) {
    const xmlrpc::Response response(text.c_str());
    require(response || !(response.isSuccess() || response.isTrue() || response.identifier() || response.array()));
    require(!response.isTrue() || response.firstValue());
    require(!response.string() || response.identifier() == response.string());
    std::string store;
    const bool carriesAll = carriedXml(text, store).size() == text.size() && !refersToWhatXmlCannotCarry(text);
    if (response.firstValue())
        readValue(*response.firstValue(), carriesAll);
    for (const auto items : {response.array().value_or(xmlrpc::Response::Items()), response.itemsOfAnyArray()}) {
        for (const auto& item : items)
            readValue(*item, carriesAll);
    }
}

void checkEscaping(const std::string& text) {
    const NodeRef value = TreeNode::parseExactly(xmlrpc::exactText(text).xml.c_str());
    std::string store;
    require(xmlrpc::untrimmedText(*value) == carriedXml(text, store));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = asText({data, size});
    const std::string text(input.substr(0, input.find('\0')));
    readReply(text);
    checkEscaping(text);
    return 0;
}
