#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Zandrel {

/// Whether the code page is one of the parts of ISO 8859, whose readers take every byte by the standard's table.
/// Our tables of some parts read a few bytes of 0x80 to 0x9F, which the standard leaves to the C1 controls, as
/// other characters (0x80 as the euro): a byte written for one of those would be read otherwise elsewhere.
bool isIsoPart(int codePage);

/// `xml`, which is valid UTF-8, with every character that the part's table lacks written as a character reference,
/// so that its conversion to the part holds only bytes that every reader reads alike. References go in text, in
/// attribute values and, between two sections, in CDATA. Nothing when such a character stands where XML allows no
/// reference: in a name, a comment, an instruction or the DOCTYPE; and when it is none that XML can hold, as U+FFFE.
std::optional<std::string> withReferencesForIsoPart(std::string_view xml, int codePage);

} // namespace Zandrel
