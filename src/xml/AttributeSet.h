#pragma once

#include "base/XmlEscaping.h"
#include "xml/TreeMemory.h"

#include <memory>
#include <string>
#include <string_view>

namespace Zandrel {

class StringBuffer;

struct Attribute {
    /// Appends ` name="value"`.
    void toXml(StringBuffer& out, TextBytes bytes = TextBytes::Utf8) const;

    treememory::String name;
    treememory::String value;

    /// For `written`: kept in tree memory, like the rest of an element.
    static std::shared_ptr<const treememory::String> keepWritten(std::string_view text);

    /// The value as it is to be written, where escaping it would turn parsed text ("&amp;#65;") into a reference.
    std::shared_ptr<const treememory::String> written;
};

/// The attributes of one element, in the order in which they were added. Names are never empty, and may repeat.
class AttributeSet : public treememory::Part {
public:
    using List = treememory::Vector<Attribute>;

    AttributeSet() = default;
    AttributeSet(AttributeSet&&) = default;
    AttributeSet& operator=(AttributeSet&&) = default;
    AttributeSet(const AttributeSet&) = delete; ///< a copy would share what is written, even across documents
    AttributeSet& operator=(const AttributeSet&) = delete;

    /// Takes attributes whose names are not empty, as if they were added one by one, but without a search for each.
    explicit AttributeSet(List attributes);

    /// While this is on, an attribute that the calling thread adds or parses replaces those of the same name.
    static void setReplaceExisting(bool on);

    /// An empty name adds nothing.
    void addAttribute(std::string_view name, std::string_view value);

    /// Removes every attribute of the name and adds the new one at the end.
    void updateAttribute(std::string_view name, std::string_view value);

    /// Removes every attribute of the name.
    void removeAttribute(std::string_view name);

    /// The first attribute of the name, or null.
    const Attribute* find(std::string_view name) const;

    /// Null when the index is out of range.
    const Attribute* at(int index) const;

    std::size_t size() const { return m_attributes.size(); }
    bool empty() const { return m_attributes.empty(); }
    auto begin() const { return m_attributes.begin(); }
    auto end() const { return m_attributes.end(); }

    void toXml(StringBuffer& out, TextBytes bytes = TextBytes::Utf8) const;

    /// Escapes the five special characters, except for an `&` that starts a numeric reference.
    static void appendEscapedValue(StringBuffer& out, std::string_view value, TextBytes bytes = TextBytes::Utf8);

private:
    void add(Attribute attribute, bool replace);
    void keepLastOfEachName();

    List m_attributes;
};

} // namespace Zandrel
