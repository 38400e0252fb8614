#include "net/mime/FieldEncoder.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "charset/ContentCoding.h"
#include "charset/EncodingConvert.h"
#include "net/mime/HeaderText.h"

#include <optional>

namespace Zandrel {

namespace {

using namespace std::string_view_literals;
using headertext::kFold;

constexpr auto npos = std::string_view::npos;

constexpr std::size_t kFoldColumn = 21;        ///< from here on, plain text is folded after a separator
constexpr std::size_t kLongAddressList = 60;   ///< above this, commas between addresses are separators too
constexpr std::size_t kLongPlainLine = 66;     ///< below this, the plain parts of an encoded value are not folded
constexpr std::size_t kLongFirstLine = 35;     ///< from here on, the parameters start on a line of their own
constexpr std::size_t kLongParameterLine = 65; ///< a parameter that would reach this starts a new line
constexpr std::size_t kLongDisplayName = 40;   ///< above this, the address starts a new line

constexpr int kThai = 874;
constexpr int kJohab = 1361;
constexpr int kLastIso2022 = 50230;
constexpr int kFirstMultiByte = 50001;

constexpr int kPagesForBWords[] = {
    codepage::kShiftJis, codepage::kGbk,     codepage::kUnifiedHangul, codepage::kBig5,          kThai, kJohab,
    codepage::kUtf16Le,  codepage::kUtf16Be, codepage::kIsoArabic,     codepage::kWindowsArabic,
};

bool usesBWords(int codePage) {
    return (codePage >= kFirstMultiByte && codePage < codepage::kUtf7) ||
           std::ranges::find(kPagesForBWords, codePage) != std::end(kPagesForBWords);
}

bool isIso2022(int codePage) {
    return codePage >= codepage::kIso2022Jp && codePage <= kLastIso2022;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != npos;
}

/// Nothing when the page cannot hold the text, or spells it with bytes that would end the field.
std::optional<DataBuffer> converted(std::string_view utf8, int codePage) {
    DataBuffer bytes;
    if (codePage == codepage::kUtf16Le || codePage == codepage::kUtf16Be ||
        !EncodingConvert().convert(codepage::kUtf8, codePage, asBytes(utf8), bytes) ||
        bytes.text().find_first_of("\r\n\0"sv) != npos)
        return std::nullopt;
    return bytes;
}

/// Moves `line` to the end of `out`, as a line of its own.
void flush(StringBuffer& line, StringBuffer& out) {
    if (line.empty())
        return;
    if (!out.empty())
        out.append(kFold);
    out.appendSb(line);
    line.clear();
}

/// Removes what precedes the first semicolon outside quotes from `text`, and gives it without its quotes.
std::string_view takeParamValue(std::string_view& text) {
    std::size_t end = 0;
    for (bool quoted = false; end < text.size() && (quoted || text[end] != ';'); ++end)
        quoted ^= text[end] == '"';
    std::string_view value = ascii::trim(text.substr(0, end));
    text.remove_prefix(end);
    if (value.starts_with('"'))
        value.remove_prefix(1);
    if (value.ends_with('"'))
        value.remove_suffix(1);
    return value;
}

struct Mailbox {
    std::string_view displayName;
    std::string_view address; ///< with the blank before it and the separators after it
};

std::optional<Mailbox> bracketedMailbox(std::string_view text, std::size_t open) {
    const std::size_t close = text.find('>', open);
    if (close == npos || !contains(text.substr(open, close - open), "@"))
        return std::nullopt;
    const std::size_t start = open > 0 && text[open - 1] == ' ' ? open - 1 : open;
    const std::size_t end = text.find_first_not_of(" ,", close + 1);
    return Mailbox{text.substr(0, start), text.substr(start, end - start)};
}

std::optional<Mailbox> firstMailbox(std::string_view text) {
    bool seenAtSign = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '<')
            return bracketedMailbox(text, at);
        if (text[at] == ',' && seenAtSign)
            return Mailbox{{}, text.substr(0, at + 1)};
        seenAtSign |= text[at] == '@';
    }
    return std::nullopt;
}

/// How far the bytes reach that are not 7-bit.
std::size_t endOf8bit(std::string_view bytes) {
    const auto last = std::find_if(bytes.rbegin(), bytes.rend(), [](unsigned char byte) { return byte >= 0x80; });
    return static_cast<std::size_t>(bytes.rend() - last);
}

/// How far one may advance in an address list and still have a bracket and an inner blank ahead.
std::size_t endOfDisplayNames(std::string_view bytes) {
    const std::string_view beforeLastBlank = bytes.substr(0, ascii::trimRight(bytes).rfind(' ') + 1);
    return std::min(bytes.rfind('<') + 1, ascii::trimRight(beforeLastBlank).size());
}

} // namespace

void FieldEncoder::encodeValue(std::string_view value, const Charset& charset, StringBuffer& out) {
    const int codePage = charset.getCodePage();
    const bool isPlain = ascii::is7bit(value);
    m_useBWords = usesBWords(codePage);
    if (!m_useBWords && (isPlain || codePage == codepage::kUsAscii))
        return appendFolded(value, out);
    // Converting would put the page's designation in front.
    if (isPlain && codePage == codepage::kIso2022Kr)
        return out.append(value);

    const std::optional<DataBuffer> bytes = converted(value, codePage);
    if (bytes)
        m_wordCharset = charset;
    else
        m_wordCharset.setByCodePage(codepage::kUtf8);
    encodeParamValue(bytes ? bytes->text() : value, out);
}

