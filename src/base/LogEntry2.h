#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Zandrel {

class StringBuffer;

/// A node of a log: a line of text, a tagged value, or a named context that owns further nodes.
/// A new node holds nothing and renders as nothing; each setter replaces all that the node held.
class LogEntry2 {
public:
    void setContext(std::string_view name) { set(Kind::Context, name, {}); }
    void setError(std::string_view text) { set(Kind::Error, {}, text); }
    void setInfo(std::string_view text) { set(Kind::Info, {}, text); }
    void setRaw(std::string_view text) { set(Kind::Raw, {}, text); }
    void setTagValue(std::string_view tag, std::string_view value) { set(Kind::TagValue, tag, value); }

    bool isContext() const { return m_kind == Kind::Context; }
    std::size_t numChildren() const { return m_children.size(); }

    /// Gives the child in its new place, valid until the next one is appended. Null unless this is a context.
    LogEntry2* appendChild(LogEntry2 child);

    /// Removes the last child if it is a context without children.
    void removeEmptyLastContext();

    /// The renderings append this node and all below it to `out`. Every line ends in CR LF.
    void toXml(StringBuffer& out) const;
    void toHtml(StringBuffer& out) const;
    void toText(StringBuffer& out, std::size_t level) const;

private:
    enum class Kind { Unset, Context, Error, Info, Raw, TagValue };

    void set(Kind kind, std::string_view name, std::string_view text);

    Kind m_kind = Kind::Unset;
    std::string m_name;
    std::string m_text;
    std::vector<LogEntry2> m_children;
};

} // namespace Zandrel
