/*
 * Brings the name and value of a header field into one plain UTF-8 form on the way in, and appends
 * them raw, in the ANSI code page or encoded on the way out. A line and a name with its value both
 * go through unfolding, decoding and the blanking of line breaks, while a value set alone gets
 * only the last step. Address fields that are read from a line have a decoder of their own, which
 * keeps commas in display names from parting addresses. The flag against folding is set from the
 * name on those first two paths and matters only for encoded output.
 */
#include "net/mime/MimeField.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/ExtPtrArray.h"
#include "base/StringBuffer.h"
#include "charset/Charset.h"
#include "charset/ContentCoding.h"
#include "charset/EncodingConvert.h"
#include "net/mime/FieldEncoder.h"
#include "net/mime/HeaderText.h"
#include "net/mime/Rfc822Address.h"

namespace Zandrel {

namespace {

constexpr ascii::ByteSet kNotInNames(" <>\"'");

std::string withCommasRestored(StringBuffer text) {
    text.replaceAll(ContentCoding::kCommaStandIn, ",");
    return text.detachBuffer();
}

void appendAddress(std::string& list, const Rfc822Address& address) {
    StringBuffer decodedName;
    address.getNameDecoded(decodedName);
    const std::string name = withCommasRestored(std::move(decodedName));
    // A comma or a blank in the name calls for quotes: `Sales, East` is written as `"Sales,
    // East"`.
    const std::string_view quote = name.find_first_of(", ") == std::string::npos ? "" : "\"";
    if (!list.empty())
        list += ',';
    list.append(quote).append(name).append(quote).append(" <").append(address.getAddress()).append(">");
}

/// A comma that comes out of an encoded word must not part two addresses, so the names are written anew, in quotes.
std::string decodedAddressList(std::string_view value) {
    StringBuffer decoded(value);
    bool hadCommas = false;
    ContentCoding::decodeWordsToUtf8CommaSafe(decoded, hadCommas);
    if (!hadCommas)
        return std::string(decoded.text());

    ExtPtrArray<Rfc822Address> addresses;
    if (Rfc822Address::parseAddressList(decoded.getString(), addresses, false) == 0)
        return withCommasRestored(std::move(decoded));
    std::string list;
    for (const auto& address : addresses)
        appendAddress(list, *address);
    return list;
}

/// Unfolds before decoding, while the words can still be told apart, and again for folds that came out of them.
void normalise(std::string& value, std::string (*decode)(std::string_view)) {
    headertext::unfold(value);
    if (headertext::hasEncodedWords(value)) {
        value = decode(value);
        headertext::unfold(value);
    }
    // This has to come last, because unfolding needs the CR LF that it would overwrite.
    headertext::blankLineBreaks(value);
}

void appendAsAnsi(std::string_view utf8, StringBuffer& out) {
    DataBuffer ansi;
    EncodingConvert().convertToAnsi(codepage::kUtf8, asBytes(utf8), ansi);
    out.append(ansi.text());
}

} // namespace

void MimeField::setNameValue(const char* name, const char* value) {
    // Either argument may point into this field.
    std::string newName(viewOf(name));
    // This overwrites m_value, from which the name may have come, hence the copy above. m_name has
    // to stay as it is until the value has been read.
    m_value = viewOf(value);
    m_name = std::move(newName);
    headertext::blankLineBreaks(m_name);
    normalise(m_value, headertext::decodedWords);
    m_neverFold = nameEquals("user-agent") || nameEquals("accept") || nameEquals("accept-charset");
}

void MimeField::setValue(const char* value) {
    m_value = viewOf(value);
    // Folds are not joined here: their CR LF becomes two blanks, and the white space after it
    // stays.
    headertext::blankLineBreaks(m_value);
}

bool MimeField::loadFromLine(std::string_view line) {
    // The first colon ends the name, so "Subject: Re: x" has the value "Re: x".
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        *this = MimeField();
        return false;
    }
    m_name = ascii::trim(line.substr(0, colon));
    headertext::blankLineBreaks(m_name);
    // Line breaks inside the name are blanks by now and become hyphens too; "X Mailer" is kept as
    // "X-Mailer".
    std::ranges::replace_if(
        m_name, [](char c) { return kNotInNames.contains(c); }, '-');
    m_value = ascii::trim(line.substr(colon + 1));
    // The name must be in its final form here, as it picks the decoder.
    normalise(m_value, headertext::isAddressField(m_name) ? decodedAddressList : headertext::decodedWords);
    m_neverFold = ascii::equalsNoCase(m_name, "user-agent");
    return true;
}

void MimeField::getNameSb(StringBuffer& out) const {
    out.append(name());
}

void MimeField::getValueSb(StringBuffer& out) const {
    out.append(value());
}

void MimeField::getNameAnsi(StringBuffer& out) const {
    appendAsAnsi(m_name, out);
}

void MimeField::getValueAnsi(StringBuffer& out) const {
    appendAsAnsi(m_value, out);
}

bool MimeField::nameEquals(const char* name) const {
    return name && ascii::equalsNoCase(m_name, name);
}

std::unique_ptr<MimeField> MimeField::clone() const {
    auto copy = std::make_unique<MimeField>(*this);
    copy->m_neverFold = false;
    return copy;
}

void MimeField::emit(StringBuffer& out, const Charset& charset) const {
    if (charset.getCodePage() == codepage::kNone)
        emitRaw(out);
    else
        emitEncoded(out, charset);
}

void MimeField::emitRaw(StringBuffer& out) const {
    out.append(name());
    out.append(": ");
    out.append(value());
}

void MimeField::emitEncoded(StringBuffer& out, const Charset& charset) const {
    out.append(name());
    out.append(": ");
    // The name goes out first because the encoder takes what `out` holds for the start of the
    // line.
    FieldEncoder(m_name, m_neverFold).encodeValue(m_value, charset, out);
    out.trimWhitespace();
}

} // namespace Zandrel
