#pragma once

#include "platform/Bytes.h"

namespace Zandrel {

class DataBuffer;

/// Moves Japanese text between Shift_JIS, ISO-2022-JP (RFC 1468) and EUC-JP by arithmetic, without any knowledge of
/// Unicode; reading ISO-2022-JP asks page 932's table only which pairs are characters. Every converter appends to
/// `out`, passes on the bytes that fit no rule, and drops half a character at the end of the input.
class Japanese {
public:
    enum class Form { ShiftJis, EucJp };

    struct FullWidthKana {
        std::uint8_t lead; ///< in Shift_JIS, whatever the form of the input
        std::uint8_t trail;
        std::size_t markLength; ///< how many of the following bytes it took in
    };

    /// Half-width katakana become full-width. False when a character was dropped: ISO-2022-JP cannot hold the codes
    /// with the lead bytes 0xF0 to 0xFC, nor the single bytes 0x80, 0xA0 and 0xFD to 0xFF.
    [[nodiscard]] static bool sjisToJis(ByteView sjis, DataBuffer& out);

    /// Every designation to G0 takes effect: JIS X 0201 katakana become half-width katakana, another single-byte set
    /// is read as ASCII, and the characters of a two-byte set other than JIS X 0208 are dropped. Other escape sequences
    /// are dropped without effect. False when invalid data was dropped: those characters, a pair of bytes that no
    /// character of page 932 has, an escape that designates nothing (its escape and intermediate bytes), and in a
    /// two-byte set a byte that has no partner or lies outside 0x21 to 0x7E. The text round it is kept. Also false,
    /// though kept, for what only a Windows writer puts there: bytes of 0x80 and above outside a two-byte set, read
    /// as Shift_JIS, and the vendor characters of page 932 in rows 13 and 89 to 92.
    [[nodiscard]] static bool jisToSjis(ByteView jis, DataBuffer& out);

    static void sjisToEuc(ByteView sjis, DataBuffer& out, bool fullWidthKana);

    /// Three-byte codes are not recognised.
    static void eucToSjis(ByteView euc, DataBuffer& out, bool fullWidthKana);

    /// The full-width form of `halfWidth` (0xA1 to 0xDF), joined with a voicing mark at the start of `following`
    /// where the two make one character.
    static FullWidthKana halfWidthToFullWidth(ByteView following, std::uint8_t halfWidth, Form form);
};

} // namespace Zandrel
