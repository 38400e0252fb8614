#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "charset/SystemCodePages.h"
#include "foundation/Conversion.h"
#include "platform/Automation.h"

namespace Zandrel {
namespace {

/// Objects and references can form a circle, so they are followed only so far.
constexpr int kMaxNesting = 32;

BSTR bstrOfAnsi(ByteView text) {
    return BSTR::fromBytes(converted(ansiCodePage(), codepage::kUtf16Le, text).view());
}

/// The object is the application's own code, and one that throws has no value.
bool askDefaultValue(const Dispatch& object, VARIANT& out) {
    try {
        return object.getDefaultValue(out);
    } catch (...) {
        return false;
    }
}

void appendText(StringBuffer& out, const VARIANT& given, int nesting) {
    const VARIANT& value = given.referenced();
    VARIANT defaultValue;
    if (value.text())
        out.appendBstr(*value.text());
    else if (value.array())
        out.appendSafeArray(*value.array());
    else if (value.object() && nesting < kMaxNesting && askDefaultValue(*value.object(), defaultValue))
        appendText(out, defaultValue, nesting + 1);
}

void appendBytes(DataBuffer& out, const VARIANT& given, int nesting) {
    if (nesting > kMaxNesting)
        return;
    const VARIANT& value = given.referenced();
    if (given.type() == (VT_BYREF | VT_ARRAY | VT_VARIANT) && given.array()) {
        for (const VARIANT& element : given.array()->variants())
            appendBytes(out, element, nesting + 1);
    } else if (value.text()) {
        out.appendBstr(*value.text());
    } else if (value.array()) {
        out.appendSafeArray(*value.array());
    } else if (!value.object()) {
        out.append(value.numberBytes());
    } else if (VARIANT defaultValue; askDefaultValue(*value.object(), defaultValue)) {
        appendBytes(out, defaultValue, nesting + 1);
    }
}

} // namespace

void StringBuffer::appendBstr(const BSTR& units) {
    appendSb(StringBuffer(units));
}

void StringBuffer::appendSafeArray(const SAFEARRAY& array) {
    append(asText(array.bytes()));
}

void StringBuffer::appendVariant(const VARIANT& value) {
    appendText(*this, value, 0);
}

BSTR StringBuffer::createBstr() const {
    return bstrOfAnsi(asBytes(view()));
}

BSTR StringBuffer::createBstrFromUtf8() const {
    BSTR units;
    EncodingConvert().utf8ToBstr(*this, units);
    return units;
}

BSTR StringBuffer::createBstrFromAnsi(const char* text) {
    return bstrOfAnsi(asBytes(viewOf(text)));
}

void StringBuffer::toVariant(VARIANT& out) const {
    out.value = createBstr();
}

void DataBuffer::utf16ToAnsiSb(StringBuffer& out) const {
    out.setString(converted(codepage::kUtf16Le, ansiCodePage(), view()).text());
}

void DataBuffer::utf16ToUtf8Sb(StringBuffer& out) const {
    out.setString(converted(codepage::kUtf16Le, codepage::kUtf8, view()).text());
}

BSTR DataBuffer::toBstr() const {
    return bstrOfAnsi(view());
}

void DataBuffer::setFromBstr(const BSTR& units) {
    setData(asBytes(StringBuffer(units).view()));
}

void DataBuffer::rangeToVariant(VARIANT& out, std::size_t offset, std::size_t count) const {
    if (offset >= m_size || count == 0)
        out.value = VARIANT::Null();
    else
        out.value = SAFEARRAY::ofBytes(view().subspan(offset, std::min(count, m_size - offset)));
}

void DataBuffer::appendVariant(const VARIANT& value) {
    appendBytes(*this, value, 0);
}

void DataBuffer::appendVariantFlagText(const VARIANT& value, bool& isText) {
    isText = value.referenced().text() != nullptr;
    appendVariant(value);
}

void DataBuffer::appendVariantArray(const SAFEARRAY& array) {
    for (const VARIANT& element : array.variants())
        appendVariant(element);
}

void EncodingConvert::utf8ToBstr(const StringBuffer& text, BSTR& out) {
    DataBuffer units;
    convert(codepage::kUtf8, codepage::kUtf16Le, asBytes(text.view()), units);
    out = units.empty() ? text.createBstr() : BSTR::fromBytes(units.view());
}

void EncodingConvert::bstrToUtf8(const BSTR& units, DataBuffer& out) {
    if (units.isNull())
        return;
    out.clear();
    convert(codepage::kUtf16Le, codepage::kUtf8, bytesOfUnits(units.view()), out);
}

void EncodingConvert::bstrToUtf8Sb(const BSTR& units, StringBuffer& out) {
    DataBuffer text;
    bstrToUtf8(units, text);
    out.appendDataBuffer(text);
}

} // namespace Zandrel
