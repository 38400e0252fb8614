#pragma once

#include "base/StringBuffer.h"

#include <memory>

namespace Zandrel {

/// An entry of a `HashMap`: a name that never changes, and an owned value that may be null.
template <typename T>
class NamedObject {
public:
    NamedObject(std::string_view name, std::unique_ptr<T> value) : m_name(name), m_value(std::move(value)) {}

    const char* getName() const { return m_name.getString(); }
    const StringBuffer& getNameSb() const { return m_name; }

    T* getValue() const { return m_value.get(); }
    void setValue(std::unique_ptr<T> value) { m_value = std::move(value); }
    std::unique_ptr<T> takeValue() { return std::move(m_value); }

private:
    StringBuffer m_name;
    std::unique_ptr<T> m_value;
};

} // namespace Zandrel
