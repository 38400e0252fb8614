#include "foundation/StringTable.h"

#include "base/Ascii.h"
#include "base/ExtPtrArray.h"
#include "foundation/LineReader.h"
#include "foundation/LineWriter.h"
#include "foundation/StringSeen.h"
#include "foundation/XString.h"
#include "foundation/ZandrelUrl.h"

namespace Zandrel {

void StringTable::reserve(std::size_t textBytes, std::size_t count) {
    m_text.reserve(m_text.size() + textBytes);
    m_ends.reserve(m_ends.size() + count);
}

void StringTable::appendN(std::string_view bytes) {
    if (bytes.empty() || bytes.front() == '\0')
        return;
    m_text.append(bytes);
    m_ends.push_back(m_text.size());
}

void StringTable::appendSplit(const char* text, char delimiter, bool quotes, bool escapes) {
    if (!ascii::is7bit({&delimiter, 1}))
        return append(text);
    ExtPtrArray<StringBuffer> pieces;
    StringBuffer(text).split(pieces, delimiter, quotes, escapes);
    for (const auto& piece : pieces)
        appendN(piece->view());
}

std::string_view StringTable::getStringPtr(int index) const {
    if (index < 0 || index >= getCount())
        return std::string_view(m_text).substr(0, 0);
    const auto end = m_ends.begin() + index;
    const std::size_t start = index == 0 ? 0 : end[-1];
    return std::string_view(m_text).substr(start, *end - start);
}

bool StringTable::getString(int index, StringBuffer& out) const {
    out.setString(getStringPtr(index));
    return true;
}

bool StringTable::findContaining(const StringBuffer& text, bool caseSensitive, StringBuffer& out) const {
    for (int index = 0; index < getCount(); ++index) {
        out.setString(getStringPtr(index));
        if (caseSensitive ? text.contains(out.getString()) : text.containsNoCase(out.getString()))
            return true;
    }
    out.clear();
    return false;
}

bool StringTable::loadFromFileWithDefault(const char* path, const char* defaultText) {
    return LineReader(path).forEachLine(
        [&](const StringBuffer& line) { append(line.empty() ? defaultText : line.getString()); });
}

bool StringTable::loadUniqueFromFile(const char* path, StringSeen& seen) {
    return LineReader(path).forEachLine([&](const StringBuffer& line) {
        if (seen.addString(line))
            appendN(line.view());
    });
}

bool StringTable::loadUniqueHostsFromFile(const char* path, StringSeen& seen) {
    StringBuffer host;
    return LineReader(path).forEachLine([&](const StringBuffer& line) {
        ZandrelUrl::getHost(line.getString(), host);
        host.toLowerCase();
        if (!host.empty() && seen.addString(host))
            appendN(host.view());
    });
}

bool StringTable::saveToFile(const char* path) const {
    LineWriter file(XString::fromAnsi(path), platform::File::Mode::Write);
    for (int index = 0; index < getCount(); ++index)
        file.writeLine(getStringPtr(index));
    return file.close();
}

} // namespace Zandrel
