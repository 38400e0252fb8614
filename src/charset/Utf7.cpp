#include "charset/Utf7.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "platform/Endian.h"

#include <array>
#include <string>

namespace Zandrel {
namespace {

constexpr char kEndOfRun = '-';
constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr unsigned kDigitBits = 6;
constexpr unsigned kUnitBits = 16;

class Variant {
public:
    constexpr Variant(char shiftCharacter, std::string_view digits) : shift(shiftCharacter), alphabet(digits) {
        m_digitValues.fill(-1);
        for (std::size_t value = 0; value < alphabet.size(); ++value)
            m_digitValues[static_cast<std::uint8_t>(alphabet[value])] = static_cast<std::int8_t>(value);
    }

    /// -1 for a character outside the alphabet.
    constexpr int digitValue(char c) const { return m_digitValues[static_cast<std::uint8_t>(c)]; }

    constexpr bool isDirect(char16_t unit) const {
        if (unit >= 0x80)
            return false;
        const char c = static_cast<char>(unit);
        return ascii::isLetterOrDigit(c) || ascii::isWhitespace(c) || c == alphabet.back() ||
               kDirectPunctuation.find(c) != std::string_view::npos;
    }

    const char shift;
    const std::string_view alphabet;

private:
    static constexpr std::string_view kDirectPunctuation = "'(),-.:?";

    std::array<std::int8_t, 256> m_digitValues{};
};

constexpr Variant kStandard('+', "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
constexpr Variant kModified('&', "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,");

/// Regroups units into base64 digits and back: bits leave in the order in which they came.
class BitQueue {
public:
    unsigned size() const { return m_size; }

    void push(std::uint32_t value, unsigned count) {
        m_bits = m_bits << count | value;
        m_size += count;
    }

    std::uint32_t pop(unsigned count) {
        m_size -= count;
        return m_bits >> m_size & ((1U << count) - 1);
    }

private:
    std::uint32_t m_bits = 0;
    unsigned m_size = 0;
};

char16_t firstUnit(ByteView utf16) {
    return loadLittle<std::uint16_t>(utf16.data());
}

/// Takes the units before the next direct character from `utf16`.
void encodeRun(const Variant& variant, ByteView& utf16, std::string& text) {
    BitQueue bits;
    for (; utf16.size() >= 2 && !variant.isDirect(firstUnit(utf16)); utf16 = utf16.subspan(2)) {
        bits.push(firstUnit(utf16), kUnitBits);
        while (bits.size() >= kDigitBits)
            text += variant.alphabet[bits.pop(kDigitBits)];
    }
    if (bits.size() > 0) {
        bits.push(0, kDigitBits - bits.size());
        text += variant.alphabet[bits.pop(kDigitBits)];
    }
}

void encode(const Variant& variant, ByteView utf16, DataBuffer& out) {
    if (utf16.size() >= 2 && firstUnit(utf16) == kByteOrderMark)
        utf16 = utf16.subspan(2);

    std::string text;
    while (utf16.size() >= 2) {
        const char16_t unit = firstUnit(utf16);
        if (variant.isDirect(unit)) {
            text += static_cast<char>(unit);
            utf16 = utf16.subspan(2);
            continue;
        }
        text += variant.shift;
        if (unit == static_cast<char16_t>(variant.shift))
            utf16 = utf16.subspan(2);
        else
            encodeRun(variant, utf16, text);
        text += kEndOfRun;
    }
    out.append(asBytes(text));
}

void appendUnit(std::uint32_t unit, std::string& utf16) {
    utf16 += static_cast<char>(unit & 0xFF);
    utf16 += static_cast<char>(unit >> 8);
}

/// Takes what follows a shift character from `text`. False for a run without a whole unit or with stray bits.
bool decodeRun(const Variant& variant, std::string_view& text, std::string& utf16) {
    if (text.starts_with(kEndOfRun)) {
        text.remove_prefix(1);
        appendUnit(static_cast<std::uint8_t>(variant.shift), utf16);
        return true;
    }

    const std::size_t sizeBefore = utf16.size();
    BitQueue bits;
    for (; !text.empty() && variant.digitValue(text.front()) >= 0; text.remove_prefix(1)) {
        bits.push(static_cast<std::uint32_t>(variant.digitValue(text.front())), kDigitBits);
        if (bits.size() >= kUnitBits)
            appendUnit(bits.pop(kUnitBits), utf16);
    }
    if (text.starts_with(kEndOfRun) || text.starts_with(variant.shift))
        text.remove_prefix(1);
    return utf16.size() > sizeBefore && bits.pop(bits.size()) == 0;
}

bool decode(const Variant& variant, ByteView utf7, DataBuffer& out) {
    constexpr std::uint32_t kEightBitBase = 0xFF00;

    std::string utf16;
    bool wellFormed = true;
    for (std::string_view text = asText(utf7); !text.empty();) {
        const auto byte = static_cast<std::uint8_t>(text.front());
        text.remove_prefix(1);
        if (static_cast<char>(byte) == variant.shift) {
            wellFormed &= decodeRun(variant, text, utf16);
        } else if (byte < 0x80) {
            appendUnit(byte, utf16);
        } else {
            appendUnit(kEightBitBase + byte, utf16);
            wellFormed = false;
        }
    }
    out.append(asBytes(utf16));
    return wellFormed;
}

} // namespace

void utf7_encode(ByteView utf16, DataBuffer& out) {
    encode(kStandard, utf16, out);
}

bool utf7_decode(ByteView utf7, DataBuffer& out) {
    return decode(kStandard, utf7, out);
}

void utf7_encodeModified(ByteView utf16, DataBuffer& out) {
    encode(kModified, utf16, out);
}

bool utf7_decodeModified(ByteView utf7, DataBuffer& out) {
    return decode(kModified, utf7, out);
}

} // namespace Zandrel
