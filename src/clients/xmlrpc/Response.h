#pragma once

#include "xml/NodeRef.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// Reading XML-RPC replies. Text comes out decoded exactly once, and is trimmed unless a function says otherwise.
/// Elements and views are borrowed from their `Response`.
namespace Zandrel::xmlrpc {

/// Which text a `value` element stands for. The rules agree on every reply that follows the protocol.
enum class TextRule {
    OwnOrSoleChild,  ///< its own, or if that is blank, that of its only child
    OwnOrFirstChild, ///< its own, or if that is blank, that of its first child
    FirstChildOrOwn, ///< that of its first child, if it has one
};

/// With its white space.
std::string_view untrimmedText(const TreeNode& value, TextRule rule = TextRule::OwnOrSoleChild);

/// The text of the first member with exactly this name that is found, level by level, anywhere below `top`.
std::optional<std::string_view> findMember(TreeNode& top, std::string_view name, TextRule rule);

/// The first child of `parent`, if there is a parent and that child has the tag.
TreeNode* firstChildIf(const TreeNode* parent, std::string_view tag);

/// The reply to one call. Every reader of a call that failed finds nothing.
class Response {
public:
    using Items = std::span<const std::unique_ptr<TreeNode>>;

    /// For a call that got no reply.
    Response() = default;
    explicit Response(const char* text);

    /// False without a reply, for a fault, and for anything else but a `methodResponse` with `params`.
    explicit operator bool() const { return static_cast<bool>(m_root); }

    /// Why a reply was refused, such as `fault 4: "Too many parameters"`; empty for one that was taken or for none.
    const std::string& refusal() const { return m_refusal; }

    TreeNode* root() const { return m_root.get(); }

    /// The `value` element of the first parameter, or null.
    TreeNode* firstValue() const;

    /// For a method that has no result: true unless the call failed or gave the boolean 0.
    bool isSuccess() const;

    /// Whether the first value, of whatever type, is "1" or "true".
    bool isTrue() const;

    /// The first value, if it is a string or has no type.
    std::optional<std::string_view> string() const;

    /// The same, or an integer.
    std::optional<std::string_view> identifier() const;

    /// The items of the first value, if that is an array.
    std::optional<Items> array() const;

    /// The items of the first array that is found, level by level; none when there is no array.
    Items itemsOfAnyArray() const;

private:
    std::optional<std::string_view> textIfTyped(std::string_view type) const;

    NodeRef m_root;
    std::string m_refusal;
};

} // namespace Zandrel::xmlrpc
