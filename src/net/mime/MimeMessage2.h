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

class CertificateStore;
class LogBase;
class Rfc822Address;
class TreeNode;
class XString;
struct SecurityContext;
struct SecurityReport;

/// One MIME entity: a header, a decoded body and the sub-parts that it owns. A message is the root of such a tree.
///
/// The four content fields (type, disposition, id and transfer encoding) can be changed as header fields or through
/// their own setters; either way both views follow. Text is UTF-8, null reads as empty, what is absent reads as empty,
/// and every `out` is appended to unless stated otherwise. A C string that is returned lasts until the next change.
class MimeMessage2 : public ZandrelObject {
public:
    /// Stands for a NUL byte in MIME text that has to be a C string. It is understood in bodies that are neither base64
    /// nor quoted-printable, and in signed text.
    static constexpr std::string_view kNulMarker = "{[0000]}";

    /// A part that is nested deeper than this is not taken apart.
    static constexpr int kMaxDepth = 100;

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

    /// Each of these replaces the body, and converts it from `charset` unless it plainly is UTF-8 already.
    void setBodyText(const StringBuffer& text, const Charset& charset);
    void setBodyEncodedText(const char* encoding, const StringBuffer& text, const Charset& charset);

    /// Base64 and quoted-printable are converted whatever `isText` says. "binary" makes the entity's encoding base64.
    void setBodyEncoded(const char* encoding, ByteView bytes, const Charset& charset, bool isText);

    /// Text without a charset is read as ISO-8859-1.
    void setBodyBytes(ByteView bytes, const Charset& charset, bool isText);

    /// The body ends before the first character that is not base64.
    void setBodyBase64(std::string_view text, const Charset& charset);
    void setBodyBase64Text(const StringBuffer& text, const Charset& charset) { setBodyBase64(text.view(), charset); }

    /// True when text that was labelled ISO-8859-1 has been read as the windows-1252 that it is.
    bool setBodyQuotedPrintable(std::string_view text, const Charset& charset);
    bool setBodyQuotedPrintableText(const StringBuffer& text, const Charset& charset) {
        return setBodyQuotedPrintable(text.view(), charset);
    }

    void setBodyUnescaped(ByteView bytes);

    /// Decodes the first block of a body whose encoding is x-uuencode, and makes that base64. Without a block nothing
    /// changes.
    void decodeUuencodedBody();

    /// From NULs to `kNulMarker` and back. `out` must not hold the input.
    static void escapeNulBytes(ByteView bytes, StringBuffer& out);
    static void unescapeNulMarkers(ByteView bytes, DataBuffer& out);

    /// The exact text of the content part of a multipart/signed entity, which the signature covers.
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

    // Reading MIME text. It never fails and logs nothing. The text may hold NULs, and must not lie in this tree.

    /// Replace the entity. Unless the header ends in CR LF CR LF, or is empty and the text begins with CR LF, the line
    /// ends of the text are made CR LF. A body begins right after the empty line that ends its header, blank lines and
    /// all. A line that is not a header field ends the header, and begins the body. Text that begins with a line end
    /// has an empty header, and its body begins after that line end, where a CR that no LF follows ends a line of its
    /// own: "\r\r\nBody" has the body "\r\nBody". Where a header has no empty line and its first line ends in a CR
    /// alone, every CR ends a line. A part that is a line end alone is an empty part.
    /// A part of a multipart/digest without a type is message/rfc822, and a multipart without its boundary has one part
    /// that holds its whole text.
    void loadMime(const StringBuffer& text, LogBase& log) { loadMimeBytes(asBytes(text.view()), log); }
    void loadMimeBytes(ByteView text, LogBase& log);

    /// A body, if there is one, is replaced by the words "(multipart MIME message)".
    void loadHeaderOnly(const StringBuffer& text, LogBase& log);

    /// Replaces the entity. `body` is transfer-encoded, and the slots of `parts` are left null.
    void loadFromParts(const char* headerText, ByteView body, ExtPtrArray<MimeMessage2>& parts, bool bodyIsUtf8,
                       LogBase& log);

    /// Reads `text` as the header says: it adds sub-parts, or replaces the body.
    void parseBody(const char* encoding, const StringBuffer& text, LogBase& log);

    /// Where the line end before the first blank line begins; null when there is none.
    static const char* findHeaderEnd(const char* text);

    // Writing MIME text. An entity with sub-parts is a multipart whatever its type, and its own body is left out. A
    // part or a message without header fields is written with the empty line alone. Signed content that was parsed is
    // written as it was read, whatever has been done to it since.

    void renderMime(DataBuffer& out) const;
    void renderMimeText(StringBuffer& out) const;

    /// Without the header and the preamble.
    void renderBody(DataBuffer& out) const;
    void renderBodyText(StringBuffer& out) const;

    /// The entity's own body in its charset and transfer encoding. Characters that the charset lacks are dropped.
    void getEncodedBody(StringBuffer& out) const;
    void getEncodedBodyBytes(DataBuffer& out) const;

    /// Without the change of charset. A NUL that the encoding would not hide makes the result base64.
    void getEncodedBodyRaw(StringBuffer& out) const;

