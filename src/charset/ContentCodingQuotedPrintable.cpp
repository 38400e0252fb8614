#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "charset/ContentCoding.h"

namespace Zandrel {

namespace {

constexpr char kEscape = '=';
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kSoftLineBreak = "=\r\n";

/// Some encoders widen a signed character to 32 bits, and write 0xE9 as "=FFFFFFE9". This is what follows their "=FF".
constexpr std::string_view kSignBits = "FFFF";

/// Whether the first byte of `rest` is written as it is.
bool standsForItself(std::string_view rest, bool startsLine) {
    const char c = rest.front();
    // Mail transports and mailbox files give these two a meaning.
    if (startsLine && (c == '.' || rest.starts_with("From ")))
        return false;
    if (ascii::isBlank(c))
        return rest.size() > 1 && !rest.substr(1).starts_with(kLineBreak);
    return c >= '!' && c <= '~' && c != kEscape;
}

/// Removes the digits of an escape from `text`, which follows an `=`, and gives their byte. -1 when there are none.
int takeEscapedByte(std::string_view& text) {
    const int byte = ascii::hexPairValue(text);
    if (byte < 0)
        return -1;
    text.remove_prefix(2);

    if (byte != 0xFF || !text.starts_with(kSignBits))
        return byte;
    const int lowByte = ascii::hexPairValue(text.substr(kSignBits.size()));
    if (lowByte < 0)
        return byte;
    text.remove_prefix(kSignBits.size() + 2);
    return lowByte;
}

void appendUnescaped(std::string_view text, std::string& out) {
    for (std::size_t escape = text.find(kEscape); escape != std::string_view::npos; escape = text.find(kEscape)) {
        out += text.substr(0, escape);
        text.remove_prefix(escape + 1);
        const int byte = takeEscapedByte(text);
        out += byte < 0 ? kEscape : static_cast<char>(byte);
    }
    out += text;
}

} // namespace

void ContentCoding::encodeQuotedPrintable(ByteView data, StringBuffer& out) const {
    out.append(encodeQuotedPrintableAlloc(data));
}

std::string ContentCoding::encodeQuotedPrintableAlloc(ByteView data) const {
    std::string out;
    out.reserve(data.size());
    std::size_t lineStart = 0;
    const auto endLine = [&](std::string_view lineEnd) {
        out += lineEnd;
        lineStart = out.size();
    };

    for (std::string_view rest = asText(data); !rest.empty();) {
        if (rest.starts_with(kLineBreak)) {
            endLine(kLineBreak);
            rest.remove_prefix(kLineBreak.size());
            continue;
        }
        const bool looksWidened = rest.starts_with(kSignBits) && out.ends_with("=FF");
        if (standsForItself(rest, out.size() == lineStart) && !looksWidened)
            out += rest.front();
        else
            ascii::appendHexEscape(out, kEscape, rest.front());
        rest.remove_prefix(1);
        if (out.size() - lineStart >= m_lineWidth && !rest.starts_with(kLineBreak))
            endLine(kSoftLineBreak);
    }
    return out;
}

std::string ContentCoding::decodeQuotedPrintable(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::string_view wholeLine = text.substr(0, std::min(text.find('\n'), text.size() - 1) + 1);
        text.remove_prefix(wholeLine.size());

        std::string_view line = ascii::trimRight(wholeLine);
        const bool softBreak = line.ends_with(kEscape);
        if (softBreak)
            line.remove_suffix(1);
        appendUnescaped(line, out);
        if (!softBreak && wholeLine.ends_with('\n'))
            out += kLineBreak;
    }
    return out;
}

bool ContentCoding::decodeQuotedPrintableToDb(std::string_view text, DataBuffer& out) {
    if (text.empty() || text.front() == '\0')
        return false;
    out.setData(asBytes(decodeQuotedPrintable(text)));
    return true;
}

} // namespace Zandrel
