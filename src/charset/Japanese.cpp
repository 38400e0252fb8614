#include "charset/Japanese.h"

#include "base/DataBuffer.h"
#include "charset/CodePageTables.h"
#include "charset/CodePages.h"
#include "charset/ShiftingWriter.h"

#include <algorithm>
#include <array>

namespace Zandrel {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::string_view kKanjiIn = "\x1B$B";
constexpr std::string_view kKanjiOut = "\x1B(B";
constexpr std::uint8_t kSingleShift2 = 0x8E;
constexpr std::uint8_t kHighBit = 0x80;

constexpr std::uint8_t kFirstHalfWidth = 0xA1;
constexpr std::uint8_t kHalfWidthU = 0xB3;
constexpr std::uint8_t kVoicedMark = 0xDE;
constexpr std::uint8_t kSemiVoicedMark = 0xDF;
constexpr std::uint16_t kFullWidthVu = 0x8394;

/// The Shift_JIS codes of the full-width forms of the half-width katakana.
constexpr std::array<std::uint16_t, 63> kFullWidth = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385,
    0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352,
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B,
    0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384,
    0x8386, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,
};

struct Pair {
    std::uint8_t first;
    std::uint8_t second;
};

Pair pairOf(int first, int second) {
    return {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second)};
}

bool within(std::uint8_t byte, std::uint8_t first, std::uint8_t last) {
    return byte >= first && byte <= last;
}

bool isLeadByte(std::uint8_t byte) {
    return within(byte, 0x81, 0x9F) || within(byte, 0xE0, 0xEF);
}

/// The user-defined and vendor rows of page 932, which lie beyond the 94 rows of JIS X 0208.
bool isExtensionLeadByte(std::uint8_t byte) {
    return within(byte, 0xF0, 0xFC);
}

bool isTrailByte(std::uint8_t byte) {
    return within(byte, 0x40, 0xFC);
}

bool isHalfWidth(std::uint8_t byte) {
    return within(byte, kFirstHalfWidth, 0xDF);
}

/// The single bytes of page 932 above ASCII that are no half-width katakana: 0x80, 0xA0 and 0xFD to 0xFF.
bool isEightBitSingle(std::uint8_t byte) {
    return byte >= kHighBit && !isLeadByte(byte) && !isExtensionLeadByte(byte) && !isHalfWidth(byte);
}

bool isEucByte(std::uint8_t byte) {
    return within(byte, 0xA1, 0xFE);
}

// Shift_JIS packs two rows of JIS X 0208 under each lead byte, and its trail bytes step over 0x7F.

Pair jisOf(std::uint8_t lead, std::uint8_t trail) {
    const int evenRow = (lead - (lead < 0xA0 ? 0x70 : 0xB0)) * 2;
    if (trail >= 0x9F)
        return pairOf(evenRow, trail - 0x7E);
    return pairOf(evenRow - 1, trail - (trail < 0x80 ? 0x1F : 0x20));
}

Pair sjisOf(std::uint8_t row, std::uint8_t cell) {
    const int lead = (row + 1) / 2 + (row < 0x5F ? 0x70 : 0xB0);
    if (row % 2 == 0)
        return pairOf(lead, cell + 0x7E);
    return pairOf(lead, cell + (cell <= 0x5F ? 0x1F : 0x20));
}

Pair eucOf(std::uint8_t lead, std::uint8_t trail) {
    const Pair jis = jisOf(lead, trail);
    return pairOf(jis.first + kHighBit, jis.second + kHighBit);
}

void append(Pair pair, std::string& text) {
    text += static_cast<char>(pair.first);
    text += static_cast<char>(pair.second);
}

/// Removes the first byte of `bytes`, which must have one.
std::uint8_t take(ByteView& bytes) {
    const std::uint8_t byte = bytes.front();
    bytes = bytes.subspan(1);
    return byte;
}

/// The Shift_JIS code for `halfWidth`; a mark that joins it is removed from `following`.
Pair takeFullWidth(ByteView& following, std::uint8_t halfWidth, Japanese::Form form) {
    const auto kana = Japanese::halfWidthToFullWidth(following, halfWidth, form);
    following = following.subspan(kana.markLength);
    return {kana.lead, kana.trail};
}

bool isJisByte(std::uint8_t byte) {
    return within(byte, 0x21, 0x7E);
}

/// The set that the bytes after an escape sequence belong to.
enum class JisSet { Ascii, Kanji, Katakana, OtherTwoByte };

/// What an escape sequence does to the state of the decoder: it designates a set to G0, has no effect (a control
/// function, or a set designated to G1, which a seven-bit text never invokes), or is no whole sequence.
enum class Shift { ToSet, Nothing, Invalid };

