#pragma once

#include "base/DataBuffer.h"
#include "base/ExtPtrArray.h"
#include "base/StringBuffer.h"
#include "base/ZandrelObject.h"
#include "net/mime/ContentFields.h"
#include "net/mime/MimeHeader.h"

#include <memory>
#include <string>

namespace Zandrel {

class Rfc822Address;

/// One MIME entity: a header, a decoded body and the sub-parts that it owns. A message is the root of such a tree.
///
/// The four content fields (type, disposition, id and transfer encoding) can be changed as header fields or through
/// their own setters; either way both views follow. Text is UTF-8, null reads as empty, what is absent reads as empty,
/// and every `out` is appended to unless stated otherwise. A C string that is returned lasts until the next change.
class MimeMessage2 : public ZandrelObject {
public:
    MimeMessage2() = default;
    MimeMessage2(const MimeMessage2&) = delete;
    MimeMessage2& operator=(const MimeMessage2&) = delete;
    ~MimeMessage2() override { deleteAllParts(); }

    /// Keeps only the settings `flowed` and `useMultipartPreamble`.
    void clear();

    /// Copies the header and the body, and *takes* the sub-parts of `other`, which must not lie above this entity.
    /// The raw text is cleared.
    void copyFrom(MimeMessage2& other);

    // The header. Names and values that are set are trimmed, and a null name changes nothing.

    void getHeaderField(const char* name, StringBuffer& out) const;

    /// For both, an empty value removes every field of the name.
    void setHeaderField(const char* name, const char* value);
    void addHeaderField(const char* name, const char* value);

    int getNumHeaderFields() const { return m_header.getNumFields(); }
    bool getHeaderNameAt(int index, StringBuffer& out) const { return m_header.getNameAt(index, out); }
    bool getHeaderValueAt(int index, StringBuffer& out) const { return m_header.getValueAt(index, out); }

    /// Content-ID goes too.
    void removeNonContentFields();
    void mergeHeaderFields(const char* name);

    /// Rendered for the entity's charset.
    void getHeaderText(StringBuffer& out) const { m_header.render(out, nullptr, m_type.charset); }

    static bool isContentFieldName(const char* name);

    void getToAddresses(ExtPtrArray<Rfc822Address>& out) const { getAddresses("To", out); }
    void getCcAddresses(ExtPtrArray<Rfc822Address>& out) const { getAddresses("Cc", out); }

    /// Removes the field as well.
    void takeBccAddresses(ExtPtrArray<Rfc822Address>& out);

    // Content-Type

    const char* getContentType() const { return m_type.mediaType.c_str(); }
    const char* getCharsetName() const { return m_type.charset.getName(); }
    void getContentType(StringBuffer& out) const { out.append(m_type.mediaType); }
    void getCharsetName(StringBuffer& out) const { out.append(getCharsetName()); }
    void getName(StringBuffer& out) const { out.append(m_type.name); }
    void getProtocol(StringBuffer& out) const { out.append(m_type.protocol); }
    void getMicalg(StringBuffer& out) const { out.append(m_type.micalg); }
    void getBoundary(StringBuffer& out) const { out.append(m_type.boundary); }
    void getSmimeType(StringBuffer& out) const { out.append(m_type.smimeType); }
    void getTypeParam(StringBuffer& out) const { out.append(m_type.typeParam); }
    bool getFlowed() const { return m_flowed; }

    /// The charset of a text or message entity.
    void getTextCharset(StringBuffer& out) const;

    /// Each of these writes the field anew, so parameters without a getter are lost, and drops CR, LF and `"` from the
    /// values that it quotes. A text type without a charset is labelled us-ascii in the field, except by `setName` and
    /// `setContentTypeFieldsNoDefault`.
    void setContentType(const char* mediaType) { setContentTypeAndCharset(mediaType, m_type.charset); }
    void setContentTypeAndCharset(const char* mediaType, const Charset& charset);
    void setCharset(const Charset& charset);
    void setCharsetByName(const char* name);
    void setName(const char* name);
    void setProtocol(const char* protocol) { setTrimmedParameter(m_type.protocol, protocol); }
    void setMicalg(const char* micalg) { setTrimmedParameter(m_type.micalg, micalg); }
    void setBoundary(const char* boundary) { setTrimmedParameter(m_type.boundary, boundary); }
    void setTypeParam(const char* type) { setTrimmedParameter(m_type.typeParam, type); }
    void setSmimeType(const char* smimeType);
    void setFlowed(bool flowed);
    void setContentTypeFields(ContentType type);
    void setContentTypeFieldsNoDefault(ContentType type);

    /// See "net/mime/MediaTypes.h".
    static const char* contentTypeForExtension(const char* extension);

    // The other content fields

