#pragma once

#include "base/StringBuffer.h"

#include <string>
#include <vector>

namespace Zandrel {

class StringSeen;

/// Many strings, packed back to back. Strings are only ever added, and empty ones are dropped.
class StringTable {
public:
    /// Makes room for `textBytes` more bytes in `count` more strings.
    void reserve(std::size_t textBytes, std::size_t count);

    void append(const char* text) { appendN(viewOf(text)); }

    /// Bytes that begin with a NUL count as empty.
    void appendN(std::string_view bytes);

    /// Splits as `StringBuffer::split` does, but only at an ASCII delimiter.
    void appendSplit(const char* text, char delimiter, bool quotes, bool escapes);

    int getCount() const { return static_cast<int>(m_ends.size()); }

    /// An index outside the table gives the empty text. The view lasts until the table changes.
    std::string_view getStringPtr(int index) const;
    bool getString(int index, StringBuffer& out) const;

    /// Copies the first string that occurs in `text`. False, with `out` empty, when none does.
    bool findContaining(const StringBuffer& text, bool caseSensitive, StringBuffer& out) const;

    // Files of one string a line, with ANSI names. Loading trims the lines and appends them.

    [[nodiscard]] bool loadFromFile(const char* path) { return loadFromFileWithDefault(path, nullptr); }

    /// `defaultText` stands in for each empty line.
    [[nodiscard]] bool loadFromFileWithDefault(const char* path, const char* defaultText);

    /// These append only the lines, or the hosts of the lines' URLs, that are new to `seen`, and add them to it.
    [[nodiscard]] bool loadUniqueFromFile(const char* path, StringSeen& seen);
    [[nodiscard]] bool loadUniqueHostsFromFile(const char* path, StringSeen& seen);

    [[nodiscard]] bool saveToFile(const char* path) const;

private:
    std::string m_text;
    std::vector<std::size_t> m_ends;
};

} // namespace Zandrel
