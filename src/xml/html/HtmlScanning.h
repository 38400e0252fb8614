#pragma once

#include "base/Ascii.h"

#include <string_view>

/// The searches that the page helpers and the tree builder share.
namespace Zandrel::html {

constexpr std::size_t npos = std::string_view::npos;

constexpr bool isQuote(char c) {
    return c == '"' || c == '\'';
}

/// What precedes the first of `stops`, or all of `text`.
constexpr std::string_view before(std::string_view text, std::string_view stops) {
    return text.substr(0, text.find_first_of(stops));
}

/// Removes the first `size` bytes, or all that are left, and gives them.
constexpr std::string_view take(std::string_view& text, std::size_t size) {
    const std::string_view taken = text.substr(0, size);
    text.remove_prefix(taken.size());
    return taken;
}

template <typename Test>
constexpr std::string_view takeWhile(std::string_view& text, Test test) {
    return take(text, static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), test) - text.begin()));
}

constexpr void skipWhitespace(std::string_view& text) {
    takeWhile(text, [](char c) { return ascii::isWhitespace(c); });
}

/// Moves to the next `mark`, ignoring case. False, with `text` unchanged, when there is none.
constexpr bool skipTo(std::string_view& text, std::string_view mark) {
    const std::size_t at = ascii::findNoCase(text, mark);
    if (at != npos)
        text.remove_prefix(at);
    return at != npos;
}

constexpr bool skipPast(std::string_view& text, std::string_view mark) {
    if (!skipTo(text, mark))
        return false;
    text.remove_prefix(mark.size());
    return true;
}

/// The white space of HTML, which takes the form feed too.
constexpr bool isHtmlSpace(char c) {
    return ascii::isWhitespace(c) || c == '\f';
}

constexpr std::string_view kCommentStart = "<!--";
constexpr std::string_view kCommentEnd = "-->";
constexpr std::string_view kCommentBangEnd = "--!>";

/// Whether the `<` at the start of `text` opens markup: a tag before an ASCII letter, an end tag or a bogus comment
/// after `/`, a comment, doctype or the like after `!` or `?`. Any other `<`, as in `a < b` or `x <3`, is text.
constexpr bool opensMarkup(std::string_view text) {
    if (text.size() < 2 || text.front() != '<')
        return false;
    const char next = text[1];
    return ascii::isLetter(next) || next == '!' || next == '?' || (next == '/' && text.size() > 2);
}

/// The position of the first `<` that opens markup, or `npos`.
constexpr std::size_t findMarkup(std::string_view text) {
    for (std::size_t at = text.find('<'); at != npos; at = text.find('<', at + 1)) {
        if (opensMarkup(text.substr(at)))
            return at;
    }
    return npos;
}

/// Whether `text` begins with `name`, ignoring case, and the name ends there as a tag's name ends before its
/// attributes, its `/` or its `>`.
constexpr bool startsWithTagName(std::string_view text, std::string_view name) {
    return ascii::startsWithNoCase(text, name) && text.size() > name.size() &&
           (isHtmlSpace(text[name.size()]) || text[name.size()] == '/' || text[name.size()] == '>');
}

/// The position of the end tag that ends the script whose code begins `text`, or `npos`. Browsers read the code
/// as old pages hide it: after a `<!--` a `<script>` no longer starts code of its own, but its `</script>` ends only
/// that inner script, up to the `-->` that closes what the `<!--` opened. So a script that writes a script ends at
/// its own end tag, not at the first `</script>`.
constexpr std::size_t findScriptEnd(std::string_view text) {
    enum class Code { Plain, Hidden, HiddenInner };
    Code code = Code::Plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view rest = text.substr(at);
        if (rest.front() == '-') {
            if (code != Code::Plain && rest.starts_with(kCommentEnd)) {
                code = Code::Plain;
                at += kCommentEnd.size() - 1;
            }
        } else if (rest.front() == '<') {
            if (startsWithTagName(rest, "</script")) {
                if (code != Code::HiddenInner)
                    return at;
                code = Code::Hidden;
            } else if (code == Code::Plain && rest.starts_with(kCommentStart)) {
                code = Code::Hidden;
                at += 1; // its dashes may close it at once, as in `<!-->`
            } else if (code == Code::Hidden && startsWithTagName(rest, "<script")) {
                code = Code::HiddenInner;
            }
        }
    }
    return npos;
}

