#include "clients/xmlrpc/Response.h"

#include "base/Ascii.h"
#include "xml/LevelWalk.h"
#include "xml/TreeNode.h"

namespace Zandrel::xmlrpc {
namespace {

bool speaksThroughChild(const TreeNode& value, TextRule rule) {
    if (value.children().empty())
        return false;
    if (rule == TextRule::FirstChildOrOwn)
        return true;
    return ascii::trimLeft(value.content()).empty() &&
           (rule == TextRule::OwnOrFirstChild || value.children().size() == 1);
}

/// `fault 4: "Too many parameters"`, from the members of the fault's struct, as far as it has them.
std::string faultText(TreeNode& fault) {
    const auto code = findMember(fault, "faultCode", TextRule::OwnOrSoleChild);
    const auto reason = findMember(fault, "faultString", TextRule::OwnOrSoleChild);
    std::string text = code ? "fault " + std::string(*code) : "a fault";
    if (reason)
        text.append(": \"").append(*reason).append("\"");
    return text;
}

std::string refusalOf(const TreeNode* root) {
    if (!root)
        return "the reply is not XML";
    if (TreeNode* fault = firstChildIf(root, "fault"))
        return "the server answered with " + faultText(*fault);
    return "the reply is not a methodResponse with params";
}

} // namespace

std::string_view untrimmedText(const TreeNode& value, TextRule rule) {
    return speaksThroughChild(value, rule) ? value.getFirstChild()->content() : value.content();
}

std::optional<std::string_view> findMember(TreeNode& top, std::string_view name, TextRule rule) {
    LevelWalk walk(top);
    while (walk.current() && !(walk.current()->tag() == "name" && ascii::trim(walk.current()->content()) == name))
        walk.advance();
    const TreeNode* value = walk.current() ? walk.current()->getNextSibling() : nullptr;
    if (!value)
        return std::nullopt;
    return ascii::trim(untrimmedText(*value, rule));
}

TreeNode* firstChildIf(const TreeNode* parent, std::string_view tag) {
    TreeNode* child = parent ? parent->getFirstChild() : nullptr;
    return child && child->tag() == tag ? child : nullptr;
}

Response::Response(const char* text) {
    NodeRef root = TreeNode::parseExactly(text);
    if (firstChildIf(root.get(), "params") && root->tag() == "methodResponse")
        m_root = std::move(root);
    else
        m_refusal = refusalOf(root.get());
}

TreeNode* Response::firstValue() const {
    return firstChildIf(firstChildIf(firstChildIf(root(), "params"), "param"), "value");
}

bool Response::isSuccess() const {
    return m_root && textIfTyped("boolean") != "0";
}

bool Response::isTrue() const {
    const TreeNode* value = firstValue();
    const std::string_view text = value ? ascii::trim(untrimmedText(*value)) : std::string_view();
    return text == "1" || text == "true";
}

std::optional<std::string_view> Response::string() const {
    const TreeNode* value = firstValue();
    if (value && value->children().empty())
        return ascii::trim(value->content());
    return textIfTyped("string");
}

std::optional<std::string_view> Response::identifier() const {
    for (const std::string_view type : {"int", "i4"}) {
        if (const auto number = textIfTyped(type))
            return number;
    }
    return string();
}

std::optional<Response::Items> Response::array() const {
    const TreeNode* data = firstChildIf(firstChildIf(firstValue(), "array"), "data");
    if (!data)
        return std::nullopt;
    return data->children();
}

Response::Items Response::itemsOfAnyArray() const {
    const TreeNode* found = m_root ? m_root->searchForTag(nullptr, "array") : nullptr;
    const TreeNode* data = found ? found->getFirstChild() : nullptr;
    return data ? data->children() : Items();
}

std::optional<std::string_view> Response::textIfTyped(std::string_view type) const {
    const TreeNode* typed = firstChildIf(firstValue(), type);
    if (!typed)
        return std::nullopt;
    return ascii::trim(typed->content());
}

} // namespace Zandrel::xmlrpc