void FieldEncoder::encodeParamValue(std::string_view bytes, StringBuffer& out) const {
    // Between escape sequences a semicolon is half a character.
    const bool isShifted = isIso2022(m_wordCharset.getCodePage()) && (contains(bytes, "(B") || contains(bytes, "$)"));
    const std::size_t semicolon = isShifted ? npos : bytes.find(';');
    encodeAddressValue(bytes.substr(0, semicolon), out);
    if (semicolon == npos)
        return;
    out.appendChar(';');
    StringBuffer line(out.getSize() < kLongFirstLine ? out.detachBuffer() : std::string());
    encodeParams(bytes.substr(semicolon + 1), line, out);
    flush(line, out);
}

void FieldEncoder::encodeParams(std::string_view bytes, StringBuffer& line, StringBuffer& out) const {
    while (!bytes.empty()) {
        const StringBuffer param = takeParam(bytes);
        if (line.getSize() + param.getSize() >= kLongParameterLine)
            flush(line, out);
        line.appendSb(param);
    }
}

/// Removes the first parameter and its semicolon from `bytes`, and gives them with the value encoded and quoted.
StringBuffer FieldEncoder::takeParam(std::string_view& bytes) const {
    const std::size_t delimiter = bytes.find_first_of("=;");
    StringBuffer param(bytes.substr(0, delimiter == npos ? npos : delimiter + 1));
    bytes.remove_prefix(param.getSize());
    if (param.lastChar() != '=')
        return param;

    param.appendChar('"');
    encodeAddressValue(takeParamValue(bytes), param);
    param.appendChar('"');
    if (!bytes.empty()) {
        param.appendChar(';');
        bytes.remove_prefix(1);
    }
    return param;
}

void FieldEncoder::encodeAddressValue(std::string_view bytes, StringBuffer& out) const {
    if (isField("received") || isField("content-location") || isField("content-transfer-encoding"))
        return out.append(bytes);

    // These pages spell all text in 7 bits, so the bytes cannot tell whether they need words.
    const int codePage = m_wordCharset.getCodePage();
    const bool looksPlain = codePage == codepage::kUtf7 || isIso2022(codePage);
    std::size_t plainFrom = endOf8bit(bytes);
    if (isField("subject"))
        return looksPlain || plainFrom > 0 ? encodeWords(bytes, out) : appendPlain(bytes, out);
    if (looksPlain && headertext::isAddressField(m_fieldName))
        plainFrom = std::max(plainFrom, endOfDisplayNames(bytes));

    std::size_t done = 0;
    while (done < plainFrom)
        done += encodeFirstAddress(bytes.substr(done), out);
    appendPlain(bytes.substr(done), out);
}

/// Gives the number of bytes that it has dealt with: all of them when they hold no address.
std::size_t FieldEncoder::encodeFirstAddress(std::string_view bytes, StringBuffer& out) const {
    const std::optional<Mailbox> mailbox = firstMailbox(bytes);
    if (!mailbox) {
        encodeWords(bytes, out);
        return bytes.size();
    }
    const std::string_view name = mailbox->displayName;
    const bool isQuoted = name.size() > 2 && name.starts_with('"') && name.ends_with('"');
    const std::size_t sizeBefore = out.getSize();
    encodeWords(isQuoted ? name.substr(1, name.size() - 2) : name, out);
    if (out.getSize() - sizeBefore > kLongDisplayName)
        out.append(kFold);
    out.append(mailbox->address);
    return name.size() + mailbox->address.size();
}

void FieldEncoder::encodeWords(std::string_view bytes, StringBuffer& out) const {
    const auto encode = m_useBWords ? ContentCoding::encodeBWordsFolded : ContentCoding::encodeQWordsFolded;
    encode(asBytes(bytes), m_wordCharset.getName(), out);
}

void FieldEncoder::appendPlain(std::string_view bytes, StringBuffer& out) const {
    if (out.getSize() + bytes.size() < kLongPlainLine)
        out.append(bytes);
    else
        appendFolded(bytes, out);
}

/// The blank after a separator stays behind the TAB of the fold, so that unfolding gives the text back.
void FieldEncoder::appendFolded(std::string_view bytes, StringBuffer& out) const {
    const bool isAddressList = bytes.size() > kLongAddressList && contains(bytes, "@") && contains(bytes, ",");
    if (m_neverFold || !(isAddressList || contains(bytes, ";")))
        return out.append(bytes);

    std::size_t column = out.getSize();
    bool quoted = false;
    for (const char c : bytes) {
        out.appendChar(c);
        ++column;
        quoted ^= c == '"';
        if (!quoted && column >= kFoldColumn && (c == ';' || (c == ',' && isAddressList))) {
            out.append(kFold);
            column = 0;
        }
    }
}

bool FieldEncoder::isField(std::string_view name) const {
    return ascii::equalsNoCase(m_fieldName, name);
}

} // namespace Zandrel
