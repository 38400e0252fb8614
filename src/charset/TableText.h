#pragma once

#include "charset/HashConvert.h"

#include <string_view>

/// Reads the text in which a code-page table is stored.
///
/// A text is "x" and the base64 of the raw table, or "c" and the base64 of its bzip2-wrapped form. A raw table is
/// "a" (ASCII mode) or "x", then "u" and a mapping list or "d" and a patch list. Numbers are little-endian.
///
/// A mapping list has two sections, in which every number is the difference from the record before, wrapping round:
/// records of a byte and a unit (8 + 16 bits), then of a two-byte code and a unit (16 + 16 bits). A byte or code
/// difference of 0 ends its section. Records ascend by unit; of several codes for a unit, the first is written.
///
/// A patch list has three sections of plain values, each ended by a first field of 0: units to remove, records of a
/// byte and its unit, and records of a lead byte, a trail byte and their unit.
///
/// In the map, a code is its bytes in text order and a unit is two bytes, the low one first. Of a list that is cut
/// short, the whole records count.
namespace Zandrel::tabletext {

enum class Direction { ToUnicode, FromUnicode };

/// Adds a text's entries to `table` and sets its ASCII mode. A text that does not unpack changes nothing.
/// Patch lists apply from Unicode only.
void decodeTableText(std::string_view text, HashConvert& table, Direction direction);

void loadMappingList(std::string_view body, HashConvert& table, Direction direction);
void applyPatchList(std::string_view body, HashConvert& fromUnicode);

} // namespace Zandrel::tabletext
