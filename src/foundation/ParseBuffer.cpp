#include "foundation/ParseBuffer.h"

#include "base/StringBuffer.h"

namespace Zandrel {

void ParseBuffer::append(ByteView bytes) {
    m_data += asText(bytes);
}

bool ParseBuffer::extractThroughDelimiter(std::string_view delimiter, bool onlyAtEnd, StringBuffer& out) {
    out.clear();
    if (delimiter.empty() || (onlyAtEnd && !text().ends_with(delimiter)))
        return false;
    const std::size_t start = onlyAtEnd ? text().size() - delimiter.size() : find(delimiter);
    if (start == std::string_view::npos)
        return false;
    out.append(text().substr(0, start + delimiter.size()));
    consume(out.getSize());
    return true;
}

void ParseBuffer::extractAll(StringBuffer& out) {
    out.setString(text());
    clear();
}

void ParseBuffer::clear() {
    consume(text().size());
}

std::size_t ParseBuffer::find(std::string_view delimiter) {
    const std::size_t start = text().find(delimiter, delimiter == m_sought ? m_searched : 0);
    if (start == std::string_view::npos) {
        m_sought = delimiter;
        m_searched = text().size() - std::min(text().size(), delimiter.size() - 1);
    }
    return start;
}

void ParseBuffer::consume(std::size_t count) {
    m_searched = 0;
    m_taken += count;
    // Moving the rest only when it is the smaller half keeps many small extractions linear.
    if (m_taken >= text().size())
        m_data.erase(0, std::exchange(m_taken, 0));
}

} // namespace Zandrel
