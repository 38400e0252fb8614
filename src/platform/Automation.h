#pragma once

#include "platform/Bytes.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The values that automation interfaces exchange. Each owns its content, so nothing is freed by hand.
namespace Zandrel {

struct VARIANT;

/// Counted UTF-16 text. A null string reads as empty, but can be told from an empty one.
class BSTR {
public:
    BSTR() = default;
    explicit BSTR(std::u16string_view text) : m_text(text) {}

    /// The text whose UTF-16LE form is `bytes`; an odd last byte is ignored.
    static BSTR fromBytes(ByteView bytes);

    bool isNull() const { return !m_text; }
    bool empty() const { return view().empty(); }
    std::u16string_view view() const { return m_text ? *m_text : std::u16string_view(); }

    bool operator==(const BSTR&) const = default;

private:
    std::optional<std::u16string> m_text;
};

/// The type number of a `VARIANT`: one kind of value, to which `VT_ARRAY` and `VT_BYREF` may be added.
using VARTYPE = std::uint16_t;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_VARIANT = 12;
constexpr VARTYPE VT_I1 = 16;
constexpr VARTYPE VT_UI1 = 17;
constexpr VARTYPE VT_UI2 = 18;
constexpr VARTYPE VT_UI4 = 19;
constexpr VARTYPE VT_ARRAY = 0x2000;
constexpr VARTYPE VT_BYREF = 0x4000;

/// An array of elements of one type, in any number of dimensions.
class SAFEARRAY {
public:
    /// No dimensions and no data.
    SAFEARRAY() = default;

    /// Zeroed elements, `counts` of them along each dimension. Throws `std::bad_alloc` when they cannot be held.
    SAFEARRAY(VARTYPE elementType, std::size_t elementSize, const std::vector<std::size_t>& counts);

    static SAFEARRAY ofBytes(ByteView bytes);

    /// Its raw data is a 16-byte record for each element: the type number, and at offset 8 the `numberBytes`.
    static SAFEARRAY ofVariants(std::vector<VARIANT> elements);

    VARTYPE elementType() const { return m_elementType; }

    /// The raw data: the element size times the counts of all dimensions.
    ByteView bytes() const { return m_bytes; }
    ByteSpan bytes() { return m_bytes; }

    /// The elements of an array made by `ofVariants`; none for any other.
    const std::vector<VARIANT>& variants() const;

private:
    VARTYPE m_elementType = VT_EMPTY;
    std::vector<std::uint8_t> m_bytes;
    std::shared_ptr<const std::vector<VARIANT>> m_variants;
};

/// The identifier of a class of automation objects.
struct CLSID {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    /// Such as "{0000002A-00B0-00C0-0102-030405060708}".
    std::string text() const;
};

/// An automation object, of which only the default value is ever asked.
class Dispatch {
public:
    virtual ~Dispatch() = default;

    /// False when the object has none.
    [[nodiscard]] virtual bool getDefaultValue(VARIANT& out) const = 0;
};

/// A tagged value, such as `VARIANT{BSTR(u"text")}`. The raw pointers are the by-reference forms: they borrow.
struct VARIANT {
    struct Null {};
    using Object = std::shared_ptr<const Dispatch>;

    std::variant<std::monostate, Null, bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
                 std::uint32_t, double, BSTR, SAFEARRAY, Object, const VARIANT*, const BSTR*, const SAFEARRAY*,
                 const Object*>
        value;

    VARTYPE type() const;

    /// The variant that this one refers to (one step only), or else this one.
    const VARIANT& referenced() const;

    /// The content, whether held or referred to; null for a value of another kind.
    const BSTR* text() const;
    const SAFEARRAY* array() const;
    const Dispatch* object() const;

    /// An integer's little-endian bytes, or a truth value's one byte (0xFF or 0); none for any other kind.
    std::vector<std::uint8_t> numberBytes() const;
};

} // namespace Zandrel
