#include "xml/html/TagCleaner.h"

#include "base/StringBuffer.h"
#include "xml/html/HtmlScanning.h"

namespace Zandrel {
namespace {

using namespace html;

constexpr int kMaxValues = 101;

template <char... Stops>
std::string_view takeWord(std::string_view& text) {
    return takeWhile(text, [](char c) { return !ascii::isWhitespace(c) && ((c != Stops) && ...); });
}

} // namespace

TagCleaner::Exit TagCleaner::clean() {
    m_out.clear();
    if (!skipPast(m_rest, "<"))
        return Exit::NoTag;
    m_out.appendChar('<');
    skipWhitespace(m_rest);
    m_out.append(takeWord(m_rest));
    if (copyTagEnd())
        return Exit::AfterName;
    const Exit exit = copyAttributes();
    if (exit != Exit::AfterBareAttribute)
        joinLines();
    return exit;
}

TagCleaner::Exit TagCleaner::copyAttributes() {
    for (int values = 0; values < kMaxValues;) {
        takeWhile(m_rest, isQuote);
        const std::string_view name = takeWord<'>', '='>(m_rest);
        skipWhitespace(m_rest);
        if (name.empty() && m_rest.empty()) {
            supplyTagEnd();
            return Exit::EndOfText;
        }
        m_out.appendChar(' ');
        m_out.append(name);
        if (copyTagEnd())
            return Exit::AfterBareAttribute;
        if (!m_rest.starts_with('='))
            continue;
        m_out.append(take(m_rest, 1));
        copyValue();
        if (copyTagEnd())
            return Exit::AfterValue;
        ++values;
    }
    return Exit::TooManyValues;
}

/// Tags that a script writes have a backslash before each quote.
void TagCleaner::copyValue() {
    skipWhitespace(m_rest);
    if (m_rest.starts_with("\\\"") || m_rest.starts_with("\\'"))
        m_rest.remove_prefix(1);

    char quote = m_rest.empty() ? '\0' : m_rest.front();
    std::string_view value;
    if (isQuote(quote)) {
        m_rest.remove_prefix(1);
        value = take(m_rest, m_rest.find(quote));
    } else {
        value = takeWhile(m_rest, [](char c) { return c != ' ' && c != '>' && c != '\r' && c != '\n'; });
        quote = value.find('"') == npos ? '"' : '\'';
        skipWhitespace(m_rest);
    }
    if (m_rest.starts_with(quote))
        m_rest.remove_prefix(1);
    if (value.ends_with('\\'))
        value.remove_suffix(1);

    m_out.appendChar(quote);
    m_out.append(value);
    m_out.appendChar(quote);
}

bool TagCleaner::copyTagEnd() {
    skipWhitespace(m_rest);
    if (!m_rest.starts_with('>'))
        return false;
    m_out.appendChar('>');
    return true;
}

void TagCleaner::supplyTagEnd() {
    while (ascii::isWhitespace(m_out.lastChar()))
        m_out.shorten(1);
    if (m_out.lastChar() != '>')
        m_out.appendChar('>');
}

void TagCleaner::joinLines() {
    if (m_out.view().find('\r') != npos)
        m_out.removeChar('\r');
    if (m_out.view().find('\n') != npos)
        m_out.replaceChar('\n', ' ');
}

} // namespace Zandrel
