#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Zandrel {

class StringBuffer;

/// A text whose double-quoted strings are hidden behind the placeholders `<[[0]]>`, `<[[1]]>` and so on, so that it
/// can be split without regard to them. A CR or a LF closes a string too; one that is never closed is lost.
class ParamString {
public:
    static constexpr std::string_view kPlaceholderStart = "<[[";

    /// A text of more than 100 MB counts as empty.
    void setString(const char* text);

    const char* getString() const { return m_text.c_str(); }
    int getNumParams() const { return static_cast<int>(m_params.size()); }

    /// A string without its quotes; null when there is no such.
    const char* getParam(int index) const;

    /// The string whose placeholder starts `text`; null when there is no such.
    const char* paramAtStartOf(std::string_view text) const;

    /// Puts the strings back into `text`, which is the text with placeholders or a piece of it.
    void restoreParams(StringBuffer& text, bool withQuotes) const;

private:
    std::string m_text;
    std::vector<std::string> m_params;
};

} // namespace Zandrel
