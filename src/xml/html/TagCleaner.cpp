#include "xml/html/TagCleaner.h"

#include "base/StringBuffer.h"
#include "xml/html/HtmlScanning.h"

#include <algorithm>
#include <span>

namespace Zandrel {
namespace {

using namespace html;

constexpr int kMaxValues = 101;
constexpr std::string_view kBytesOfNoName = "\"'<";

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

/// A quote or a `<` in a name belongs to it, as browsers read it. Such a name is no XML name, and its attribute is left
/// out whole, rather than read as another name with its bytes deleted, and so is a repeat that is not kept.
TagCleaner::Exit TagCleaner::copyAttributes() {
    for (int values = 0; values < kMaxValues;) {
        const std::string_view name = takeWord<'>', '='>(m_rest);
        skipWhitespace(m_rest);
        if (name.empty() && m_rest.empty()) {
            supplyTagEnd();
            return Exit::EndOfText;
        }
        const bool isKept =
            name.find_first_of(kBytesOfNoName) == npos && (m_repeats == Repeats::Kept || m_names.add(name));
        // A slash that an attribute left out follows must not come to stand before the `>`, where it would make the
        // element empty.
        if (isKept || m_out.lastChar() == '/')
            m_out.appendChar(' ');
        if (isKept)
            m_out.append(name);
        if (copyTagEnd())
            return Exit::AfterBareAttribute;
        if (!m_rest.starts_with('='))
            continue;
        m_rest.remove_prefix(1);
        const Value value = takeValue();
        if (isKept)
            copyValue(value);
        if (copyTagEnd())
            return Exit::AfterValue;
        ++values;
    }
    return Exit::TooManyValues;
}

/// Tags that a script writes have a backslash before each quote.
TagCleaner::Value TagCleaner::takeValue() {
    skipWhitespace(m_rest);
    if (m_rest.starts_with("\\\"") || m_rest.starts_with("\\'"))
        m_rest.remove_prefix(1);

    Value value{.quote = m_rest.empty() ? '\0' : m_rest.front()};
    if (isQuote(value.quote)) {
        m_rest.remove_prefix(1);
        value.text = take(m_rest, m_rest.find(value.quote));
    } else {
        value.text = takeWhile(m_rest, [](char c) { return c != ' ' && c != '>' && c != '\r' && c != '\n'; });
        value.quote = value.text.find('"') == npos ? '"' : '\'';
        skipWhitespace(m_rest);
    }
    if (m_rest.starts_with(value.quote))
        m_rest.remove_prefix(1);
    if (value.text.ends_with('\\'))
        value.text.remove_suffix(1);
    return value;
}

void TagCleaner::copyValue(const Value& value) {
    m_out.appendChar('=');
    m_out.appendChar(value.quote);
    m_out.append(value.text);
    m_out.appendChar(value.quote);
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

bool TagCleaner::AttributeNames::add(std::string_view name) {
    const auto listed = std::span(m_listed).first(m_listedCount);
    if (std::ranges::any_of(listed, [&](std::string_view each) { return ascii::equalsNoCase(each, name); }))
        return false;
    if (m_listedCount < kListed) {
        m_listed[m_listedCount++] = name;
        return true;
    }
    return m_more.insert(ascii::lowerCased(name)).second;
}

void TagCleaner::joinLines() {
    if (m_out.view().find('\r') != npos)
        m_out.removeChar('\r');
    if (m_out.view().find('\n') != npos)
        m_out.replaceChar('\n', ' ');
}

} // namespace Zandrel