constexpr std::uint8_t kLastKatakanaByte = 0x5F;

/// Rows that JIS X 0208 leaves empty and page 932 fills with vendor characters: the NEC symbols of row 13 and the IBM
/// kanji of rows 89 to 92. Text from Windows writers holds them.
bool isVendorRow(std::uint8_t row) {
    constexpr std::uint8_t kNecRow = 0x20 + 13;
    constexpr std::uint8_t kFirstIbmRow = 0x20 + 89;
    constexpr std::uint8_t kLastIbmRow = 0x20 + 92;
    return row == kNecRow || within(row, kFirstIbmRow, kLastIbmRow);
}

/// Whether page 932 reads the pair as one character. Where it does not, its decoder would read the trail byte alone.
bool isShiftJisCharacter(Pair sjis) {
    return CodePageTables::loadToUnicodeTable(codepage::kShiftJis)->unitOfPair(sjis.first, sjis.second) != 0;
}
constexpr std::uint8_t kHalfWidthOffset = 0x80; ///< from a byte of JIS X 0201 katakana to its Shift_JIS code

/// How many bytes at the start of `text`, which follows an escape byte, make a whole escape sequence; 0 for none.
/// A two-byte set is designated by "$@", "$A" or "$B", and any set by a final byte after "(", ")", "$(" or "$)";
/// a final byte alone makes a control function.
std::size_t sequenceLength(std::string_view text) {
    const auto finalAt = [text](std::size_t at) {
        return at < text.size() && within(static_cast<std::uint8_t>(text[at]), 0x30, 0x7E);
    };
    if (text.starts_with("$(") || text.starts_with("$)"))
        return finalAt(2) ? 3 : 0;
    if (text.starts_with('$'))
        return text.size() >= 2 && std::string_view("@AB").find(text[1]) != std::string_view::npos ? 2 : 0;
    if (text.starts_with('(') || text.starts_with(')'))
        return finalAt(1) ? 2 : 0;
    return finalAt(0) ? 1 : 0;
}

/// Removes an escape sequence, which followed an escape byte, from the front of `jis`, and sets `set` to the set that
/// it designates to G0: any other single-byte set is read as ASCII, and any other two-byte set as one that Shift_JIS
/// cannot hold. What is no whole sequence is invalid: its intermediate bytes are removed, and the byte that follows
/// them stays.
Shift takeEscapeSequence(ByteView& jis, JisSet& set) {
    const std::string_view text = asText(jis);
    const std::size_t length = sequenceLength(text);
    if (length == 0) {
        const std::size_t intermediates =
            std::min(text.find_first_not_of("$()"), std::min<std::size_t>(text.size(), 2));
        jis = jis.subspan(intermediates);
        return Shift::Invalid;
    }
    const std::string_view sequence = text.substr(0, length);
    jis = jis.subspan(length);
    if (sequence == "$@" || sequence == "$B")
        set = JisSet::Kanji;
    else if (sequence == "(I")
        set = JisSet::Katakana;
    else if (sequence.starts_with('('))
        set = JisSet::Ascii;
    else if (sequence.starts_with('$') && !sequence.starts_with("$)"))
        set = JisSet::OtherTwoByte;
    else
        return Shift::Nothing;
    return Shift::ToSet;
}

/// Appends the Shift_JIS code of a pair of JIS X 0208 bytes. False when the pair is no character of JIS X 0208: a code
/// that page 932 cannot read is then dropped whole, never split into two, and a vendor character is kept.
bool appendKanji(std::uint8_t row, std::uint8_t cell, std::string& sjis) {
    const Pair code = sjisOf(row, cell);
    if (!isShiftJisCharacter(code))
        return false;
    append(code, sjis);
    return !isVendorRow(row);
}

void writeJis(Pair sjis, ShiftingWriter& writer) {
    if (!isTrailByte(sjis.second)) {
        writer.writeRaw(sjis.first);
        writer.writeRaw(sjis.second);
        return;
    }
    const Pair jis = jisOf(sjis.first, sjis.second);
    writer.writeDouble(jis.first, jis.second);
}

} // namespace

bool Japanese::sjisToJis(ByteView sjis, DataBuffer& out) {
    ShiftingWriter writer(kKanjiIn, kKanjiOut);
    bool complete = true;
    while (!sjis.empty()) {
        const std::uint8_t byte = take(sjis);
        if (isHalfWidth(byte)) {
            writeJis(takeFullWidth(sjis, byte, Form::ShiftJis), writer);
        } else if (isLeadByte(byte) && !sjis.empty()) {
            writeJis({byte, take(sjis)}, writer);
        } else if (isLeadByte(byte) || isExtensionLeadByte(byte)) {
            complete = false;
            if (!sjis.empty() && isTrailByte(sjis.front()))
                take(sjis);
        } else if (isEightBitSingle(byte)) {
            complete = false; // a seven-bit form has no room for it
        } else {
            writer.writeSingle(byte);
        }
    }
    out.append(asBytes(writer.finish()));
    return complete;
}

