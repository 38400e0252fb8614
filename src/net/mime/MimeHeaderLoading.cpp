// MimeHeader: reading header text.

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "charset/CharsetNaming.h"
#include "charset/EncodingConvert.h"
#include "charset/SystemCodePages.h"
#include "charset/UnicodeForms.h"
#include "net/mime/HeaderText.h"
#include "net/mime/MimeHeader.h"

namespace Zandrel {

namespace {

constexpr auto npos = std::string_view::npos;

constexpr std::size_t kUsualFieldCount = 16;
// The space matters: it tells the separator line of a mailbox file from the field "From:".
constexpr std::string_view kMailboxSeparator = "From ";
constexpr int kLatin2 = 28592;

/// Removes the first line from `text`, and gives it without its line end.
std::string_view takeLine(std::string_view& text) {
    std::string_view line = text.substr(0, text.find('\n'));
    // The last line may lack its LF. For "abc" the line and its end would be 4 characters of 3, so
    // the count is capped at what is left.
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    // Takes off every trailing CR, so "abc\r\r\n" gives "abc", and a line of nothing but CRs
    // counts as empty.
    while (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

/// What precedes the first empty line. After a CR LF, a lone CR counts as one.
std::string_view headerPart(std::string_view text) {
    for (std::string_view rest = text; !rest.empty();) {
        // Measured before `takeLine` shortens `rest`, so it ends just ahead of the line under
        // test. For "A: 1\r\n\r\nBody" the result is "A: 1\r\n", with the line end of the last
        // field.
        const std::string_view before = text.substr(0, text.size() - rest.size());
        if ((rest.starts_with('\r') && before.ends_with("\r\n")) || takeLine(rest).empty())
            return before;
    }
    return text;
}

int codePageOfFirstWord(std::string_view text) {
    const std::string_view marker = ascii::findNoCase(text, "?Q?") == npos ? "?B?" : "?Q?";
    const std::size_t word = text.find("=?");
    if (word == npos)
        return codepage::kNone;
    text.remove_prefix(word + 2);
    // For "=?iso-8859-1?Q?abc?=" the text now begins after "=?", the marker is found at 10, and
    // the first 10 characters are the charset name.
    return CharsetNaming::charsetNameToCodePage(std::string(text.substr(0, ascii::findNoCase(text, marker))).c_str());
}

int guessCodePage(std::string_view text) {
    // UTF-8 is tested first because its byte patterns are strict, whereas a single-byte code page
    // accepts nearly anything. After it, the first code page that converts without failure wins,
    // so the order of the list decides.
    if (isValidUtf8(text) || headertext::hasLatin1InUtf8(text))
        return codepage::kUtf8;
    for (const int codePage : {ansiCodePage(), codepage::kLatin1, kLatin2}) {
        if (DataBuffer utf8; EncodingConvert().convert(codePage, codepage::kUtf8, asBytes(text), utf8))
            return codePage;
    }
    return codepage::kNone;
}

int detectCodePage(std::string_view text) {
    // Encoded words take precedence over raw bytes: the charset of the first word then stands for
    // the entire header.
    if (headertext::hasEncodedWords(text))
        return codePageOfFirstWord(text);
    return ascii::is7bit(text) ? codepage::kNone : guessCodePage(text);
}

/// Hands out the fields of a header one by one, each on one line. A field is copied only when it was folded.
class FieldReader {
public:
    /// A continuation before the first field continues nothing, and is passed over.
    FieldReader(std::string_view header, std::size_t maxLines) : m_rest(header), m_maxLines(maxLines) {
        // Reads one line ahead. From here on `m_line` is the first line of the next field, or
        // empty at the end.
        do
            advance();
        while (continuesField());
    }

    // The end of the text and the line limit both show as an empty line. `headerPart` stops at the
    // first empty line, so none occurs between fields.
    bool atEnd() const { return m_line.empty(); }

    /// The result lasts until the next call.
    std::string_view next() {
        // Still valid after `advance`, as it views the header text and not a buffer of the reader.
        const std::string_view first = m_line;
        advance();
        if (!continuesField())
            return first;
        for (m_joined = first; continuesField(); advance())
            headertext::appendContinuation(m_joined, m_line);
        return m_joined;
    }

private:
    // The test for the end must come first, since an empty view has no front character.
    bool continuesField() const { return !atEnd() && ascii::isBlank(m_line.front()); }

    void advance() {
        do {
            // Separator and continuation lines count towards the limit too. With a limit of 2, the
            // third call gives an empty line, which also ends the loop.
            m_line = m_lineCount++ < m_maxLines ? takeLine(m_rest) : "";
        } while (m_line.starts_with(kMailboxSeparator));
    }

    std::string_view m_rest;
    std::string_view m_line;
    std::string m_joined;
    std::size_t m_maxLines;
    std::size_t m_lineCount = 0;
};

} // namespace

void MimeHeader::loadMimeHeaderText(std::string_view text, std::size_t maxLines) {
    // The old fields are destroyed before `text` is read, so it must not be a view into this
    // header.
    clear();
    const std::string_view header = headerPart(text.substr(0, text.find('\0')));
    m_codePage = detectCodePage(header);
    m_fields.reserve(kUsualFieldCount);

    DataBuffer utf8;
    for (FieldReader fields(header, maxLines); !fields.atEnd();) {
        std::string_view field = fields.next();
        if (!ascii::is7bit(field)) {
            utf8.clear();
            // Reached with no code page when the guess failed or the encoded word named an unknown
            // charset. The system's code page is used for the field, but `m_codePage` stays as it
            // was.
            const int codePage = m_codePage == codepage::kNone ? ansiCodePage() : m_codePage;
            EncodingConvert().convert(codePage, codepage::kUtf8, asBytes(field), utf8);
            // `field` now views `utf8`, which must keep its content until `loadField` has run.
            field = utf8.text().substr(0, utf8.text().find('\0'));
        }
        loadField(field);
    }
}

void MimeHeader::loadField(std::string_view text) {
    MimeField field;
    if (!field.loadFromLine(text))
        return;
    if (ascii::equalsNoCase(field.name(), "content-type")) {
        // The earlier field goes before the new value is tested, so an empty Content-Type that
        // comes later leaves the header with none at all.
        removeField("content-type");
        if (field.value().empty())
            return;
    }
    m_fields.push_back(std::move(field));
}

} // namespace Zandrel
