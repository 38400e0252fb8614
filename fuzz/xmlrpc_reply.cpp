// The input is the reply to an XML-RPC call. Every reader must cope with it, and every post in it must survive its XML
// form. Taken as plain text, the input must survive being sent.

#include "Require.h"
#include "clients/xmlrpc/ClsBlogPost1.h"
#include "clients/xmlrpc/Request.h"
#include "clients/xmlrpc/Response.h"
#include "xml/TreeNode.h"

using namespace Zandrel;

namespace {

void checkXmlForm(const ClsBlogPost1& post) {
    XString written;
    post.ToXmlString(written);
    ClsBlogPost1 copy;
    copy.FromXmlString(written);
    require(copy.title.equalsX(post.title) && copy.description.equalsX(post.description));
    XString rewritten;
    copy.ToXmlString(rewritten);
    require(rewritten.equalsX(written));

    SYSTEMTIME date;
    static_cast<void>(post.get_DateCreated(date));
}

void readValue(TreeNode& value) {
    for (const auto dialect : {ClsBlogPost1::Dialect::Blogger1, ClsBlogPost1::Dialect::MetaWeblog}) {
        if (const auto post = ClsBlogPost1::fromValue(value, dialect))
            checkXmlForm(*post);
    }
    for (const auto rule : {xmlrpc::TextRule::OwnOrFirstChild, xmlrpc::TextRule::FirstChildOrOwn})
        xmlrpc::findMember(value, "url", rule);
}

void readReply(const std::string& text) {
    const xmlrpc::Response response(text.c_str());
    require(response || !(response.isSuccess() || response.isTrue() || response.identifier() || response.array()));
    require(!response.isTrue() || response.firstValue());
    require(!response.string() || response.identifier() == response.string());
    if (response.firstValue())
        readValue(*response.firstValue());
    for (const auto items : {response.array().value_or(xmlrpc::Response::Items()), response.itemsOfAnyArray()}) {
        for (const auto& item : items)
            readValue(*item);
    }
}

void checkEscaping(const std::string& text) {
    const NodeRef value = TreeNode::parseExactly(xmlrpc::exactText(text).xml.c_str());
    require(xmlrpc::untrimmedText(*value) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = asText({data, size});
    const std::string text(input.substr(0, input.find('\0')));
    readReply(text);
    checkEscaping(text);
    return 0;
}
