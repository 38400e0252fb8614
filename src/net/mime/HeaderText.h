#pragma once

#include <string>
#include <string_view>

/// The rules of header text that fields, headers and addresses share.
namespace Zandrel::headertext {

/// What we write to continue a field on the next line.
constexpr const char* kFold = "\r\n\t";

/// Whether `text` has the marker of a B or a Q word, in either case.
bool hasEncodedWords(std::string_view text);

/// `text` with its encoded words as UTF-8, up to the first NUL that one of them holds.
std::string decodedWords(std::string_view text);

/// Whether `text` has 0xC2 or 0xC3 before another 8-bit byte, which shows unlabelled text to be UTF-8.
bool hasLatin1InUtf8(std::string_view text);

/// Whether fields of this name are lists of addresses with display names.
bool isAddressField(std::string_view name);

/// Appends a line that begins with a blank or a TAB to the field that it continues. A leading TAB is taken for that of
/// `kFold` and dropped; white space between two encoded words is dropped too.
void appendContinuation(std::string& field, std::string_view line);

/// Joins the folded lines of `text`. Other line breaks stay.
void unfold(std::string& text);

/// Turns each CR and LF into a blank.
void blankLineBreaks(std::string& text);

} // namespace Zandrel::headertext
