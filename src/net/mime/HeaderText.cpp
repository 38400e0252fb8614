/*
 * Joins folded header lines, decodes their encoded words and tests header text for a few marks,
 * with no state kept between calls. Unfolding finds the line ends that a blank or a TAB follows
 * and leaves each join to the continuation rule. That rule looks for the marks of encoded words,
 * so text has to be unfolded before it is decoded.
 */
#include "net/mime/HeaderText.h"

#include "base/Ascii.h"
#include "base/StringBuffer.h"
#include "charset/ContentCoding.h"

namespace Zandrel::headertext {

namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view kLineEnd = "\r\n";

/// The position of the first CR LF from `from` on that a blank or a TAB follows.
std::size_t findFold(std::string_view text, std::size_t from) {
    for (std::size_t at = text.find(kLineEnd, from); at != npos; at = text.find(kLineEnd, at + 1)) {
        if (const std::size_t next = at + kLineEnd.size(); next < text.size() && ascii::isBlank(text[next]))
            return at;
    }
    return npos;
}

} // namespace

bool hasEncodedWords(std::string_view text) {
    // A marker needs two more characters, so the search can end at the first question mark too
    // near the end.
    for (std::size_t at = text.find('?'); at != npos && at + 2 < text.size(); at = text.find('?', at + 1)) {
        const char kind = ascii::toUpper(text[at + 1]);
        if ((kind == 'B' || kind == 'Q') && text[at + 2] == '?')
            return true;
    }
    return false;
}

std::string decodedWords(std::string_view text) {
    if (!hasEncodedWords(text))
        return std::string(text);
    StringBuffer decoded(text);
    ContentCoding::decodeWordsToUtf8(decoded);
    return std::string(decoded.text());
}

bool hasLatin1InUtf8(std::string_view text) {
    const auto isPair = [](unsigned char lead, unsigned char next) {
        return (lead == 0xC2 || lead == 0xC3) && next >= 0x80;
    };
    return std::ranges::adjacent_find(text, isPair) != text.end();
}

bool isAddressField(std::string_view name) {
    return ascii::equalsNoCase(name, "to") || ascii::equalsNoCase(name, "cc") || ascii::equalsNoCase(name, "from");
}

void appendContinuation(std::string& field, std::string_view line) {
    const std::string_view content = ascii::trimLeft(line, ascii::kBlanks);
    if (content.starts_with("=?")) {
        // The white space goes only when words stand on both sides: "?=" and then " =?" join to
        // "?==?", but "a" and then " =?" keep the blank.
        if (const std::string_view before = ascii::trimRight(field, ascii::kBlanks); before.ends_with("?=")) {
            field.resize(before.size());
            line = content;
        }
    }
    field += line.starts_with('\t') ? line.substr(1) : line;
}

void unfold(std::string& text) {
    std::size_t fold = findFold(text, 0);
    if (fold == npos)
        return;
    std::string joined = text.substr(0, fold);
    while (fold != npos) {
        const std::size_t start = fold + kLineEnd.size();
        fold = findFold(text, start);
        // After the last fold `fold` is npos, and the count, larger than what is left, takes the
        // rest of the text.
        appendContinuation(joined, std::string_view(text).substr(start, fold - start));
    }
    text = std::move(joined);
}

void blankLineBreaks(std::string& text) {
    for (const char lineBreak : kLineEnd) {
        // CR LF turns into two blanks, so the length stays the same.
        for (std::size_t at = text.find(lineBreak); at != npos; at = text.find(lineBreak, at))
            text[at] = ' ';
    }
}

} // namespace Zandrel::headertext
