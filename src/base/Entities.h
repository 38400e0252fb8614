#pragma once

#include <string>
#include <string_view>

namespace Zandrel {

/// The encoding of the text round the references, and so of the characters that they become.
enum class EntityEncoding { Windows1252, Utf8 };

/// Decodes the entities of XML, HTML 4's Latin-1 and special entities, and numeric references, whose `;` is optional.
/// What was escaped twice is mostly decoded twice ("&amp;lt;" gives "<"), and `&nbsp;` gives a plain blank.
/// Numbers from 128 to 159 are read as Windows-1252. Unknown names stay as text, and so do numbers that are no
/// character. Windows-1252 text takes a number above 255 only as the decimal form of a known name, such as "&#8364;".
std::string decodedEntities(std::string_view text, EntityEncoding encoding);

/// Writes each character of a Windows-1252 text that has a name as its entity.
std::string encodedEntities(std::string_view text);

} // namespace Zandrel
