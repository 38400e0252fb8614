#pragma once

#include "platform/Bytes.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// Writing XML-RPC method calls. All text is UTF-8.
namespace Zandrel::xmlrpc {

/// Whether XML 1.0 can carry the text: it holds no control character other than TAB, LF and CR, which a parser refuses
/// even as a reference. The other characters of UTF-8 text all fit.
bool canCarry(std::string_view text);

/// For text that the caller may have escaped already: `&` stays before the five entities of XML and before a complete
/// numeric reference to a character that XML can hold. Quotes are not changed.
std::string escaped(std::string_view text);

/// For text that must arrive as it is: every `&` is escaped, and so is CR, which a parser would turn into LF.
std::string escapedInFull(std::string_view text);

/// One `value` element, written out.
struct Value {
    std::string xml;
    /// Set when a text in it holds a control character that XML 1.0 cannot carry, even as a reference, so that a
    /// server would refuse the whole call: where that text is, from this value inward (`member "title"`), and empty
    /// for the value itself.
    std::optional<std::string> unsendable;
};

struct Member {
    std::string_view name; ///< is not escaped
    Value value;
};

/// A string that is `escaped`, and one that is `escapedInFull`. Either is marked `unsendable` when `content` holds a
/// control character other than TAB, LF and CR.
Value text(std::string_view content);
Value exactText(std::string_view content);

Value boolean(bool flag);
Value integer(int number);
Value dateTime(std::string_view iso8601);
Value base64(ByteView bytes);
Value structure(std::span<const Member> members);
Value structure(std::initializer_list<Member> members);
Value array(std::span<const Value> items);

/// The whole request, with no white space between its elements.
std::string methodCall(std::string_view method, std::initializer_list<Value> parameters);

/// Where the first text that XML 1.0 cannot carry stands, such as `parameter 4, member "title"`; no value when every
/// text can go.
std::optional<std::string> unsendableParameter(std::initializer_list<Value> parameters);

} // namespace Zandrel::xmlrpc
