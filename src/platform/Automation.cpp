#include "platform/Automation.h"

#include "platform/Endian.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <new>
#include <type_traits>

namespace Zandrel {
namespace {

constexpr std::size_t kVariantRecordSize = 16;
constexpr std::size_t kVariantValueOffset = 8;

/// In the order of the alternatives of `VARIANT::value`. An array adds the type of its elements.
constexpr VARTYPE kVariantTypes[] = {
    VT_EMPTY,
    VT_NULL,
    VT_BOOL,
    VT_I1,
    VT_UI1,
    VT_I2,
    VT_UI2,
    VT_I4,
    VT_UI4,
    VT_R8,
    VT_BSTR,
    VT_ARRAY,
    VT_DISPATCH,
    VT_BYREF | VT_VARIANT,
    VT_BYREF | VT_BSTR,
    VT_BYREF | VT_ARRAY,
    VT_BYREF | VT_DISPATCH,
};
static_assert(std::size(kVariantTypes) == std::variant_size_v<decltype(VARIANT::value)>);

template <class T>
const T* heldOrReferred(const VARIANT& variant) {
    if (const auto* reference = std::get_if<const T*>(&variant.value))
        return *reference;
    return std::get_if<T>(&variant.value);
}

} // namespace

BSTR BSTR::fromBytes(ByteView bytes) {
    BSTR result;
    std::u16string& text = result.m_text.emplace(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = loadLittle<std::uint16_t>(&bytes[2 * i]);
    return result;
}

SAFEARRAY::SAFEARRAY(VARTYPE elementType, std::size_t elementSize, const std::vector<std::size_t>& counts)
    : m_elementType(elementType) {
    std::size_t size = counts.empty() ? 0 : elementSize;
    for (const std::size_t count : counts) {
        if (count != 0 && size > m_bytes.max_size() / count)
            throw std::bad_alloc();
        size *= count;
    }
    m_bytes.resize(size);
}

SAFEARRAY SAFEARRAY::ofBytes(ByteView bytes) {
    SAFEARRAY array;
    array.m_elementType = VT_UI1;
    array.m_bytes.assign(bytes.begin(), bytes.end());
    return array;
}

SAFEARRAY SAFEARRAY::ofVariants(std::vector<VARIANT> elements) {
    SAFEARRAY array(VT_VARIANT, kVariantRecordSize, {elements.size()});
    std::uint8_t* record = array.m_bytes.data();
    for (const VARIANT& element : elements) {
        storeLittle(record, element.type());
        const std::vector<std::uint8_t> number = element.numberBytes();
        std::copy(number.begin(), number.end(), record + kVariantValueOffset);
        record += kVariantRecordSize;
    }
    array.m_variants = std::make_shared<const std::vector<VARIANT>>(std::move(elements));
    return array;
}

const std::vector<VARIANT>& SAFEARRAY::variants() const {
    static const std::vector<VARIANT> none;
    return m_variants ? *m_variants : none;
}

VARTYPE VARIANT::type() const {
    const SAFEARRAY* elements = array();
    return kVariantTypes[value.index()] | (elements ? elements->elementType() : VT_EMPTY);
}

const VARIANT& VARIANT::referenced() const {
    const auto* reference = std::get_if<const VARIANT*>(&value);
    return reference && *reference ? **reference : *this;
}

const BSTR* VARIANT::text() const {
    return heldOrReferred<BSTR>(*this);
}

const SAFEARRAY* VARIANT::array() const {
    return heldOrReferred<SAFEARRAY>(*this);
}

const Dispatch* VARIANT::object() const {
    const auto* shared = heldOrReferred<Object>(*this);
    return shared ? shared->get() : nullptr;
}

std::vector<std::uint8_t> VARIANT::numberBytes() const {
    std::vector<std::uint8_t> bytes;
    const auto store = [&bytes]<class T>(const T& held) {
        if constexpr (std::is_same_v<T, bool>) {
            bytes.push_back(held ? 0xFF : 0);
        } else if constexpr (std::is_integral_v<T>) {
            bytes.resize(sizeof held);
            storeLittle(bytes.data(), static_cast<std::make_unsigned_t<T>>(held));
        }
    };
    std::visit(store, value);
    return bytes;
}

std::string CLSID::text() const {
    char spelt[sizeof "{00000000-0000-0000-0000-000000000000}"];
    std::snprintf(spelt, sizeof spelt, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3,
                  data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    return spelt;
}

} // namespace Zandrel
