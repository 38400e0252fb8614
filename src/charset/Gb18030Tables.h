#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// What GB18030 holds beyond the tables of page 936, whose one- and two-byte codes it shares.
///
/// A four-byte code b1 b2 b3 b4 (b1 and b3 in 0x81 to 0xFE, b2 and b4 in 0x30 to 0x39) has a place in the order of
/// all of them: ((b1 - 0x81) * 10 + b2 - 0x30) * 1260 + (b3 - 0x81) * 10 + b4 - 0x30. The first `kBmpFourByteCount`
/// places hold, in order, the BMP code points from U+0080 that have no shorter code; the surrogates have none. Code
/// points from U+10000 follow one another from place `kFirstSupplementaryPlace`.
namespace Zandrel::gb18030 {

/// Codes from `firstPlace` to the next run's stand for the units counted from `firstUnit`.
struct FourByteRun {
    std::uint32_t firstPlace;
    char16_t firstUnit;
};

/// A one- or two-byte code (lead byte * 256 + trail byte) that GB18030 reads as another unit than page 936 does;
/// 0 for none.
struct CodeReading {
    std::uint16_t code;
    char16_t unit;
};

/// A unit that GB18030 writes with another one- or two-byte code than page 936 does; 0 for its four-byte code.
struct UnitWriting {
    char16_t unit;
    std::uint16_t code;
};

constexpr std::uint32_t kBmpFourByteCount = 39420;
constexpr std::uint32_t kFirstSupplementaryPlace = 189000; ///< that of 90 30 81 30

constexpr std::size_t kFourByteRunCount = 206;
constexpr std::size_t kReadingCount = 83;
constexpr std::size_t kWritingCount = 163;

/// In order of place, and so of unit. Written by `tools/generate_gb18030_tables.py`, as are the others.
extern const std::array<FourByteRun, kFourByteRunCount> kFourByteRuns;

/// In order of code.
extern const std::array<CodeReading, kReadingCount> kReadings;

/// In order of unit.
extern const std::array<UnitWriting, kWritingCount> kWritings;

} // namespace Zandrel::gb18030
