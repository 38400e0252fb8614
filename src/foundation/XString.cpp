#include "foundation/XString.h"

#include "base/Ascii.h"
#include "charset/Charset.h"
#include "charset/SystemCodePages.h"
#include "foundation/Conversion.h"
#include "platform/Automation.h"
#include "platform/SystemError.h"

#include <algorithm>

namespace Zandrel {
namespace {

constexpr std::u16string_view kZeroUnit(u"\0", 1);
constexpr std::u16string_view kTwoZeroUnits(u"\0\0", 2);

std::size_t clampedTo(std::size_t size, std::ptrdiff_t position) {
    return position < 0 ? 0 : std::min(size, static_cast<std::size_t>(position));
}

} // namespace

XString XString::fromUtf8(std::string_view text) {
    XString string;
    string.setFromUtf8(text);
    return string;
}

XString XString::fromAnsi(const char* text) {
    XString string;
    string.setFromAnsi(text);
    return string;
}

XString XString::fromUnicode(const char16_t* text) {
    XString string;
    string.setFromUnicode(text);
    return string;
}

void XString::clear() {
    m_utf8.clear();
    m_ansi.clear();
    m_unicode.clear();
    makeSource(View::Utf8);
    m_validViews = kAllViews;
}

void XString::setFromUtf8(std::string_view text) {
    if (text.empty())
        return clear();
    m_utf8.setString(text);
    makeSource(View::Utf8);
}

void XString::takeUtf8(StringBuffer&& text) {
    if (text.empty())
        return clear();
    m_utf8 = std::move(text);
    makeSource(View::Utf8);
}

void XString::setFromAnsi(const char* text) {
    if (viewOf(text).empty())
        return clear();
    m_ansi.setString(text);
    makeSource(View::Ansi);
}

void XString::setFromText(const char* text, bool isUtf8) {
    if (isUtf8)
        setFromUtf8(text);
    else
        setFromAnsi(text);
}

void XString::setFromUnicode2(std::u16string_view units) {
    if (units.empty() || units.starts_with(kTwoZeroUnits))
        return clear();
    storeUnits(units);
}

void XString::setFromBstr(const BSTR& text) {
    if (text.empty())
        return clear();
    storeUnits(text.view());
}

bool XString::empty() const {
    return sourceBytes().empty();
}

const StringBuffer& XString::getUtf8Sb() const {
    if (!isUtf8Valid()) {
        m_utf8.setString(convertedTo(codepage::kUtf8).text());
        markValid(View::Utf8);
    }
    return m_utf8;
}

const StringBuffer& XString::getAnsiSb() const {
    if (!isAnsiValid()) {
        const DataBuffer ansi = convertedTo(ansiCodePage());
        m_ansi.setString(ansi.text());
        // The converter does not report invalid input or look-alike characters; the way back shows both.
        m_ansiLossy = converted(ansiCodePage(), sourceCodePage(), ansi.view()).text() != asText(sourceBytes());
        markValid(View::Ansi);
    }
    return m_ansi;
}

std::u16string_view XString::unicodeView() const {
    if (!isUnicodeValid()) {
        m_unicode = convertedTo(codepage::kUtf16Le);
        m_unicode.appendUtf16(kZeroUnit);
        markValid(View::Unicode);
    }
    return storedUnits();
}

BSTR XString::getBstr() const {
    return BSTR(unicodeView());
}

std::size_t XString::getNumChars() const {
    return hasLosslessAnsi() ? m_ansi.getSize() : unicodeView().size();
}

char16_t XString::charAtUnicode(std::ptrdiff_t index) const {
    const std::u16string_view units = unicodeView();
    return index >= 0 && index < std::ssize(units) ? units[static_cast<std::size_t>(index)] : u'\0';
}

bool XString::isAnsiLossless() const {
    getAnsiSb();
    return !m_ansiLossy;
}

void XString::substring(std::ptrdiff_t start, std::ptrdiff_t count, XString& out) const {
    const std::u16string_view units = unicodeView();
    out.setFromUnicode2(units.substr(clampedTo(units.size(), start), clampedTo(units.size(), count)));
}

void XString::getConverted(const Charset& charset, DataBuffer& out) const {
    out.clear();
    if (m_source == View::Unicode)
        EncodingConvert().convert(codepage::kUtf16Le, charset.getCodePage(), sourceBytes(), out);
    else
        EncodingConvert().convert(codepage::kUtf8, charset.getCodePage(), asBytes(utf8View()), out);
}

void XString::getConvertedWithBom(const Charset& charset, DataBuffer& out) const {
    DataBuffer text;
    getConverted(charset, text);
    out.clear();
    EncodingConvert().convertWithBom(charset.getCodePage(), charset.getCodePage(), text.view(), out);
}

void XString::appendUnicodeN(std::u16string_view units) {
    m_unicode.setSize(getSizeUnicode());
    m_unicode.appendUtf16(units);
    m_unicode.appendUtf16(kZeroUnit);
    makeSource(View::Unicode);
}

void XString::appendX(const XString& other) {
    if (other.empty())
        return;
    switch (viewSharedWith(other)) {
    case View::Ansi: return appendAnsiN(other.getAnsiSb().view());
    case View::Utf8: return appendUtf8N(other.utf8View());
    case View::Unicode: return appendUnicodeN(other.unicodeView());
    }
}

void XString::appendLastErrorText() {
    const int code = platform::lastErrorCode();
    editUtf8().appendWindowsErrorText(code);
}

bool XString::equalsX(const XString& other) const {
    switch (viewSharedWith(other)) {
    case View::Ansi: return getAnsiSb().view() == other.getAnsiSb().view();
    case View::Unicode: return unicodeView() == other.unicodeView();
    case View::Utf8: break;
    }
    return utf8View() == other.utf8View();
}

bool XString::equalsIgnoreCaseX(const XString& other) const {
    return ascii::equalsNoCase(utf8View(), other.utf8View());
}

StringBuffer& XString::editUtf8() {
    getUtf8Sb();
    makeSource(View::Utf8);
    return m_utf8;
}

StringBuffer& XString::editAnsi() {
    getAnsiSb();
    makeSource(View::Ansi);
    return m_ansi;
}

template <typename Count>
Count XString::adoptIfChanged(View view, Count replaced) {
    if (replaced)
        makeSource(view);
    return replaced;
}

std::size_t XString::replaceAllUtf8(const char* from, const char* to) {
    getUtf8Sb();
    return adoptIfChanged(View::Utf8, m_utf8.replaceAll(from, to));
}

bool XString::replaceFirstUtf8(const char* from, const char* to) {
    getUtf8Sb();
    return adoptIfChanged(View::Utf8, m_utf8.replaceFirst(from, to));
}

std::size_t XString::replaceAllAnsi(const char* from, const char* to) {
    getAnsiSb();
    return adoptIfChanged(View::Ansi, m_ansi.replaceAll(from, to));
}

bool XString::replaceFirstAnsi(const char* from, const char* to) {
    getAnsiSb();
    return adoptIfChanged(View::Ansi, m_ansi.replaceFirst(from, to));
}

void XString::removeUnicodeRange(std::ptrdiff_t start, std::ptrdiff_t count) {
    std::u16string units(unicodeView());
    const std::ptrdiff_t countFromZero = count > 0 ? count + std::min<std::ptrdiff_t>(start, 0) : 0;
    units.erase(clampedTo(units.size(), start), clampedTo(units.size(), countFromZero));
    setFromUnicode2(units);
}

void XString::shrinkMemory() {
    makeSource(isUtf8Valid() ? View::Utf8 : hasLosslessAnsi() ? View::Ansi : View::Unicode);
    if (!isUtf8Valid())
        m_utf8.clear();
    if (!isAnsiValid())
        m_ansi.clear();
    if (!isUnicodeValid())
        m_unicode.clearAndFree();
    m_utf8.shrinkToFit();
    m_ansi.shrinkToFit();
    m_unicode.minimizeMemory();
}

void XString::makeSource(View view) {
    m_source = view;
    m_validViews = static_cast<std::uint8_t>(view);
    m_ansiLossy = false;
}

XString::View XString::viewSharedWith(const XString& other) const {
    if (hasLosslessAnsi() && other.hasLosslessAnsi())
        return View::Ansi;
    if (other.m_source == View::Unicode && (m_source == View::Unicode || empty()))
        return View::Unicode;
    return View::Utf8;
}

int XString::sourceCodePage() const {
    if (m_source == View::Unicode)
        return codepage::kUtf16Le;
    return m_source == View::Ansi ? ansiCodePage() : codepage::kUtf8;
}

ByteView XString::sourceBytes() const {
    if (m_source == View::Unicode)
        return bytesOfUnits(storedUnits());
    return asBytes((m_source == View::Ansi ? m_ansi : m_utf8).view());
}

DataBuffer XString::convertedTo(int codePage) const {
    return converted(sourceCodePage(), codePage, sourceBytes());
}

std::u16string_view XString::storedUnits() const {
    if (m_unicode.empty())
        return u"";
    return {reinterpret_cast<const char16_t*>(m_unicode.getData()), m_unicode.getSize() / sizeof(char16_t) - 1};
}

void XString::storeUnits(std::u16string_view units) {
    m_unicode.setData(bytesOfUnits(units));
    m_unicode.appendUtf16(kZeroUnit);
    makeSource(View::Unicode);
}

} // namespace Zandrel
