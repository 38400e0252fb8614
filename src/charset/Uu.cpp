#include "charset/Uu.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/ExtPtrArray.h"
#include "base/StringBuffer.h"

#include <optional>

namespace Zandrel {

namespace {

constexpr auto npos = std::string_view::npos;

constexpr std::string_view kBegin = "begin ";
constexpr std::size_t kBytesPerLine = 45;

/// Removes the first line from `text`, and gives it without any CR or LF.
std::string getLine(std::string_view& text) {
    std::string line(text.substr(0, text.find('\n')));
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    std::erase(line, '\r');
    return line;
}

/// Whether `text` starts with "begin", an octal mode and something more on the same line.
bool startsWithBeginLine(std::string_view text) {
    constexpr std::string_view kGaps = " \t\v\f\r";
    if (!text.starts_with(kBegin))
        return false;
    std::string_view mode = ascii::trimLeft(text.substr(kBegin.size()), kGaps);
    if (mode.starts_with('+') || mode.starts_with('-'))
        mode.remove_prefix(1);
    const std::string_view afterMode = ascii::trimLeft(mode, "01234567");
    const std::string_view name = ascii::trimLeft(afterMode, kGaps);
    return afterMode.size() < mode.size() && !name.empty() && name.front() != '\n';
}

std::string fileNameOf(std::string_view beginLine) {
    const std::string_view fields = ascii::trimLeft(beginLine.substr(kBegin.size()), ascii::kBlanks);
    const std::size_t space = fields.find(' ');
    const std::size_t gap = space != npos ? space : fields.find('\t');
    return gap == npos ? "" : std::string(ascii::trimLeft(fields.substr(gap), ascii::kBlanks));
}

/// Characters that are missing count as 0: mail transports strip the blanks that stand for it.
unsigned sixBitsAt(std::string_view line, std::size_t index) {
    return index < line.size() ? static_cast<unsigned>(line[index] - ' ') & 63 : 0;
}

char characterFor(std::size_t bits) {
    return static_cast<char>(' ' + (bits & 63));
}

void decodeDataLines(std::string_view text, DataBuffer& out) {
    while (true) {
        const std::string line = getLine(text);
        const std::size_t count = sixBitsAt(line, 0);
        if (count == 0 || line.starts_with("end"))
            return;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t first = 1 + i / 3 * 4 + i % 3;
            const unsigned twelveBits = sixBitsAt(line, first) << 6 | sixBitsAt(line, first + 1);
            out.appendChar(static_cast<std::uint8_t>(twelveBits >> (4 - i % 3 * 2)));
        }
    }
}

/// Removes the lines of `text` through the first that starts with "begin " in any case, and gives the last of them.
std::string findBeginLine(std::string_view& text) {
    std::string line;
    while (!text.empty() && !ascii::startsWithNoCase(line, kBegin))
        line = getLine(text);
    return line;
}

/// Appends the bytes of the first block and gives its name.
std::optional<std::string> decodeFirstBlock(std::string_view text, DataBuffer& out) {
    const std::string line = findBeginLine(text);
    if (!startsWithBeginLine(line))
        return std::nullopt;
    decodeDataLines(text, out);
    return fileNameOf(line);
}

/// `text` from its first well-formed begin line on; empty when there is none.
std::string_view fromNextBeginLine(std::string_view text) {
    std::size_t at = text.find(kBegin);
    while (at != npos && !startsWithBeginLine(text.substr(at)))
        at = text.find(kBegin, at + 1);
    return text.substr(std::min(at, text.size()));
}

void encodeLine(ByteView bytes, StringBuffer& out) {
    const auto byteAt = [&](std::size_t index) -> std::size_t { return index < bytes.size() ? bytes[index] : 0; };
    out.appendChar(characterFor(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t group = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
        for (const int shift : {18, 12, 6, 0})
            out.appendChar(characterFor(group >> shift));
    }
    out.appendChar('\n');
}

} // namespace

bool Uu::decodeText(const char* text, DataBuffer& out) {
    const std::optional<std::string> name = decodeFirstBlock(viewOf(text), out);
    m_fileName = name.value_or("");
    return name.has_value();
}

bool Uu::decode(const StringBuffer& text, DataBuffer& out) {
    return decodeText(text.getString(), out);
}

bool Uu::decodeBlockAt(const char* position, DataBuffer& out, StringBuffer& name) {
    out.clear();
    Uu decoder;
    const bool decoded = decoder.decodeText(position, out);
    name.setString(decoder.getFileName());
    return decoded;
}

std::size_t Uu::decodeAll(const StringBuffer& text, ExtPtrArray<DataBuffer>& data, ExtPtrArray<StringBuffer>& names) {
    std::size_t count = 0;
    for (std::string_view block = fromNextBeginLine(text.text()); !block.empty(); ++count) {
        names.emplace(fileNameOf(getLine(block)));
        const std::string_view next = fromNextBeginLine(block);
        decodeDataLines(block.substr(0, block.size() - next.size()), data.emplace());
        block = next;
    }
    return count;
}

std::size_t Uu::countBegins(const char* text, std::vector<const char*>& positions) {
    const std::string_view view = viewOf(text);
    const std::size_t sizeBefore = positions.size();
    for (std::size_t at = view.find(kBegin); at != npos; at = view.find(kBegin, at + 1))
        positions.push_back(text + at);
    return positions.size() - sizeBefore;
}

void Uu::encodeLines(const DataBuffer& data, StringBuffer& out) {
    for (std::size_t at = 0; at < data.getSize(); at += kBytesPerLine)
        encodeLine(data.view().subspan(at, std::min(kBytesPerLine, data.getSize() - at)), out);
}

} // namespace Zandrel