    const char* getDisposition() const { return m_disposition.type.c_str(); }
    const char* getEncoding() const { return m_encoding.c_str(); }
    void getDisposition(StringBuffer& out) const { out.append(m_disposition.type); }
    void getFilename(StringBuffer& out) const { out.append(m_disposition.filename); }
    void getEncoding(StringBuffer& out) const { out.append(m_encoding); }
    void getContentId(StringBuffer& out) const { out.append(m_contentId); }

    /// Removes the field when both are empty.
    void setContentDisposition(const char* disposition, const char* filename);

    /// An empty disposition removes the field, file name and all.
    void setDisposition(const char* disposition);

    /// A file name makes an entity without a disposition an attachment.
    void setFilename(const char* filename);
    void setTransferEncoding(const char* encoding);

    // The body, without its transfer encoding. That of a text entity with a charset is UTF-8.

    /// Replaces `out`.
    void getBody(DataBuffer& out) const { out = m_body; }
    DataBuffer& bodyBuffer() { return m_body; }
    const DataBuffer& bodyBuffer() const { return m_body; }
    void clearBody() { m_body.clear(); }

    /// The exact text of the first part of a multipart/signed entity, which the signature covers.
    void getRawText(StringBuffer& out) const { out.appendSb(m_rawText); }
    void setRawText(const StringBuffer& text) { m_rawText = text; }

    /// Whether a note for readers without MIME precedes the first part; true at first.
    bool getUseMultipartPreamble() const { return m_useMultipartPreamble; }
    void setUseMultipartPreamble(bool use) { m_useMultipartPreamble = use; }

    // Sub-parts. An index out of range gives null, and a null part is ignored.

    int getNumParts() const { return m_parts.getSize(); }
    MimeMessage2* getPart(int index) const { return m_parts.elementAt(index); }
    void addPart(std::unique_ptr<MimeMessage2> part) { insertPart(getNumParts(), std::move(part)); }
    void insertPartFirst(std::unique_ptr<MimeMessage2> part) { insertPart(0, std::move(part)); }
    std::unique_ptr<MimeMessage2> removePart(int index) { return m_parts.removeAt(index); }
    void deletePart(int index) { m_parts.removeAt(index); }
    void deleteAllParts();

    /// Hands back the part that is displaced, or `part` itself when there is none at `index`.
    std::unique_ptr<MimeMessage2> replacePart(int index, std::unique_ptr<MimeMessage2> part);

    /// Removes the second part of a multipart/appledouble entity; null for any other.
    std::unique_ptr<MimeMessage2> takeAppleDoubleDataFork();

    // Kinds of entity

    bool isMultipart() const;
    bool isMultipartMixed() const { return hasType("multipart/mixed"); }
    bool isMultipartRelated() const { return hasType("multipart/related"); }
    bool isMultipartAlternative() const { return hasType("multipart/alternative"); }
    bool isMultipartSigned() const { return hasType("multipart/signed"); }
    bool isMultipartVoiceMessage() const { return hasType("multipart/voice-message"); }
    bool isSignaturePart() const;
    bool isEncrypted() const;
    bool isOpaqueSigned() const;
    bool isAttachment() const;

    /// These ask about the entity and all below it.
    bool containsEncrypted() const;
    bool containsSigned() const;

    // Searching. The results are borrowed, and null when nothing is found.

    /// The first multipart/related entity below this one, depth first.
    MimeMessage2* findRelatedPart();

    /// Goes down by way of a multipart/alternative part, else a text/html part, else the first multipart one.
    MimeMessage2* findHtmlPart();

    /// Goes down by way of first parts only. False when that leads to no HTML.
    bool getHtmlBody(DataBuffer& out) const;

private:
    std::string decodedField(const char* name) const;
    void getAddresses(const char* name, ExtPtrArray<Rfc822Address>& out) const;
    void changeHeaderField(const char* name, const char* value, void (MimeHeader::*change)(const char*, const char*));

    /// These bring the members into line with the header.
    void parseContentFields();
    void parseContentField(const char* name);

    /// These bring the header into line with `m_type`.
    void writeContentType();
    void writeContentType(const Charset& label);
    void setTrimmedParameter(std::string& parameter, const char* value);

    void insertPart(int index, std::unique_ptr<MimeMessage2> part);
    bool hasType(std::string_view mediaType) const;
    bool isPkcs7Mime() const;

    MimeHeader m_header;
    ContentType m_type;
    ContentDisposition m_disposition;
    std::string m_encoding;
    std::string m_contentId;
    DataBuffer m_body;
    StringBuffer m_rawText;
    ExtPtrArray<MimeMessage2> m_parts; ///< none is null
    bool m_useMultipartPreamble = true;
    bool m_flowed = false;
};

} // namespace Zandrel
