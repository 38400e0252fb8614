/*
 * Holds one node of a log tree and renders it, with all below it, as XML, HTML or indented text.
 * The setters go through `set`, which fixes the node's kind, and the renderers choose their output
 * by that kind. Contexts recurse into their children in the order in which these were appended; an
 * unset node writes nothing.
 */
#include "base/LogEntry2.h"

#include "base/StringBuffer.h"
#include "base/XmlEscaping.h"

#include <initializer_list>
#include <utility>

namespace Zandrel {
namespace {

constexpr std::string_view kCdataStart = "<![CDATA[";
constexpr std::string_view kCdataEnd = "]]>";
constexpr std::string_view kSplitCdataEnd = "]]]]><![CDATA[>";
constexpr std::size_t kIndentPerLevel = 2;

void appendLine(StringBuffer& out, std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces)
        out.append(piece);
    out.append("\r\n");
}

// The first terminator must also be the last three characters, so `<![CDATA[a]]>b<![CDATA[c]]>`
// does not pass. The start is tested first, which guarantees nine characters and keeps the
// subtraction from wrapping.
bool isOneCdataSection(std::string_view text) {
    return text.starts_with(kCdataStart) && text.find(kCdataEnd) == text.size() - kCdataEnd.size();
}

// A section cannot contain its own terminator, so each one in the text is split over two sections:
// `a]]>b` becomes `<![CDATA[a]]]]><![CDATA[>b]]>`, which a parser reads back as `a]]>b`.
void appendAsCdata(StringBuffer& out, std::string_view text) {
    out.append(kCdataStart);
    for (auto end = text.find(kCdataEnd); end != std::string_view::npos; end = text.find(kCdataEnd)) {
        out.append(text.substr(0, end));
        out.append(kSplitCdataEnd);
        text.remove_prefix(end + kCdataEnd.size());
    }
    out.append(text);
    out.append(kCdataEnd);
}

void appendElementLine(StringBuffer& out, std::string_view tag, std::string_view text) {
    out.appendChar('<');
    out.append(tag);
    out.appendChar('>');
    // Text that is already one whole section is written as it stands; wrapping it again would make
    // its markup part of the value.
    if (text.find_first_of("\n\t&<>") == std::string_view::npos || isOneCdataSection(text))
        out.append(text);
    else
        appendAsCdata(out, text);
    appendLine(out, {"</", tag, ">"});
}

} // namespace

LogEntry2* LogEntry2::appendChild(LogEntry2 child) {
    return isContext() ? &m_children.emplace_back(std::move(child)) : nullptr;
}

void LogEntry2::removeEmptyLastContext() {
    if (!m_children.empty() && m_children.back().isContext() && m_children.back().numChildren() == 0)
        m_children.pop_back();
}

void LogEntry2::toXml(StringBuffer& out) const {
    switch (m_kind) {
    case Kind::Unset: return;
    case Kind::Error: return appendElementLine(out, "error", m_text);
    case Kind::Info: return appendElementLine(out, "info", m_text);
    case Kind::TagValue: return appendElementLine(out, m_name, m_text);
    // Raw text gets neither element nor escaping, so its caller answers for the XML staying well
    // formed.
    case Kind::Raw: return appendLine(out, {m_text});
    case Kind::Context:
        appendLine(out, {"<", m_name, ">"});
        for (const LogEntry2& child : m_children)
            child.toXml(out);
        return appendLine(out, {"</", m_name, ">"});
    }
}

void LogEntry2::toHtml(StringBuffer& out) const {
    if (m_kind == Kind::Unset)
        return;
    if (!isContext()) {
        // Raw text is escaped here, unlike in `toXml`. Only tagged values have a name among the
        // leaves, so for the others `m_name` adds nothing.
        const std::string text = escapedXml(m_text, {.quotes = XmlQuotes::Double});
        appendLine(out, {m_name, m_kind == Kind::TagValue ? ": " : "", text, "<br>"});
        return;
    }
    appendLine(out, {m_name, ":<blockquote>"});
    for (const LogEntry2& child : m_children)
        child.toHtml(out);
    appendLine(out, {"</blockquote>"});
}

void LogEntry2::toText(StringBuffer& out, std::size_t level) const {
    if (m_kind == Kind::Unset)
        return;
    const std::string indent(level * kIndentPerLevel, ' ');
    if (!isContext()) {
        appendLine(out, {indent, m_name, m_kind == Kind::TagValue ? ": " : "", m_text});
        return;
    }
    appendLine(out, {indent, m_name, ":"});
    for (const LogEntry2& child : m_children)
        child.toText(out, level + 1);
}

void LogEntry2::set(Kind kind, std::string_view name, std::string_view text) {
    m_kind = kind;
    m_name = name;
    m_text = text;
    // Keeps the rule that only contexts have children, also when a filled context is turned into a
    // leaf.
    m_children.clear();
}

} // namespace Zandrel
