#include "foundation/ParseEngine.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "foundation/XString.h"

namespace Zandrel {

namespace {

constexpr auto npos = std::string_view::npos;

enum class AfterClosingQuote { QuoteOpens, QuoteIsPlain };

/// The position of the first `wanted` outside quotes or, failing that, of the first one at all.
std::size_t findOutsideQuotes(std::string_view text, char wanted, AfterClosingQuote rule) {
    char openQuote = '\0';
    bool justClosed = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (openQuote) {
            justClosed = c == openQuote;
            if (justClosed)
                openQuote = '\0';
        } else if (c == wanted) {
            return at;
        } else if (c != '"' && c != '\'') {
            justClosed = false;
        } else if (!justClosed || rule == AfterClosingQuote::QuoteOpens) {
            openQuote = c;
        }
    }
    return text.find(wanted);
}

std::size_t lengthBeforeAnyOf(std::string_view text, std::string_view set) {
    return set.empty() ? 0 : text.find_first_of(set);
}

} // namespace

ParseEngine::ParseEngine(const DataBuffer& text) {
    appendN(text.text());
}

ParseEngine::ParseEngine(const char* text) {
    append(text);
}

ParseEngine::ParseEngine(const char* path, bool& ok, LogBase& log) {
    StringBuffer content;
    ok = content.loadFromFile(XString::fromUtf8(path), log);
    m_text = content.detachBuffer();
    findEnd(0);
}

void ParseEngine::setString(const char* text) {
    *this = ParseEngine(text);
}

void ParseEngine::append(const char* text) {
    appendN(viewOf(text));
}

void ParseEngine::appendN(std::string_view text) {
    m_text += text;
    findEnd(m_end);
}

void ParseEngine::removeCharAhead(char c) {
    const auto ahead = m_text.begin() + static_cast<std::ptrdiff_t>(m_position);
    m_text.erase(std::remove(ahead, m_text.end(), c), m_text.end());
    findEnd(m_position);
}

void ParseEngine::skipChars(const char* set) {
    advance(rest().find_first_not_of(viewOf(set)));
}

void ParseEngine::skipChar(char c) {
    advance(rest().find_first_not_of(c));
}

void ParseEngine::skipAnyOf4(char c1, char c2, char c3, char c4) {
    advance(rest().find_first_not_of(std::string{c1, c2, c3, c4}));
}

void ParseEngine::seekAnyOf(const char* set) {
    advance(lengthBeforeAnyOf(rest(), viewOf(set)));
}

void ParseEngine::seekChar(char c) {
    advance(rest().find(c));
}

bool ParseEngine::seekCharBefore(char wanted, char barrier) {
    advance(rest().find_first_of(std::string{wanted, barrier}));
    return !rest().starts_with(barrier);
}

bool ParseEngine::lookAheadFor(char c, const char* stopSet) const {
    const std::string_view stops = viewOf(stopSet);
    for (const char next : rest()) {
        if (stops.find(next) != npos)
            return false;
        if (next == c)
            return true;
    }
    return false;
}

bool ParseEngine::seekNoCase(const char* pattern) {
    const std::size_t match = viewOf(pattern).empty() ? npos : ascii::findNoCase(rest(), pattern);
    if (match == npos)
        return false;
    advance(match);
    return true;
}

bool ParseEngine::seekPastNoCase(const char* pattern) {
    if (!seekNoCase(pattern))
        return false;
    advance(viewOf(pattern).size());
    return true;
}

bool ParseEngine::captureThroughNoCase(const char* pattern, StringBuffer& out) {
    const std::string_view before = rest();
    const bool found = seekPastNoCase(pattern);
    out.append(before.substr(0, before.size() - rest().size()));
    return found;
}

bool ParseEngine::seekPast(const char* pattern) {
    const std::size_t match = pattern ? rest().find(pattern) : npos;
    if (match == npos)
        return false;
    advance(match + viewOf(pattern).size());
    return true;
}

void ParseEngine::takeChar(StringBuffer& out) {
    out.append(advance(1));
}

void ParseEngine::captureToChar(char c, StringBuffer& out) {
    out.append(advance(rest().find(c)));
}

void ParseEngine::captureToAnyOf(const char* set, StringBuffer& out) {
    out.append(advance(lengthBeforeAnyOf(rest(), viewOf(set))));
}

void ParseEngine::captureToAnyOf7(const char* stops, StringBuffer& out) {
    out.append(advance(rest().find_first_of(stops, 0, 7)));
}

void ParseEngine::captureToAnyOf5(const char* stops, StringBuffer& out) {
    out.append(advance(rest().find_first_of(stops, 0, 5)));
}

void ParseEngine::captureToAnyOf4(const char* stops, StringBuffer& out) {
    out.append(advance(rest().find_first_of(stops, 0, 4)));
}

void ParseEngine::captureToAnyOf2(const char* stops, StringBuffer& out) {
    out.append(advance(rest().find_first_of(stops, 0, 2)));
}

void ParseEngine::captureToCharOutsideQuotes(char c, StringBuffer& out) {
    out.append(advance(findOutsideQuotes(rest(), c, AfterClosingQuote::QuoteOpens)));
}

void ParseEngine::captureToCharOutsideQuotes2(char c, StringBuffer& out) {
    out.append(advance(findOutsideQuotes(rest(), c, AfterClosingQuote::QuoteIsPlain)));
}

std::unique_ptr<StringBuffer> ParseEngine::captureWhileInSet(const char* set) {
    if (viewOf(set).empty())
        return nullptr;
    return std::make_unique<StringBuffer>(advance(rest().find_first_not_of(set)));
}

bool ParseEngine::captureBalanced(char open, char close, int depth, StringBuffer& out) {
    const std::string_view text = rest();
    std::int64_t level = depth;
    std::size_t length = 0;
    for (; level != 0 && length < text.size(); ++length) {
        if (text[length] == close)
            --level;
        else if (text[length] == open)
            ++level;
    }
    out.append(advance(length));
    return level == 0;
}

std::string_view ParseEngine::advance(std::size_t count) {
    const std::string_view passed = rest().substr(0, count);
    m_position += passed.size();
    return passed;
}

void ParseEngine::findEnd(std::size_t from) {
    m_end = std::min(m_text.find('\0', from), m_text.size());
}

} // namespace Zandrel
