#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>

namespace Zandrel {

class StringBuffer;

/// Rewrites one HTML tag so that the XML parser reads it: the work behind `HtmlHelp::cleanTag`.
class TagCleaner {
public:
    /// Where the cleaning ended. The numbers appear in logs.
    enum class Exit { NoTag = 1, AfterName, EndOfText, AfterValue, TooManyValues, AfterBareAttribute };

    /// What becomes of an attribute whose name came before in the tag, in any case. Browsers leave it out: the first
    /// one counts.
    enum class Repeats { Kept, LeftOut };

    TagCleaner(std::string_view tag, StringBuffer& out, Repeats repeats = Repeats::Kept)
        : m_rest(tag), m_out(out), m_repeats(repeats) {}

    /// Replaces the content of `out`. A cleaner is used once.
    Exit clean();

private:
    /// The names of the attributes so far, which most tags have few of.
    class AttributeNames {
    public:
        /// False when the name, ignoring case, is there already.
        bool add(std::string_view name);

    private:
        static constexpr std::size_t kListed = 16;

        std::array<std::string_view, kListed> m_listed;
        std::size_t m_listedCount = 0;
        std::set<std::string> m_more; ///< in lower case
    };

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
    Repeats m_repeats;
    AttributeNames m_names;
};

} // namespace Zandrel
