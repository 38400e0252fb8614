#include "base/Ascii.h"
#include "base/LogBase.h"
#include "base/StringBuffer.h"
#include "charset/SystemCodePages.h"
#include "foundation/Conversion.h"
#include "platform/Automation.h"

namespace Zandrel {
namespace {

/// Gives some value for any byte: the content is not checked.
unsigned uncheckedHexValue(char digit) {
    const unsigned code = static_cast<unsigned char>(digit >= 'a' && digit <= 'f' ? ascii::toUpper(digit) : digit);
    return code <= '9' ? code - '0' : code - 'A' + 10;
}

} // namespace

StringBuffer::StringBuffer(const BSTR& units) : StringBuffer(units.view()) {}

StringBuffer::StringBuffer(std::u16string_view units)
    : StringBuffer(converted(codepage::kUtf16Le, ansiCodePage(), bytesOfUnits(units)).text()) {}

void StringBuffer::convertEncoding(int fromCodePage, int toCodePage) {
    if (!empty())
        setString(converted(fromCodePage, toCodePage, asBytes(view())).text());
}

void StringBuffer::convertUtf8ToAnsi() {
    convertToAnsi(codepage::kUtf8);
}

void StringBuffer::convertAnsiToUtf8() {
    convertFromAnsi(codepage::kUtf8);
}

void StringBuffer::convertToAnsi(int fromCodePage) {
    convertEncoding(fromCodePage, ansiCodePage());
}

void StringBuffer::convertFromAnsi(int toCodePage) {
    convertEncoding(ansiCodePage(), toCodePage);
}

void StringBuffer::convertToOem(int fromCodePage) {
    convertEncoding(fromCodePage, oemCodePage());
}

void StringBuffer::convertFromOem(int toCodePage) {
    convertEncoding(oemCodePage(), toCodePage);
}

void StringBuffer::ansiToUtf16(DataBuffer& out) const {
    out = converted(ansiCodePage(), codepage::kUtf16Le, asBytes(view()));
}

void StringBuffer::utf8ToUtf16(DataBuffer& out) const {
    out = converted(codepage::kUtf8, codepage::kUtf16Le, asBytes(view()));
}

void StringBuffer::appendWideAsAnsi(std::u16string_view units) {
    append(StringBuffer(units).text());
}

void StringBuffer::appendWideAsUtf8(const char16_t* units) {
    append(converted(codepage::kUtf16Le, codepage::kUtf8, bytesOfUnits(viewOf(units))).text());
}

std::string StringBuffer::createAnsiFromWide(std::u16string_view units) {
    return std::string(StringBuffer(units).text());
}

void StringBuffer::appendDataBuffer(const DataBuffer& bytes) {
    append(bytes.text());
}

void StringBuffer::hexDecodeTo(DataBuffer& out) const {
    for (std::ptrdiff_t at = 0; at < std::ssize(view()); at += 2)
        out.appendChar(
            static_cast<std::uint8_t>(16 * uncheckedHexValue(charAt(at)) + uncheckedHexValue(charAt(at + 1))));
}

void StringBuffer::logState(LogBase& log) const {
    const auto capacity = static_cast<std::int64_t>(m_content.capacity());
    log.logDataLong("sb_bufferSize", capacity);
    log.logDataLong("sb_extendSize", capacity); // The block grows by doubling.
    log.logDataLong("sb_dataSize", std::ssize(m_content));
    log.logDataLong("sb_buffer", reinterpret_cast<std::intptr_t>(getString()));
}

} // namespace Zandrel
