#pragma once

#include <string_view>

namespace Zandrel {

/// Whether an encoding of this name is one of the parts of ISO 8859, whose readers take every byte by the standard's
/// table. Our tables of some parts read a few bytes of 0x80 to 0x9F, which the standard leaves to the C1 controls, as
/// other characters (0x80 as the euro), and some names of parts 1, 9 and 11 are read by the tables of the Windows
/// pages 1252, 1254 and 874, whose bytes 0x80 to 0x9F are characters: a byte written for one of those would be read
/// otherwise elsewhere.
bool isIsoPart(const char* name);

/// Whether the part of that name holds every character of `utf8`, which is valid UTF-8, so that its conversion to the
/// part is read alike by every reader, ours included: ASCII, and the characters of bytes 0xA0 to 0xFF that are
/// written as they are read. None of 0x80 to 0x9F counts, nor 0xA0 in TIS-620, which has no no-break space.
bool isoPartHolds(std::string_view utf8, const char* name);

} // namespace Zandrel
