#pragma once

#include <string>
#include <string_view>

namespace Zandrel {

/// Whether `text` is a name that XML takes for an element or an attribute: a letter, '_', ':' or another name-start
/// character, then name characters, all in valid UTF-8. Markup written with any other name would not read back as
/// the same elements.
bool isXmlName(std::string_view text);

/// Whether `text` begins with a character that may start such a name, in valid UTF-8.
bool startsWithNameStart(std::string_view text);

/// The tag of an element made for a name that a caller gives, and so the tag that finds it again: trimmed of white
/// space, with each blank inside made '_', since a tag cannot hold one. It is kept in `room` only when it has a blank
/// made '_'; otherwise it is a part of `name`.
std::string_view tagForName(std::string_view name, std::string& room);

/// Whether `text` may be the encoding of an XML declaration: a Latin letter, then Latin letters, digits, '.', '_'
/// and '-'.
bool isEncodingName(std::string_view text);

} // namespace Zandrel