    /// Code page 0, or one that is not supported, leaves the bytes as they are.
    void getBodyInCodePage(DataBuffer& out, int codePage) const;
    void getBodyBase64(StringBuffer& out, int codePage) const { encodeBody(TransferEncoding::Base64, codePage, out); }
    void getBodyQuotedPrintable(StringBuffer& out, int codePage) const {
        encodeBody(TransferEncoding::QuotedPrintable, codePage, out);
    }

    /// What parsing the rendered entity gives; never null.
    std::unique_ptr<MimeMessage2> cloneViaText(LogBase& log) const;

    // Building

    /// Replaces `out` by a boundary that cannot be guessed.
    static void createBoundary(StringBuffer& out);

    /// These replace the entity.
    void newMultipartMixed() { newMultipart("multipart/mixed", "_.MIX"); }
    void newMultipartRelated() { newMultipart("multipart/related", "_.REL"); }
    void newMultipartAlternative() { newMultipart("multipart/alternative", "_.ALT"); }
    void newMessageRfc822(const XString& text);

    /// Keeps only the last component of each name and file name in the tree.
    void stripFilenamePaths();

    // The XML form: a "mime_message" element with a "header" (see "net/mime/HeaderXml.h") and a "body", which holds the
    // transfer-encoded body or a "subpart" element for each part. It is always UTF-8, and has no raw text.

    /// An entity without header fields is left out. A leaf whose body XML cannot carry is *changed* to base64.
    void renderXml(StringBuffer& out);

    /// With a declaration, which names the entity's charset where that makes no difference.
    void getXmlDocument(StringBuffer& out);

    /// Gives the number of fields written.
    int renderHeaderXml(StringBuffer& out) const;

    static bool needsCdata(const StringBuffer& text);

    /// The entity of the first element named `tag`; null when there is none, or it lacks its header or its body.
    /// With `addPreamble` the body of each multipart is the note for readers without MIME.
    static std::unique_ptr<MimeMessage2> loadXml(const char* xml, const char* tag, bool addPreamble, LogBase& log);
    static std::unique_ptr<MimeMessage2> mimeFromXmlElement(const TreeNode& element, bool addPreamble, LogBase& log);

    /// Append the entity of every outermost element named `tag`, which is "mime_message" when null. False when the
    /// text is not XML.
    [[nodiscard]] static bool loadXmlAll(const char* xml, const char* tag, ExtPtrArray<MimeMessage2>& out,
                                         bool addPreamble, LogBase& log);
    static void collectMimeFromXml(const TreeNode& element, const char* tag, ExtPtrArray<MimeMessage2>& out,
                                   bool addPreamble, LogBase& log);

    // S/MIME (see "net/mime/SecurityLayers.h"). Verification checks the signature, NOT TRUST: anybody can sign with a
    // certificate of their own making. And a tree WITHOUT ANY SIGNATURE VERIFIES as true.

    /// Replaces each layer by its content, whose header fields override those outside it. A layer that fails stays as
    /// it is. The parts of a multipart/mixed entity are not looked at, and one entity loses at most 30 layers.
    [[nodiscard]] SecurityReport unwrapSecurity(const SecurityContext& context, LogBase& log);

    /// The same, adding to a report.
    void unwrapLayers(const SecurityContext& context, SecurityReport& report, LogBase& log);

    /// Each takes off one layer of its kind. The first also unwraps the content, and the last also takes off an opaque
    /// signature right inside the envelope.
    void unwrapMultipartSigned(const SecurityContext& context, SecurityReport& report, LogBase& log);
    void unwrapOpaqueSigned(const SecurityContext& context, SecurityReport& report, LogBase& log);
    void unwrapEnveloped(const SecurityContext& context, SecurityReport& report, LogBase& log);

    /// The content of one layer; null on failure, and for an entity of another kind. `extraStores` may be null.
    std::unique_ptr<MimeMessage2> decryptToNew(const ExtPtrArray<CertificateStore>* extraStores, LogBase& log) const;
    std::unique_ptr<MimeMessage2> verifyOpaqueToNew(LogBase& log) const;

    /// Whether no multipart/signed entity of the tree fails, be there any or not; each other entity logs an error.
    /// What is checked is the raw text, not what has been done to a part since it was parsed; a content part that was
    /// not parsed is checked as it is written.
    [[nodiscard]] bool verifyDetachedSignatures(LogBase& log) const;

private:
    class Parser;
    class Unwrapper;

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

    /// The content of a multipart/signed entity, whether it stands before or behind the signature; otherwise null.
    MimeMessage2* signedPart() const;

    /// The text that a signature of this part covers: the raw text that it was read from, or, when it was not read,
    /// the part as it is written.
    DataBuffer signedBytes() const;

    static std::unique_ptr<MimeMessage2> fromText(ByteView text, LogBase& log);
    void loadHeader(std::string_view text);
    void loadWithPlaceholder(std::string_view text);
    bool typeFieldMentions(std::string_view text) const;
    void dropCharsetOfData();
    void convertBodyFrom(int codePage);

    int renderedCodePage() const;
    void encodeBody(TransferEncoding encoding, int codePage, StringBuffer& out) const;
    bool needsBase64ForNul() const;
    StringBuffer encodeBodyForXml();
    void newMultipart(const char* mediaType, const char* boundarySuffix);

    /// Takes the parts, the body and the header fields of what was inside this entity.
    void absorb(MimeMessage2& content);
    bool verifyOwnSignature(LogBase& log) const;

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
