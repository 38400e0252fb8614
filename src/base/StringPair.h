#pragma once

#include "base/StringBuffer.h"

namespace Zandrel {

/// A name and its value. A part that was never set, or set to null, reads as "".
class StringPair : public ZandrelObject {
public:
    StringPair() = default;
    StringPair(const char* name, const char* value) : m_name(name), m_value(value) {}
    StringPair(std::string_view name, std::string_view value) : m_name(name), m_value(value) {}

    const char* getName() const { return m_name.getString(); }
    const char* getValue() const { return m_value.getString(); }

    StringBuffer& getNameSb() { return m_name; }
    StringBuffer& getValueSb() { return m_value; }
    const StringBuffer& getNameSb() const { return m_name; }
    const StringBuffer& getValueSb() const { return m_value; }

    void setValue(const char* value) { m_value.setString(value); }

private:
    StringBuffer m_name;
    StringBuffer m_value;
};

} // namespace Zandrel
