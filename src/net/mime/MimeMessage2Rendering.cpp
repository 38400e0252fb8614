// MimeMessage2: writing MIME text, and the containers that a caller fills.

#include "base/Ascii.h"
#include "charset/CodePages.h"
#include "charset/ContentCoding.h"
#include "foundation/XString.h"
#include "net/mime/MimeFraming.h"
#include "net/mime/MimeMessage2.h"
#include "net/mime/MimeWalk.h"
#include "platform/SystemRandom.h"

namespace Zandrel {

namespace {

using mimeframing::kBlankLine;
using mimeframing::kLineEnd;

/// Each `#` stands for a random hexadecimal digit.
constexpr std::string_view kBoundaryPattern = "----=_zandrel_###_####_########.########";

// Any coding other than these two copies the bytes as they are.
void appendEncoded(ByteView bytes, TransferEncoding encoding, StringBuffer& out) {
    if (encoding == TransferEncoding::Base64)
        ContentCoding().encodeBase64(bytes, out);
    else if (encoding == TransferEncoding::QuotedPrintable)
        ContentCoding().encodeQuotedPrintable(bytes, out);
    else
        out.append(asText(bytes));
}

void appendHeader(const MimeMessage2& entity, StringBuffer& out) {
    // On its own, since rendering a header trims what it is appended to.
    StringBuffer header;
    entity.getHeaderText(header);
    out.appendSb(header);
    // Added after the trimming, which would otherwise take away the empty line that ends the
    // header.
    out.append(kBlankLine);
}

/// An entity without fields has the empty line alone, so that its body begins where it began, line ends and all.
void appendEntityHeader(const MimeMessage2& entity, StringBuffer& out) {
    if (entity.getNumHeaderFields() == 0)
        out.append(kLineEnd);
    else
        appendHeader(entity, out);
}

// With boundary `b`, an empty `ending` gives `--b`, which opens a part, and `--` gives `--b--`,
// which closes the multipart.
void appendBoundaryLine(const MimeMessage2& multipart, std::string_view ending, StringBuffer& out) {
    out.append("--");
    multipart.getBoundary(out);
    out.append(ending);
    out.append(kLineEnd);
}

// Renders into a buffer of its own and then appends, so whatever `out` already holds is kept.
void appendAsBytes(const MimeMessage2& entity, void (MimeMessage2::*render)(StringBuffer&) const, DataBuffer& out) {
    StringBuffer text;
    (entity.*render)(text);
    out.append(text.view());
}

std::string withoutDirectory(std::string_view path) {
    StringBuffer name(path);
    name.stripDirectory();
    return name.detachBuffer();
}

} // namespace

void MimeMessage2::renderMimeText(StringBuffer& out) const {
    appendEntityHeader(*this, out);
    // Only the entity that rendering starts from gets a preamble. `renderBodyText` writes none, so
    // neither nested multiparts nor `signedBytes` contain one.
    if (getNumParts() > 0 && m_useMultipartPreamble) {
        out.append(mimeframing::kPreamble);
        out.append(kBlankLine);
    }
    renderBodyText(out);
}

// `enter` runs before the parts of an entity and `leave` after them. For the entity that the walk
// starts from there is no parent, so neither its header nor a boundary line before it is written;
// the header is left to the caller.
void MimeMessage2::renderBodyText(StringBuffer& out) const {
    const auto enter = [&](const MimeMessage2& entity, const MimeMessage2* parent) {
        if (!parent)
            return true;
        appendBoundaryLine(*parent, "", out);
        // A signed part that still has its raw text is written from that text. Rendering it afresh
        // could fold or order a header differently, and the signature would no longer match.
        if (&entity != parent->signedPart() || entity.m_rawText.empty()) {
            appendEntityHeader(entity, out);
            return true;
        }
        out.append(entity.signedBytes().text());
        out.append(kLineEnd);
        // The entity is complete at this point, line end included, so nothing further may be
        // written for it.
        return false;
    };
    const auto leave = [&](const MimeMessage2& entity, const MimeMessage2* parent) {
        // An entity with parts closes with its boundary line and its own body is not written; only
        // a leaf writes a body.
        if (entity.getNumParts() > 0)
            appendBoundaryLine(entity, "--", out);
        else
            entity.getEncodedBody(out);
        // A boundary has to start on a new line, and this line end counts as belonging to the
        // boundary that follows, not to the part.
        if (parent)
            out.append(kLineEnd);
    };
    walkEntities(*this, enter, leave);
}

void MimeMessage2::renderMime(DataBuffer& out) const {
    appendAsBytes(*this, &MimeMessage2::renderMimeText, out);
}

void MimeMessage2::renderBody(DataBuffer& out) const {
    appendAsBytes(*this, &MimeMessage2::renderBodyText, out);
}

// The exact bytes that a detached signature covers. The raw text is preferred, with its NUL
// markers turned back into bytes; only an entity without raw text is rendered from its fields.
DataBuffer MimeMessage2::signedBytes() const {
    DataBuffer bytes;
    if (!m_rawText.empty()) {
        unescapeNulMarkers(asBytes(m_rawText.view()), bytes);
        return bytes;
    }
    StringBuffer text;
    appendHeader(*this, text);
    renderBodyText(text);
    bytes.append(text.view());
    return bytes;
}

// Renders and parses again, so the copy shares nothing with this tree and has just what the text
// can carry.
std::unique_ptr<MimeMessage2> MimeMessage2::cloneViaText(LogBase& log) const {
    StringBuffer text;
    renderMimeText(text);
    return fromText(asBytes(text.view()), log);
}

std::unique_ptr<MimeMessage2> MimeMessage2::fromText(ByteView text, LogBase& log) {
    auto entity = std::make_unique<MimeMessage2>();
    entity->loadMimeBytes(text, log);
    return entity;
}

// The body of a leaf

int MimeMessage2::renderedCodePage() const {
    // Only text types with a charset of their own keep it. For example, text/html in windows-1252
    // gives 1252, while application/json in the same charset gives UTF-8. US-ASCII goes to UTF-8
    // too, where plain ASCII has the same bytes.
    const int codePage = m_type.charset.getCodePage();
    const bool converts = codePage != codepage::kNone && codePage != codepage::kUsAscii &&
                          ascii::startsWithNoCase(m_type.mediaType, "text/");
    return converts ? codePage : codepage::kUtf8;
}

// The charset comes first and the transfer encoding second, since the latter works on the
// converted bytes.
void MimeMessage2::encodeBody(TransferEncoding encoding, int codePage, StringBuffer& out) const {
    DataBuffer bytes;
    getBodyInCodePage(bytes, codePage);
    appendEncoded(bytes.view(), encoding, out);
}

void MimeMessage2::getEncodedBody(StringBuffer& out) const {
    encodeBody(transferEncodingOf(getEncoding()), renderedCodePage(), out);
}

void MimeMessage2::getEncodedBodyBytes(DataBuffer& out) const {
    appendAsBytes(*this, &MimeMessage2::getEncodedBody, out);
}

// Skips the charset conversion of `getEncodedBody`, and uses Base64 for a body with a zero byte
// that would otherwise be copied as it is. The header field is not changed here;
// `encodeBodyForXml` sees to that for its own output.
void MimeMessage2::getEncodedBodyRaw(StringBuffer& out) const {
    appendEncoded(m_body.view(), needsBase64ForNul() ? TransferEncoding::Base64 : transferEncodingOf(getEncoding()),
                  out);
}

bool MimeMessage2::needsBase64ForNul() const {
    const TransferEncoding encoding = transferEncodingOf(getEncoding());
    return (encoding == TransferEncoding::None || encoding == TransferEncoding::Binary) && m_body.containsByte(0);
}

// Containers

void MimeMessage2::createBoundary(StringBuffer& out) {
    // One random byte per character of the pattern, though only the 23 places marked `#` use
    // theirs. The `=_` in the pattern cannot occur in Base64 or valid quoted-printable text, so
    // such a body cannot be mistaken for the boundary.
    std::array<std::uint8_t, kBoundaryPattern.size()> random{};
    platform::fillRandom(random);
    std::string boundary(kBoundaryPattern);
    for (std::size_t at = 0; at < boundary.size(); ++at) {
        // The remainder picks the digit: a random byte of 43 gives 43 % 16 = 11, which is `b`.
        if (boundary[at] == '#')
            boundary[at] = ascii::kLowerHexDigits[random[at] % ascii::kLowerHexDigits.size()];
    }
    out.setString(std::move(boundary));
}

void MimeMessage2::newMultipart(const char* mediaType, const char* boundarySuffix) {
    StringBuffer boundary;
    createBoundary(boundary);
    boundary.append(boundarySuffix);
    // Has to come before the new fields are set, since it empties the entity.
    clear();
    setContentTypeFields({.mediaType = mediaType, .boundary = boundary.detachBuffer()});
}

// The message is stored as the body of a leaf and is not parsed into parts.
void MimeMessage2::newMessageRfc822(const XString& text) {
    clear();
    setContentTypeFields({.mediaType = "message/rfc822"});
    setBodyUnescaped(asBytes(text.utf8View()));
}

void MimeMessage2::stripFilenamePaths() {
    forEachEntity(*this, [](MimeMessage2& entity) {
        // `withoutDirectory` returns a string of its own, so the setter is not handed a pointer
        // into the field that it replaces. Absent names are skipped.
        if (!entity.m_disposition.filename.empty())
            entity.setFilename(withoutDirectory(entity.m_disposition.filename).c_str());
        if (!entity.m_type.name.empty())
            entity.setName(withoutDirectory(entity.m_type.name).c_str());
    });
}

} // namespace Zandrel