bool Japanese::jisToSjis(ByteView jis, DataBuffer& out) {
    std::string sjis;
    JisSet set = JisSet::Ascii;
    bool valid = true;
    while (!jis.empty()) {
        const std::uint8_t byte = take(jis);
        const bool isTwoByte = set == JisSet::Kanji || set == JisSet::OtherTwoByte;
        if (byte == kEscape) {
            valid = takeEscapeSequence(jis, set) != Shift::Invalid && valid;
        } else if (byte == '\r' || byte == '\n') {
            set = JisSet::Ascii;
            sjis += static_cast<char>(byte);
        } else if (set == JisSet::Ascii || !isJisByte(byte)) {
            if (isTwoByte && byte > ' ') {
                valid = false; // a byte that no two-byte code holds
            } else {
                valid = valid && byte < kHighBit; // eight-bit text, kept in its Shift_JIS reading
                sjis += static_cast<char>(byte);
            }
        } else if (set == JisSet::Katakana) {
            if (byte <= kLastKatakanaByte)
                sjis += static_cast<char>(byte + kHalfWidthOffset);
            else
                valid = false;
        } else if (!jis.empty() && isJisByte(jis.front())) {
            const std::uint8_t trail = take(jis);
            // A character of a set that Shift_JIS cannot hold is dropped.
            valid = set == JisSet::Kanji && appendKanji(byte, trail, sjis) && valid;
        } else {
            valid = false; // half a character
        }
    }
    out.append(asBytes(sjis));
    return valid;
}

void Japanese::sjisToEuc(ByteView sjis, DataBuffer& out, bool fullWidthKana) {
    std::string euc;
    while (!sjis.empty()) {
        const std::uint8_t byte = take(sjis);
        if (isHalfWidth(byte) && fullWidthKana) {
            const Pair kana = takeFullWidth(sjis, byte, Form::ShiftJis);
            append(eucOf(kana.first, kana.second), euc);
        } else if (isHalfWidth(byte)) {
            append({kSingleShift2, byte}, euc);
        } else if (!isLeadByte(byte)) {
            euc += static_cast<char>(byte);
        } else if (!sjis.empty()) {
            const std::uint8_t next = take(sjis);
            append(isTrailByte(next) ? eucOf(byte, next) : Pair{byte, next}, euc);
        }
    }
    out.append(asBytes(euc));
}

void Japanese::eucToSjis(ByteView euc, DataBuffer& out, bool fullWidthKana) {
    std::string sjis;
    while (!euc.empty()) {
        const std::uint8_t byte = take(euc);
        if (!isEucByte(byte) && byte != kSingleShift2) {
            sjis += static_cast<char>(byte);
            continue;
        }
        if (euc.empty())
            break;

        const std::uint8_t next = take(euc);
        if (isEucByte(byte) && isEucByte(next))
            append(sjisOf(byte ^ kHighBit, next ^ kHighBit), sjis);
        else if (byte != kSingleShift2 || !isHalfWidth(next))
            append({byte, next}, sjis);
        else if (fullWidthKana)
            append(takeFullWidth(euc, next, Form::EucJp), sjis);
        else
            sjis += static_cast<char>(next);
    }
    out.append(asBytes(sjis));
}

Japanese::FullWidthKana Japanese::halfWidthToFullWidth(ByteView following, std::uint8_t halfWidth, Form form) {
    const std::size_t markLength = form == Form::EucJp ? 2 : 1;
    const bool hasRoom = following.size() >= markLength && (form == Form::ShiftJis || following[0] == kSingleShift2);
    const std::uint8_t mark = hasRoom ? following[markLength - 1] : 0;
    const bool isKaToTo = within(halfWidth, 0xB6, 0xC4);
    const bool isHaToHo = within(halfWidth, 0xCA, 0xCE);

    // The voiced form of a kana follows it in the code chart, and the semi-voiced form follows that.
    const int plain = kFullWidth.at(halfWidth - kFirstHalfWidth);
    int code = plain;
    if (mark == kVoicedMark && halfWidth == kHalfWidthU)
        code = kFullWidthVu;
    else if (mark == kVoicedMark && (isKaToTo || isHaToHo))
        code += 1;
    else if (mark == kSemiVoicedMark && isHaToHo)
        code += 2;

    const Pair sjis = pairOf(code >> 8, code);
    return {sjis.first, sjis.second, code == plain ? 0 : markLength};
}

} // namespace Zandrel
