#pragma once

#include <string_view>

namespace Zandrel {

class StringBuffer;

/// Rewrites one HTML tag so that the XML parser reads it: the work behind `HtmlHelp::cleanTag`.
class TagCleaner {
public:
    /// Where the cleaning ended. The numbers appear in logs.
    enum class Exit { NoTag = 1, AfterName, EndOfText, AfterValue, TooManyValues, AfterBareAttribute };

    TagCleaner(std::string_view tag, StringBuffer& out) : m_rest(tag), m_out(out) {}

    /// Replaces the content of `out`. A cleaner is used once.
    Exit clean();

private:
    /// A value as it stands, with the quote to write round it.
    struct Value {
        std::string_view text;
        char quote;
    };

    Exit copyAttributes();
    Value takeValue();
    void copyValue(const Value& value);
    bool copyTagEnd();
    void supplyTagEnd();
    void joinLines();

    std::string_view m_rest;
    StringBuffer& m_out;
};

} // namespace Zandrel
