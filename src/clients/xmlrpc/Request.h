#pragma once

#include "platform/Bytes.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

/// Writing XML-RPC method calls. All text is UTF-8.
namespace Zandrel::xmlrpc {

/// For text that the caller may have escaped already: `&` stays before the five entities of XML and before a complete
/// numeric reference to a character that XML can hold. Quotes are not changed.
std::string escaped(std::string_view text);

/// For text that must arrive as it is: every `&` is escaped, and so is CR, which a parser would turn into LF.
std::string escapedInFull(std::string_view text);

/// One `value` element, written out.
struct Value {
    std::string xml;
};

struct Member {
    std::string_view name; ///< is not escaped
    Value value;
};

/// A string that is `escaped`, and one that is `escapedInFull`.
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

} // namespace Zandrel::xmlrpc
