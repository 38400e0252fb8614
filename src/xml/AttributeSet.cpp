#include "xml/AttributeSet.h"

#include "base/StringBuffer.h"

#include <algorithm>
#include <set>

namespace Zandrel {
namespace {

thread_local bool replaceExisting = false;

} // namespace

void Attribute::toXml(StringBuffer& out, TextBytes bytes) const {
    out.appendChar(' ');
    out.append(name);
    out.append("=\"");
    if (written)
        out.append(*written);
    else
        AttributeSet::appendEscapedValue(out, value, bytes);
    out.appendChar('"');
}

std::shared_ptr<const treememory::String> Attribute::keepWritten(std::string_view text) {
    return std::allocate_shared<treememory::String>(treememory::Allocator<treememory::String>(), text);
}

AttributeSet::AttributeSet(List attributes) : m_attributes(std::move(attributes)) {
    if (replaceExisting && m_attributes.size() > 1)
        keepLastOfEachName();
}

void AttributeSet::setReplaceExisting(bool on) {
    replaceExisting = on;
}

void AttributeSet::addAttribute(std::string_view name, std::string_view value) {
    add({treememory::String(name), treememory::String(value), nullptr}, replaceExisting);
}

void AttributeSet::updateAttribute(std::string_view name, std::string_view value) {
    add({treememory::String(name), treememory::String(value), nullptr}, true);
}

void AttributeSet::removeAttribute(std::string_view name) {
    // The name is copied because it may belong to one of the attributes that move.
    std::erase_if(m_attributes, [gone = treememory::String(name)](const Attribute& each) { return each.name == gone; });
}

const Attribute* AttributeSet::find(std::string_view name) const {
    const auto found = std::find_if(begin(), end(), [&](const Attribute& each) { return each.name == name; });
    return found == end() ? nullptr : &*found;
}

const Attribute* AttributeSet::at(int index) const {
    const auto position = static_cast<std::size_t>(index);
    return index >= 0 && position < size() ? &m_attributes[position] : nullptr;
}

void AttributeSet::toXml(StringBuffer& out, TextBytes bytes) const {
    for (const Attribute& attribute : m_attributes)
        attribute.toXml(out, bytes);
}

void AttributeSet::appendEscapedValue(StringBuffer& out, std::string_view value, TextBytes bytes) {
    out.appendXmlEscaped(value, {.kept = KeptReferences::Numeric, .bytes = bytes});
}

void AttributeSet::add(Attribute attribute, bool replace) {
    if (attribute.name.empty())
        return;
    if (replace)
        removeAttribute(attribute.name);
    m_attributes.push_back(std::move(attribute));
}

void AttributeSet::keepLastOfEachName() {
    std::set<std::string> seen;
    std::reverse(m_attributes.begin(), m_attributes.end());
    List kept;
    for (Attribute& attribute : m_attributes) {
        if (seen.emplace(attribute.name).second)
            kept.push_back(std::move(attribute));
    }
    std::reverse(kept.begin(), kept.end());
    m_attributes = std::move(kept);
}

} // namespace Zandrel
