// StringBuffer: splitting into tokens.

#include "base/Ascii.h"
#include "base/ExtPtrArray.h"
#include "base/StringBuffer.h"

namespace Zandrel {
namespace {

/// Follows the quotes and backslashes of a text, byte by byte.
class Quoting {
public:
    Quoting(bool quotes, bool backslash) : m_quotes(quotes), m_backslash(backslash) {}

    /// Whether the next byte, `c`, belongs to its token whatever the delimiters are.
    bool protects(char c) {
        if (m_escaped)
            m_escaped = false;
        else if (m_backslash && c == '\\')
            m_escaped = true;
        else if (m_quotes && c == '"')
            m_quoted = !m_quoted;
        else
            return m_quoted;
        return true;
    }

private:
    bool m_quotes;
    bool m_backslash;
    bool m_quoted = false;
    bool m_escaped = false;
};

void splitAt(std::string_view text, const ascii::ByteSet& delimiters, Quoting quoting, ExtPtrArray<StringBuffer>& out) {
    if (text.empty())
        return;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!quoting.protects(text[at]) && delimiters.contains(text[at])) {
            out.emplace(text.substr(start, at - start));
            start = at + 1;
        }
    }
    out.emplace(text.substr(start));
}

std::string_view unquoted(std::string_view value) {
    value = ascii::trim(value);
    if (value.starts_with('"'))
        value = ascii::trimLeft(value.substr(1));
    if (value.ends_with('"'))
        value.remove_suffix(1);
    return value;
}

} // namespace

void StringBuffer::split(ExtPtrArray<StringBuffer>& out, char delimiter, bool quotes, bool backslash) const {
    splitAt(view(), ascii::ByteSet({&delimiter, 1}), Quoting(quotes, backslash), out);
}

void StringBuffer::splitOnAnyOf(ExtPtrArray<StringBuffer>& out, const char* delimiters, bool quotes,
                                bool backslash) const {
    splitAt(view(), ascii::ByteSet(viewOf(delimiters)), Quoting(quotes, backslash), out);
}

void StringBuffer::splitOnString(const StringBuffer& separator, ExtPtrArray<StringBuffer>& out,
                                 std::ptrdiff_t maxParts) const {
    const std::string_view gap = separator.text();
    std::string_view rest = text();
    std::ptrdiff_t count = 0;
    while (!rest.empty()) {
        const std::string_view token = gap.empty() ? rest : rest.substr(0, rest.find(gap));
        rest.remove_prefix(std::min(token.size() + gap.size(), rest.size()));
        if (token.empty())
            continue;
        out.emplace(token);
        if (++count >= maxParts)
            return;
    }
}

void StringBuffer::tokenize(ExtPtrArray<StringBuffer>& out, const char* delimiters) const {
    const std::string_view bytes = view();
    if (bytes.empty())
        return;
    const ascii::ByteSet delimiterSet(viewOf(delimiters));
    Quoting quoting(true, true);
    std::size_t start = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const bool isDelimiter = delimiterSet.contains(bytes[at]);
        if (quoting.protects(bytes[at]) || !(isDelimiter || ascii::isWhitespace(bytes[at])))
            continue;
        if (at > start)
            out.emplace(bytes.substr(start, at - start));
        if (isDelimiter)
            out.emplace(bytes.substr(at, 1));
        start = at + 1;
    }
    out.emplace(bytes.substr(start));
}

void StringBuffer::splitNameValue(StringBuffer& name, StringBuffer& value) const {
    const std::string copy(text()); // either output may be this buffer
    const std::string_view line = copy;
    const std::size_t sign = line.find('=');
    name.setString(ascii::trim(line.substr(0, sign)));
    value.setString(sign == std::string_view::npos ? "" : unquoted(line.substr(sign + 1)));
}

} // namespace Zandrel
