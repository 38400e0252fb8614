#pragma once

#include "platform/Bytes.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Zandrel {

class DataBuffer;

/// Whether all of `text` is well-formed UTF-8 (RFC 3629): no overlong form, no surrogate, nothing above U+10FFFF and
/// nothing cut off. Stricter than the converters, which let surrogates through.
bool isValidUtf8(std::string_view text);

/// The text with each maximal part of an ill-formed sequence, such as a Latin-1 letter among UTF-8, as U+FFFD: valid
/// UTF-8 that reads as a browser reads the bytes as UTF-8.
std::string withIllFormedUtf8Replaced(std::string_view text);

/// Text that is to be UTF-8 and is not valid, as feed readers read it: in windows-1252 where none of its bytes above
/// ASCII forms a character of UTF-8, since it was written in a Windows code page then; otherwise with each
/// ill-formed part as U+FFFD, as `withIllFormedUtf8Replaced`. Always valid UTF-8.
std::string utf8OfMislabelledText(std::string_view text);

/// The number of ASCII bytes at the start of `text`, which are passed over many at a time.
std::size_t asciiLength(std::string_view text);

/// Whether `sequence` is exactly one character in UTF-8. A surrogate counts as a character.
bool utf_isLegalUtf8(ByteView sequence);

/// The length of the character at the start of `bytes`: 1 for an illegal one, and all of `bytes` for one cut off.
std::size_t utf_utf8SequenceLength(ByteView bytes);

/// These append to `out`. At an illegal or cut-off sequence they stop and give false.
[[nodiscard]] bool utf_utf8ToUtf16(ByteView text, DataBuffer& out);
[[nodiscard]] bool utf_utf8ToUtf32Le(ByteView text, DataBuffer& out);
[[nodiscard]] bool utf_utf8ToUtf32Be(ByteView text, DataBuffer& out);

/// These read little-endian units and append to `out`. Part of a unit at the end is ignored, and gives false only
/// when it is all there is. A value that four bytes of UTF-8 cannot spell becomes U+FFFD.
bool utf_utf16ToUtf8(ByteView text, DataBuffer& out);
bool utf_utf32ToUtf8(ByteView text, DataBuffer& out);

} // namespace Zandrel
