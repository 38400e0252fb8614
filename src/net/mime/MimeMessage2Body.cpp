// MimeMessage2: setting the body from encoded bytes, and converting its text to UTF-8 and back.

#include "base/Ascii.h"
#include "charset/ContentCoding.h"
#include "charset/EncodingConvert.h"
#include "charset/UnicodeForms.h"
#include "charset/Uu.h"
#include "net/mime/HeaderText.h"
#include "net/mime/MimeMessage2.h"

namespace Zandrel {

namespace {

using namespace codepage;

constexpr auto npos = std::string_view::npos;
constexpr std::string_view kNul("\0", 1);

/// Text in these pages can look like UTF-8 by chance, so their label is always believed.
constexpr int kTrustedPages[] = {kUtf16Le,       kUtf16Be, kShiftJis, kGbk,   kGb18030,
                                 kUnifiedHangul, kBig5,    kEucJp,    kEucKr, kHz};

/// Some pages are known by name only. Converting their text would lose all of it.
bool needsConversion(int codePage) {
    DataBuffer trial;
    return codePage != kNone && codePage != kUtf8 && EncodingConvert().convert(kUtf8, codePage, asBytes(" "), trial);
}

bool isUtf8DespiteLabel(std::string_view text, int codePage) {
    return std::ranges::find(kTrustedPages, codePage) == std::end(kTrustedPages) && headertext::hasLatin1InUtf8(text) &&
           isValidUtf8(text);
}

/// Whether there are bytes that are controls in ISO-8859-1 and punctuation or letters in windows-1252.
bool hasWindowsPunctuation(std::string_view text) {
    return std::ranges::any_of(text, [](unsigned char byte) { return byte >= 0x82 && byte <= 0x9F; });
}

template <class Buffer>
void appendReplacing(std::string_view text, std::string_view from, std::string_view to, Buffer& out) {
    for (std::size_t at = text.find(from); at != npos; at = text.find(from)) {
        out.append(text.substr(0, at));
        out.append(to);
        text.remove_prefix(at + from.size());
    }
    out.append(text);
}

} // namespace

void MimeMessage2::escapeNulBytes(ByteView bytes, StringBuffer& out) {
    appendReplacing(asText(bytes), kNul, kNulMarker, out);
}

void MimeMessage2::unescapeNulMarkers(ByteView bytes, DataBuffer& out) {
    appendReplacing(asText(bytes), kNulMarker, kNul, out);
}

void MimeMessage2::setBodyEncoded(const char* encoding, ByteView bytes, const Charset& charset, bool isText) {
    switch (transferEncodingOf(encoding)) {
    case TransferEncoding::Base64: return setBodyBase64(asText(bytes), charset);
    case TransferEncoding::QuotedPrintable: setBodyQuotedPrintable(asText(bytes), charset); return;
    case TransferEncoding::None: return setBodyBytes(bytes, charset, isText);
    case TransferEncoding::Binary:
        // Text that will be converted when it is rendered must be held as UTF-8, like any other.
        setBodyBytes(bytes, charset, isText && renderedCodePage() != kUtf8);
        return setTransferEncoding("base64");
    }
}

void MimeMessage2::setBodyEncodedText(const char* encoding, const StringBuffer& text, const Charset& charset) {
    switch (transferEncodingOf(encoding)) {
    case TransferEncoding::Base64: return setBodyBase64Text(text, charset);
    case TransferEncoding::QuotedPrintable: setBodyQuotedPrintableText(text, charset); return;
    case TransferEncoding::None:
    case TransferEncoding::Binary: return setBodyText(text, charset);
    }
}

void MimeMessage2::setBodyUnescaped(ByteView bytes) {
    DataBuffer body;
    unescapeNulMarkers(bytes, body);
    m_body = std::move(body);
}

void MimeMessage2::setBodyBytes(ByteView bytes, const Charset& charset, bool isText) {
    setBodyUnescaped(bytes);
    if (isText)
        convertBodyFrom(charset.getCodePage() == kNone && !m_body.is7bit() ? kLatin1 : charset.getCodePage());
}

void MimeMessage2::setBodyText(const StringBuffer& text, const Charset& charset) {
    m_body.setData(asBytes(text.view()));
    convertBodyFrom(charset.getCodePage());
}

void MimeMessage2::setBodyBase64(std::string_view text, const Charset& charset) {
    DataBuffer body;
    ContentCoding::decodeBase64UntilInvalid(text, body);
    m_body = std::move(body);
    const bool isMislabelledAscii = charset.getCodePage() == kUtf16Le && m_body.is7bit() && !m_body.containsByte(0);
    if (!isMislabelledAscii)
        convertBodyFrom(charset.getCodePage());
}

bool MimeMessage2::setBodyQuotedPrintable(std::string_view text, const Charset& charset) {
    m_body.setData(asBytes(ContentCoding::decodeQuotedPrintable(text)));
    const bool isWindowsText = charset.getCodePage() == kLatin1 && hasWindowsPunctuation(m_body.text()) &&
                               !isUtf8DespiteLabel(m_body.text(), kLatin1);
    convertBodyFrom(isWindowsText ? kWindows1252 : charset.getCodePage());
    return isWindowsText;
}

void MimeMessage2::convertBodyFrom(int codePage) {
    if (!needsConversion(codePage) || isUtf8DespiteLabel(m_body.text(), codePage))
        return;
    DataBuffer utf8;
    EncodingConvert().convert(codePage, kUtf8, m_body.view(), utf8);
    m_body = std::move(utf8);
}

void MimeMessage2::getBodyInCodePage(DataBuffer& out, int codePage) const {
    EncodingConvert().convert(kUtf8, needsConversion(codePage) ? codePage : kUtf8, m_body.view(), out);
}

void MimeMessage2::decodeUuencodedBody() {
    DataBuffer decoded;
    if (!ascii::equalsNoCase(m_encoding, "x-uuencode") || !Uu().decode(StringBuffer(m_body.text()), decoded))
        return;
    m_body = std::move(decoded);
    setTransferEncoding("base64");
}

} // namespace Zandrel
