// MimeMessage2: the header and the content fields that mirror it.

#include "net/mime/MimeMessage2.h"

#include "base/Ascii.h"
#include "charset/CodePages.h"
#include "net/mime/HeaderText.h"
#include "net/mime/MediaTypes.h"
#include "net/mime/Rfc822Address.h"

namespace Zandrel {

namespace {

constexpr const char* kContentType = "content-type";
constexpr const char* kDisposition = "content-disposition";
constexpr const char* kContentId = "content-id";
constexpr const char* kEncoding = "content-transfer-encoding";
constexpr const char* kContentFieldNames[] = {kContentType, kDisposition, kContentId, kEncoding};

std::string trimmed(const char* text) {
    return std::string(ascii::trim(viewOf(text)));
}

std::string_view withoutParameters(std::string_view value) {
    // "base64; x=1" gives "base64"; without a semicolon the whole value is kept and trimmed.
    return ascii::trim(value.substr(0, value.find(';')));
}

} // namespace

void MimeMessage2::clear() {
    m_header.clear();
    m_type = {};
    m_disposition = {};
    m_encoding.clear();
    m_contentId.clear();
    m_body.clear();
    m_rawText.clear();
    deleteAllParts();
}

void MimeMessage2::copyFrom(MimeMessage2& other) {
    // The header's copy leaves out the code page. The members that mirror the content fields are
    // copied and not parsed again, and `m_flowed` and `m_useMultipartPreamble` keep this entity's
    // own values.
    m_header.copyFrom(other.m_header);
    m_type = other.m_type;
    m_disposition = other.m_disposition;
    m_encoding = other.m_encoding;
    m_contentId = other.m_contentId;
    m_body = other.m_body;
    m_rawText.clear();
    // The old parts go last, since `other` may be among them.
    m_parts = std::exchange(other.m_parts, {});
}

std::string MimeMessage2::decodedField(const char* name) const {
    // The second pass decodes words that appear only after the first, as in a value that was
    // encoded twice.
    return headertext::decodedWords(headertext::decodedWords(m_header.valueOf(name)));
}

void MimeMessage2::getHeaderField(const char* name, StringBuffer& out) const {
    // Gives the decoded text, whereas `getHeaderValueAt` gives the value as the header stores it.
    out.append(decodedField(name));
}

void MimeMessage2::setHeaderField(const char* name, const char* value) {
    changeHeaderField(name, value, &MimeHeader::replaceField);
}

void MimeMessage2::addHeaderField(const char* name, const char* value) {
    changeHeaderField(name, value, &MimeHeader::addField);
}

void MimeMessage2::changeHeaderField(const char* name, const char* value,
                                     void (MimeHeader::*change)(const char*, const char*)) {
    if (!name)
        return;
    // The trimmed copies also allow `name` and `value` to point into the header that is about to
    // change.
    const std::string fieldName = trimmed(name);
    const std::string fieldValue = trimmed(value);
    if (fieldValue.empty())
        m_header.removeField(fieldName.c_str());
    else
        (m_header.*change)(fieldName.c_str(), fieldValue.c_str());
    // Reads the field back from the header, so a removed content field empties its member. The
    // first field of a name counts: adding a second Content-Type leaves `m_type` at the first
    // one's value. Other names change no member.
    parseContentField(fieldName.c_str());
}

void MimeMessage2::removeNonContentFields() {
    m_header.removeAllButContentFields();
    // Content-ID is the only mirrored field that the call above removes, so it alone needs reading
    // again; it now reads as empty.
    parseContentField(kContentId);
}

void MimeMessage2::mergeHeaderFields(const char* name) {
    m_header.mergeDuplicateFields(name);
    parseContentField(name);
}

bool MimeMessage2::isContentFieldName(const char* name) {
    return std::ranges::any_of(kContentFieldNames,
                               [&](const char* known) { return ascii::equalsNoCase(viewOf(name), known); });
}

void MimeMessage2::parseContentFields() {
    for (const char* name : kContentFieldNames)
        parseContentField(name);
}

// Works in one direction, from header to member. It runs after the header has changed and does not
// write to it, so it cannot loop with the setters.
void MimeMessage2::parseContentField(const char* name) {
    const auto is = [&](const char* known) { return ascii::equalsNoCase(viewOf(name), known); };
    if (is(kContentType))
        m_type = ContentType::parse(decodedField(name).c_str());
    else if (is(kDisposition))
        m_disposition = ContentDisposition::parse(decodedField(name).c_str());
    else if (is(kContentId))
        m_contentId = withoutParameters(decodedField(name));
    else if (is(kEncoding))
        m_encoding = withoutParameters(decodedField(name));
}

void MimeMessage2::getAddresses(const char* name, ExtPtrArray<Rfc822Address>& out) const {
    Rfc822Address::parseAddressList(decodedField(name).c_str(), out, false);
}

void MimeMessage2::takeBccAddresses(ExtPtrArray<Rfc822Address>& out) {
    // The addresses must be read before the field is removed.
    getAddresses("Bcc", out);
    m_header.removeField("Bcc");
}

void MimeMessage2::getTextCharset(StringBuffer& out) const {
    // Compares the start of the type only, so "text/plain" and "message/rfc822" both pass. For any
    // other type nothing is appended.
    if (ascii::startsWithNoCase(m_type.mediaType, "text") || ascii::startsWithNoCase(m_type.mediaType, "message"))
        getCharsetName(out);
}

void MimeMessage2::setContentTypeAndCharset(const char* mediaType, const Charset& charset) {
    m_type.mediaType = viewOf(mediaType);
    setCharset(charset);
}

void MimeMessage2::setCharset(const Charset& charset) {
    // Changes the label only; the bytes in `m_body` are not converted.
    m_type.charset = charset;
    writeContentType();
}

void MimeMessage2::setCharsetByName(const char* name) {
    m_type.charset.setByName(name);
    writeContentType();
}

void MimeMessage2::setName(const char* name) {
    m_type.name = trimmed(name);
    // Hands over the charset itself and so skips the us-ascii default of the overload without
    // arguments.
    writeContentType(m_type.charset);
}

void MimeMessage2::setTrimmedParameter(std::string& parameter, const char* value) {
    // `parameter` has to be a member of `m_type`, since that is what gets written to the header.
    parameter = trimmed(value);
    writeContentType();
}

void MimeMessage2::setSmimeType(const char* smimeType) {
    m_type.smimeType = viewOf(smimeType);
    writeContentType();
}

void MimeMessage2::setFlowed(bool flowed) {
    // The exchange gives the old setting, so the field is rewritten only on a real change.
    if (std::exchange(m_flowed, flowed) != flowed)
        writeContentType();
}

void MimeMessage2::setContentTypeFields(ContentType type) {
    m_type = std::move(type);
    writeContentType();
}

void MimeMessage2::setContentTypeFieldsNoDefault(ContentType type) {
    m_type = std::move(type);
    writeContentType(m_type.charset);
}

void MimeMessage2::writeContentType() {
    // The default goes into a copy. A "text/plain" entity without a charset is labelled us-ascii
    // in its field, while `m_type.charset` still has no code page.
    Charset label = m_type.charset;
    if (label.getCodePage() == codepage::kNone && ascii::startsWithNoCase(m_type.mediaType, "text"))
        label.setByCodePage(codepage::kUsAscii);
    writeContentType(label);
}

void MimeMessage2::writeContentType(const Charset& label) {
    // Applied to `m_type` itself and not just to the written copy, so the getters return what the
    // field says.
    m_type.makeQuotable();
    ContentType written = m_type;
    written.charset = label;
    // Goes straight to the header and not through `setHeaderField`, which would parse the field
    // again and replace `m_type`, along with the difference between its charset and the label. The
    // field moves to the end of the header.
    m_header.replaceField(kContentType, written.toFieldValue(m_flowed).c_str());
}

const char* MimeMessage2::contentTypeForExtension(const char* extension) {
    // The qualifier selects the free function; without it the name would find this member.
    return Zandrel::contentTypeForExtension(viewOf(extension));
}

void MimeMessage2::setContentDisposition(const char* disposition, const char* filename) {
    // Copies both arguments first, because `setDisposition` and `setFilename` pass pointers into
    // `m_disposition`, which is assigned anew when the field is read back.
    const ContentDisposition wanted{std::string(viewOf(disposition)), std::string(viewOf(filename))};
    setHeaderField(kDisposition, wanted.toFieldValue().c_str());
}

void MimeMessage2::setDisposition(const char* disposition) {
    // With the file name "a.txt" stored, "inline" keeps it, while an empty disposition passes two
    // empty strings and so removes the field.
    setContentDisposition(disposition, viewOf(disposition).empty() ? "" : m_disposition.filename.c_str());
}

void MimeMessage2::setFilename(const char* filename) {
    // "a.txt" on an entity without a disposition gives "attachment". An empty name does not, so
    // clearing the name of such an entity creates no field, and an existing "inline" stays without
    // a file name.
    const bool needsDisposition = m_disposition.type.empty() && !viewOf(filename).empty();
    setContentDisposition(needsDisposition ? "attachment" : getDisposition(), filename);
}

void MimeMessage2::setTransferEncoding(const char* encoding) {
    // `m_encoding` follows through the parsing in `changeHeaderField`; the stored body is not
    // touched.
    setHeaderField(kEncoding, encoding);
}

} // namespace Zandrel