/// The mark that ends a comment, and where it stands; `at` is `npos` when the comment has no end.
struct CommentEnd {
    std::size_t at = npos;
    std::string_view mark;
};

/// Where the comment whose "<!--" is at `open` ends, as browsers end it: at the first "-->" after its "<!", so that
/// "<!-->" is a whole one, or at a "--!>" that comes before that. `find(mark, from, before)` gives the first `mark` at
/// or after `from` that ends by `before`, else `npos`, so that each caller searches its text as suits it.
template <typename Find>
constexpr CommentEnd findCommentEnd(std::size_t open, Find&& find) {
    const std::size_t end = find(kCommentEnd, open + 2, npos);
    const std::size_t bangEnd = find(kCommentBangEnd, open + kCommentStart.size(), end);
    if (bangEnd != npos)
        return {bangEnd, kCommentBangEnd};
    return {end, kCommentEnd};
}

/// As `findCommentEnd`, searching all of `text`.
constexpr CommentEnd findCommentEnd(std::string_view text, std::size_t open) {
    return findCommentEnd(open, [text](std::string_view mark, std::size_t from, std::size_t before) {
        return text.substr(0, before).find(mark, from);
    });
}

/// Finds a mark again and again in one text, from positions that never move back, looking at each byte about once.
class MarkSearch {
public:
    constexpr MarkSearch(std::string_view text, std::string_view mark) : m_text(text), m_mark(mark) {}

    /// The position of the first mark at or after `from`, or `npos`. `from` is no less than at the last call.
    constexpr std::size_t next(std::size_t from) {
        if (!m_searched || (m_found != npos && m_found < from)) {
            m_found = m_text.find(m_mark, from);
            m_searched = true;
        }
        return m_found;
    }

private:
    std::string_view m_text;
    std::string_view m_mark;
    std::size_t m_found = 0;
    bool m_searched = false;
};

/// The parts of a tag, as a browser reads them to find its end.
enum class TagPart { TagName, BeforeName, Name, BeforeValue, BareValue };

/// The part of a tag that the byte `c`, after `part`, belongs to: for every byte but `>` and the quote that opens a
/// value.
constexpr TagPart nextTagPart(TagPart part, char c) {
    switch (part) {
    case TagPart::TagName: return isHtmlSpace(c) || c == '/' ? TagPart::BeforeName : part;
    case TagPart::BeforeName: // an `=` that begins a name is part of it
        return isHtmlSpace(c) || c == '/' ? part : TagPart::Name;
    case TagPart::Name: return c == '=' ? TagPart::BeforeValue : c == '/' ? TagPart::BeforeName : part;
    case TagPart::BeforeValue: return isHtmlSpace(c) ? part : TagPart::BareValue;
    case TagPart::BareValue: return isHtmlSpace(c) ? TagPart::BeforeName : part;
    }
    return part;
}

/// The position of the `>` that ends the tag at the start of `text`, or `npos`. Tags are read as browsers read them:
/// a quote opens a value only where the value begins, straight after its `=` and any white space. Anywhere else it is
/// part of a name or of a bare value, so that a stray quote, or a doubled one, hides no `>` and no text behind it.
constexpr std::size_t findTagEnd(std::string_view text) {
    TagPart part = TagPart::TagName;
    for (std::size_t at = 1; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '>')
            return at;
        if (part == TagPart::BeforeValue && isQuote(c)) {
            at = text.find(c, at + 1);
            if (at == npos)
                return npos;
            part = TagPart::BeforeName;
        } else {
            part = nextTagPart(part, c);
        }
    }
    return npos;
}

/// Moves past the next tag that begins with `start`, ignoring case, and gives it with its `>`.
/// A tag without one runs to the end of the text. Empty when there are no more.
constexpr std::string_view takeNextTag(std::string_view& text, std::string_view start) {
    if (!skipTo(text, start))
        return {};
    const std::size_t end = findTagEnd(text);
    return take(text, end == npos ? npos : end + 1);
}

} // namespace Zandrel::html
