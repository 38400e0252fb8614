#pragma once

#include <optional>
#include <string>

namespace Zandrel {

/// Helpers for NUL-terminated strings.
class StringHelp {
public:
    /// In place; nothing for a null `text`.
    static void replaceChar(char* text, char from, char to);

    /// Each byte as the 16-bit unit of the same value; nothing for a null `text`.
    static std::optional<std::u16string> widen(const char* text);
};

} // namespace Zandrel
