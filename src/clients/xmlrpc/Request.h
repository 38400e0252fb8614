#pragma once

#include "platform/Bytes.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// Writing XML-RPC method calls. All text is UTF-8.
namespace Zandrel::xmlrpc {

/// Why XML 1.0 cannot carry the text, such as "bytes that are not UTF-8", or nothing when it can. A parser refuses the
/// whole document for a control character other than TAB, LF and CR, for U+FFFE and U+FFFF, even as references, and
/// for bytes that are not UTF-8, among them the UTF-8 form of a surrogate.
std::optional<std::string_view> flawOf(std::string_view text);

inline bool canCarry(std::string_view text) {
    return !flawOf(text);
}

/// For text that the caller may have escaped already: `&` stays before the five entities of XML and before a complete
/// numeric reference to a character that XML can hold. Quotes are not changed.
std::string escaped(std::string_view text);

/// For text that must arrive as it is: every `&` is escaped, and so is CR, which a parser would turn into LF.
std::string escapedInFull(std::string_view text);

/// A text that XML 1.0 cannot carry, so that a server would refuse the whole call.
struct Unsendable {
    /// Where the text is, from the value that holds it inward (`member "title"`); empty for the value itself.
    std::string place;
    std::string_view flaw; ///< as `flawOf` gives it
};

/// One `value` element, written out.
struct Value {
    std::string xml;
    std::optional<Unsendable> unsendable;
};

struct Member {
    std::string_view name; ///< is not escaped
    Value value;
};

/// A string that is `escaped`, and one that is `escapedInFull`. Either is marked `unsendable` when XML cannot carry
/// `content`.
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

/// The first text that XML 1.0 cannot carry, its place seen from the call, such as `parameter 4, member "title"`; no
/// value when every text can go.
std::optional<Unsendable> unsendableParameter(std::initializer_list<Value> parameters);

} // namespace Zandrel::xmlrpc
