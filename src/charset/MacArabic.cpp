/*
 * Works in place on a copy of the text: it finds each run of right-to-left bytes, maps the bytes
 * one for one and reverses the run, so the length stays the same.
 */
#include "charset/MacArabic.h"

#include <algorithm>

namespace Zandrel {
namespace {

/// The right-to-left bytes that lie 0x80 above their ASCII twins.
bool hasAsciiTwin(std::uint8_t byte) {
    constexpr std::uint8_t kPercentSign = 0xA5;
    constexpr std::uint8_t kComma = 0xAC;
    constexpr std::uint8_t kSemicolon = 0xBB;

    if (byte >= 0xA0 && byte <= 0xBE)
        return byte != kPercentSign && byte != kComma && byte != kSemicolon;
    return (byte >= 0xDB && byte <= 0xDF) || (byte >= 0xFB && byte <= 0xFD);
}

bool isRightToLeft(char c) {
    constexpr std::string_view kWithoutAsciiTwin = "\x81\x8C\x93\x98\x9B\xC0";
    return hasAsciiTwin(static_cast<std::uint8_t>(c)) || kWithoutAsciiTwin.find(c) != std::string_view::npos;
}

char ordinaryForm(char c) {
    constexpr char kNoBreakSpace = '\x81';
    constexpr char kRightToLeftSpace = '\xA0';

    // 0x81 becomes 0xA0, which is itself a right-to-left byte; as each byte is mapped once, it
    // does not go on to become an ASCII space.
    if (c == kNoBreakSpace)
        return kRightToLeftSpace;
    return hasAsciiTwin(static_cast<std::uint8_t>(c)) ? static_cast<char>(c & 0x7F) : c;
}

} // namespace

std::string withoutRightToLeftForms(ByteView text) {
    std::string result(asText(text));
    for (auto end = result.begin(); end != result.end();) {
        const auto start = std::find_if(end, result.end(), isRightToLeft);
        end = std::find_if_not(start, result.end(), isRightToLeft);
        // The end of the run has to be found before this, because mapped bytes may no longer count
        // as right-to-left. 0xB1 0xB2 becomes "12" here and "21" below.
        std::transform(start, end, start, ordinaryForm);
        std::reverse(start, end);
    }
    return result;
}

} // namespace Zandrel
