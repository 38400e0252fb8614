#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "charset/ContentCoding.h"
#include "platform/Endian.h"

#include <array>

namespace Zandrel {

namespace {

constexpr int kMinLineWidth = 10;
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';

/// The two digits for every twelve bits, which halves the look-ups.
constexpr auto kDigitPairs = [] {
    std::array<std::array<char, 2>, 4096> pairs{};
    for (std::size_t bits = 0; bits < pairs.size(); ++bits)
        pairs[bits] = {kAlphabet[bits >> 6], kAlphabet[bits & 63]};
    return pairs;
}();

constexpr std::uint32_t kNotADigit = 1U << 24;

/// For each place in a group, the bits that each character adds to the group's 24.
constexpr auto kDigitBits = [] {
    std::array<std::array<std::uint32_t, 256>, 4> bits{};
    for (std::size_t place = 0; place < bits.size(); ++place) {
        bits[place].fill(kNotADigit);
        for (std::uint32_t value = 0; value < kAlphabet.size(); ++value)
            bits[place][static_cast<std::uint8_t>(kAlphabet[value])] = value << (18 - 6 * place);
    }
    return bits;
}();

std::size_t unbrokenSize(std::size_t byteCount) {
    return (byteCount + 2) / 3 * 4;
}

char* writeGroup(std::uint32_t bits, char* out) {
    std::memcpy(out, &kDigitPairs[bits >> 12 & 0xFFF], 2);
    std::memcpy(out + 2, &kDigitPairs[bits & 0xFFF], 2);
    return out + 4;
}

/// Writes `unbrokenSize` characters and gives their end.
char* writeUnbroken(ByteView data, char* out) {
    for (; data.size() >= sizeof(std::uint64_t); data = data.subspan(6)) {
        const auto bits = loadBig<std::uint64_t>(data.data());
        out = writeGroup(static_cast<std::uint32_t>(bits >> 40), out);
        out = writeGroup(static_cast<std::uint32_t>(bits >> 16), out);
    }
    while (!data.empty()) {
        const std::size_t count = std::min<std::size_t>(data.size(), 3);
        std::array<std::uint8_t, 4> group{};
        std::memcpy(&group[1], data.data(), count);
        out = writeGroup(loadBig<std::uint32_t>(group.data()), out);
        std::fill(out - (3 - count), out, kPad);
        data = data.subspan(count);
    }
    return out;
}

char* writeLine(ByteView data, char* out) {
    out = writeUnbroken(data, out);
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

bool endsData(char c) {
    return c == kPad || c == '\0';
}

bool liesAmongDigits(char c) {
    return c >= '+' && c <= 'z';
}

/// What the lenient decoder makes of a character outside the alphabet. 127 spills into the digit before it.
std::uint32_t standInValue(char c) {
    return liesAmongDigits(c) ? 127 : 62;
}

/// Decodes groups for as long as they consist of four digits, and removes them from `text`.
/// Writes one byte beyond the end that it gives.
char* takePlainGroups(ByteView& text, char* out) {
    ByteView rest = text;
    for (; rest.size() >= 4; rest = rest.subspan(4), out += 3) {
        const std::uint32_t bits =
            kDigitBits[0][rest[0]] | kDigitBits[1][rest[1]] | kDigitBits[2][rest[2]] | kDigitBits[3][rest[3]];
        if (bits >= kNotADigit)
            break;
        storeBig(out, bits << 8);
    }
    text = rest;
    return out;
}

/// What a decoder does about a character outside the alphabet.
enum class Foreign { TakeAsDigit, Stop };

struct Group {
    std::uint32_t bits = 0;
    std::size_t digitCount = 0; ///< below four only where the data ends
};

/// Removes one group from `text`, whatever it is made of.
Group takeGroup(ByteView& text, Foreign foreign) {
    Group group;
    for (; group.digitCount < 4 && !text.empty(); text = text.subspan(1)) {
        const auto c = static_cast<char>(text[0]);
        std::uint32_t value = kDigitBits[3][text[0]];
        if (value == kNotADigit) {
            if (ascii::isWhitespace(c))
                continue;
            if (endsData(c) || foreign == Foreign::Stop)
                break;
            value = standInValue(c);
        }
        group.bits |= value << (18 - 6 * group.digitCount++);
    }
    return group;
}

std::size_t roomToDecode(std::string_view text) {
    return text.size() / 4 * 3 + sizeof(std::uint32_t);
}

/// Removes what it decodes from `text`, and gives the number of bytes. `start` has `roomToDecode`.
std::size_t decode(std::string_view& text, Foreign foreign, char* start) {
    ByteView rest = asBytes(text);
    char* out = start;
    Group group;
    do {
        out = takePlainGroups(rest, out);
        group = takeGroup(rest, foreign);
        storeBig(out, group.bits << 8);
        out += group.digitCount * 6 / 8;
    } while (group.digitCount == 4);
    text = asText(rest);
    return static_cast<std::size_t>(out - start);
}

std::string decode(std::string_view& text, Foreign foreign) {
    std::string bytes(roomToDecode(text), '\0');
    bytes.resize(decode(text, foreign, bytes.data()));
    return bytes;
}

} // namespace

void ContentCoding::setLineWidth(int width) {
    m_lineWidth = static_cast<std::size_t>(std::max(width, kMinLineWidth));
}

std::size_t ContentCoding::computeEncodedSize(std::size_t byteCount) const {
    const std::size_t characters = (byteCount + 2) * 5 / 3;
    return characters + 2 * characters / m_lineWidth + 3;
}

void ContentCoding::encodeBase64(ByteView data, StringBuffer& out) const {
    if (data.empty())
        return;
    const std::size_t bytesPerLine = (m_lineWidth + 3) / 4 * 3;
    const std::size_t lineCount = data.size() / bytesPerLine + 1;
    out.appendWith(unbrokenSize(data.size()) + 2 * lineCount, [&](std::span<char> room) {
        char* at = room.data();
        for (; data.size() >= bytesPerLine; data = data.subspan(bytesPerLine))
            at = writeLine(data.first(bytesPerLine), at);
        writeLine(data, at);
        return room.size();
    });
}

std::string ContentCoding::encodeBase64Alloc(ByteView data) const {
    StringBuffer text;
    encodeBase64(data, text);
    return text.detachBuffer();
}

void ContentCoding::encodeBase64NoCrlf(ByteView data, StringBuffer& out) {
    out.appendWith(unbrokenSize(data.size()), [&](std::span<char> room) {
        writeUnbroken(data, room.data());
        return room.size();
    });
}

std::string ContentCoding::encodeBase64NoCrlfAlloc(ByteView data) {
    StringBuffer text;
    encodeBase64NoCrlf(data, text);
    return text.detachBuffer();
}

std::string ContentCoding::encodeBase64Raw(ByteView data) {
    return encodeBase64NoCrlfAlloc(data);
}

std::string ContentCoding::decodeBase64(std::string_view text) {
    return decode(text, Foreign::TakeAsDigit);
}

std::optional<std::string> ContentCoding::decodeBase64Strict(std::string_view text) {
    std::string bytes = decode(text, Foreign::Stop);
    if (!text.empty() && !endsData(text.front()))
        return std::nullopt;
    return bytes;
}

void ContentCoding::decodeBase64UntilInvalid(std::string_view text, DataBuffer& out) {
    out.appendWith(roomToDecode(text),
                   [&](ByteSpan room) { return decode(text, Foreign::Stop, reinterpret_cast<char*>(room.data())); });
}

bool ContentCoding::decodeBase64ToDb(std::string_view text, DataBuffer& out) {
    const std::optional<std::string> bytes = decodeBase64Strict(text);
    if (bytes)
        out.setData(asBytes(*bytes));
    return bytes.has_value();
}

void ContentCoding::decodeBase64ToSb(StringBuffer& out, const char* text) {
    out.append(decodeBase64(viewOf(text)));
}

bool ContentCoding::isBase64(std::string_view text) {
    return text.data() && std::all_of(text.begin(), std::find_if(text.begin(), text.end(), endsData),
                                      [](char c) { return ascii::isWhitespace(c) || liesAmongDigits(c); });
}

} // namespace Zandrel
