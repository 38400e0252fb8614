// MimeMessage2: reading MIME text.

#include "base/Ascii.h"
#include "charset/CodePages.h"
#include "net/mime/MimeFraming.h"
#include "net/mime/MimeMessage2.h"

#include <deque>

namespace Zandrel {

namespace {

using namespace mimeframing;

constexpr std::string_view kPlaceholderBody = "(multipart MIME message)";
constexpr const char* kDigestPartType = "message/rfc822";

bool containsNoCase(std::string_view text, std::string_view part) {
    return ascii::findNoCase(text, part) != std::string_view::npos;
}

bool isUtf16(const Charset& charset) {
    return charset.getCodePage() == codepage::kUtf16Le || charset.getCodePage() == codepage::kUtf16Be;
}

std::size_t offsetOf(std::string_view piece, std::string_view text) {
    return static_cast<std::size_t>(piece.data() - text.data());
}

/// Letters and digits, or thereabouts, in place of the bytes that are not 7-bit.
std::string as7bit(std::string boundary) {
    for (char& c : boundary) {
        if (const int byte = static_cast<unsigned char>(c); byte >= 0x80)
            c = static_cast<char>(std::clamp<int>(byte - 0x80, '0', 'z'));
    }
    return boundary;
}

} // namespace

/// Reads a tree from the top down. The header of an entity is read as soon as it is met, while its body waits its turn
/// as a view, so only text with other line ends than CR LF is ever copied whole.
class MimeMessage2::Parser {
public:
    /// `inDigest` tells that the entity is a part of a multipart/digest.
    void readEntity(MimeMessage2& entity, std::string_view text, int depth, bool inDigest = false);
    void readBody(MimeMessage2& entity, const char* encoding, std::string_view body, int depth);

    /// Reads the bodies that are waiting, and all that is in them.
    void finish();

private:
    struct WaitingBody {
        MimeMessage2* entity;
        std::string_view text;
        int depth;
    };

    using PartTexts = std::vector<std::string_view>;

    static void loadHeaderOf(MimeMessage2& entity, std::string_view header, bool inDigest);
    void readParts(MimeMessage2& entity, std::string_view body, int depth);
    static std::optional<PartTexts> split(MimeMessage2& entity, std::string_view body);
    static void readLeaf(MimeMessage2& entity, const char* encoding, std::string_view body);
    static bool hasParts(const MimeMessage2& entity) { return entity.isMultipart() && !entity.m_type.boundary.empty(); }
    static bool isText(const MimeMessage2& entity, std::string_view body);

    std::string_view normalised(std::string_view text, std::string_view sample) {
        return m_copies.emplace_back(withCrLf(text, sample));
    }

    std::vector<WaitingBody> m_waiting;
    std::deque<std::string> m_copies;
};

void MimeMessage2::Parser::readEntity(MimeMessage2& entity, std::string_view text, int depth, bool inDigest) {
    std::string_view blank = findBlankLine(text);
    // Text that begins with a line end has no fields, and its body begins right after that line end.
    if (const std::string_view opening = openingLineEnd(text); !opening.empty())
        blank = opening;
    const std::string_view firstLineEnd =
        leadingLineEnd(text.substr(std::min(text.find_first_of(kLineEnd), text.size())));
    // Where no empty line tells how lines end and they end in a CR alone, every CR ends one, and the empty line that
    // ends the header can only be found once they end in CR LF.
    if (blank.empty() && firstLineEnd == "\r")
        return readEntity(entity, normalised(text, firstLineEnd), depth, inDigest);
    std::string_view header = blank.empty() ? text : text.substr(0, offsetOf(blank, text));
    std::string_view body = blank.empty() ? std::string_view() : text.substr(header.size() + blank.size());
    std::string_view lineEnds = blank;
    if (const std::size_t stray = findStrayLine(header); stray != std::string_view::npos) {
        // A line that is no field ends the header, and begins the body.
        body = text.substr(stray);
        header = ascii::trimRight(header.substr(0, stray), kLineEnd);
        if (stray > 0)
            lineEnds = text.substr(header.size(), stray - header.size());
        else if (blank.empty())
            lineEnds = firstLineEnd;
    } else if (blank.empty()) {
        return loadHeaderOf(entity, text, inDigest);
    }

    const bool isCrLf = lineEnds == kBlankLine || lineEnds == kLineEnd;
    loadHeaderOf(entity, isCrLf ? header : normalised(header, lineEnds), inDigest);

    const bool isBinary = !hasParts(entity) && transferEncodingOf(entity.getEncoding()) == TransferEncoding::Binary;
    if (!isCrLf && !isBinary)
        body = normalised(body, lineEnds);
    if (hasParts(entity))
        body = ascii::trimLeft(body, kLineEnd);
    m_waiting.push_back({&entity, body, depth});
}

/// A part of a digest without a type is a message (RFC 2046, 5.1.5). The field stays absent, as it was written.
void MimeMessage2::Parser::loadHeaderOf(MimeMessage2& entity, std::string_view header, bool inDigest) {
    entity.loadHeader(header);
    if (inDigest && !entity.m_header.hasField("content-type"))
        entity.m_type.mediaType = kDigestPartType;
}

void MimeMessage2::Parser::finish() {
    while (!m_waiting.empty()) {
        const WaitingBody body = m_waiting.back();
        m_waiting.pop_back();
        readBody(*body.entity, body.entity->getEncoding(), body.text, body.depth);
    }
}

void MimeMessage2::Parser::readBody(MimeMessage2& entity, const char* encoding, std::string_view body, int depth) {
    if (body.empty())
        entity.clearBody();
    else if (hasParts(entity) && depth <= kMaxDepth)
        readParts(entity, body, depth);
    else
        readLeaf(entity, encoding, body);
}

void MimeMessage2::Parser::readParts(MimeMessage2& entity, std::string_view body, int depth) {
    const std::optional<PartTexts> texts = split(entity, body);
    // Without a boundary the text is kept, up to a line that would close the parts, as the body of one part without
    // a header.
    if (!texts)
        return entity.m_parts.emplace().setBodyBytes(asBytes(beforeClosingLine(body, entity.m_type.boundary)), {},
                                                     false);
    const bool isDigest = entity.hasType("multipart/digest");
    for (const std::string_view text : *texts) {
        MimeMessage2& part = entity.m_parts.emplace();
        readEntity(part, text, depth + 1, isDigest);
        if (&part == entity.signedPart())
            part.m_rawText.setString(text);
    }
}

/// Some mailers spell the boundary one way in the header and another in the body. The header is then put right.
auto MimeMessage2::Parser::split(MimeMessage2& entity, std::string_view body) -> std::optional<PartTexts> {
    const std::string boundary = entity.m_type.boundary;
    if (std::optional<PartTexts> texts = splitParts(body, boundary))
        return texts;

    const auto tryInstead = [&](const StringBuffer& spelling, const std::string& corrected) {
        std::optional<PartTexts> texts = splitParts(body, spelling.view());
        if (texts)
            entity.setBoundary(corrected.c_str());
        return texts;
    };
    if (StringBuffer spaced(boundary); spaced.replaceFirst("=_alternative", "=_alternative ")) {
        if (std::optional<PartTexts> texts = tryInstead(spaced, spaced.getString()))
            return texts;
    }
    if (ascii::is7bit(boundary))
        return std::nullopt;
    StringBuffer ansi(boundary);
    ansi.convertUtf8ToAnsi();
    return tryInstead(ansi, as7bit(boundary));
}

bool MimeMessage2::Parser::isText(const MimeMessage2& entity, std::string_view body) {
    const bool isLabelledText = entity.typeFieldMentions("text/");
    if (!isLabelledText && (!entity.m_header.valueOf("content-type").empty() || !entity.m_type.mediaType.empty()))
        return false;
    return isUtf16(entity.m_type.charset) || body.find('\0') == std::string_view::npos;
}

void MimeMessage2::Parser::readLeaf(MimeMessage2& entity, const char* encoding, std::string_view body) {
    entity.dropCharsetOfData();
    Charset charset = entity.m_type.charset;
    if (charset.getCodePage() == codepage::kUsAscii)
        charset.setByCodePage(codepage::kLatin1);

    if (transferEncodingOf(encoding) != TransferEncoding::QuotedPrintable)
        entity.setBodyEncoded(encoding, asBytes(body), charset, isText(entity, body));
    else if (entity.setBodyQuotedPrintable(body, charset))
        entity.setCharsetByName("windows-1252");

    if (ascii::startsWithNoCase(ascii::trimLeft(body), "<x-html>") && !entity.hasType("text/html"))
        entity.setContentTypeFields({.mediaType = "text/html"});
}

void MimeMessage2::loadMimeBytes(ByteView text, LogBase& /*log*/) {
    clear();
    Parser parser;
    parser.readEntity(*this, asText(text), 0);
    parser.finish();
}

void MimeMessage2::parseBody(const char* encoding, const StringBuffer& text, LogBase& /*log*/) {
    Parser parser;
    parser.readBody(*this, encoding, text.view(), 0);
    parser.finish();
}

void MimeMessage2::loadHeaderOnly(const StringBuffer& text, LogBase& /*log*/) {
    clear();
    loadWithPlaceholder(text.view());
}

const char* MimeMessage2::findHeaderEnd(const char* text) {
    return findBlankLine(viewOf(text)).data();
}

void MimeMessage2::loadWithPlaceholder(std::string_view text) {
    const std::string_view blank = findBlankLine(text);
    if (blank.empty())
        return loadHeader(text);
    loadHeader(withCrLf(text.substr(0, offsetOf(blank, text)), blank));
    m_body.setData(asBytes(kPlaceholderBody));
}

void MimeMessage2::loadHeader(std::string_view text) {
    m_header.loadMimeHeaderText(text);
    parseContentFields();
}

void MimeMessage2::loadFromParts(const char* headerText, ByteView body, ExtPtrArray<MimeMessage2>& parts,
                                 bool bodyIsUtf8, LogBase& /*log*/) {
    clear();
    loadHeader(viewOf(headerText));
    dropCharsetOfData();

    Charset charset = m_type.charset;
    const bool isEscapedUtf16 = charset.getCodePage() == codepage::kUtf16Le &&
                                transferEncodingOf(getEncoding()) == TransferEncoding::QuotedPrintable &&
                                containsNoCase(asText(body), "=00");
    if (bodyIsUtf8 && !isEscapedUtf16)
        charset.setByCodePage(codepage::kUtf8);
    setBodyEncoded(getEncoding(), body, charset, typeFieldMentions("text/"));

    for (int index = 0; index < parts.getSize(); ++index)
        addPart(parts.setAt(index, nullptr));
}

bool MimeMessage2::typeFieldMentions(std::string_view text) const {
    return containsNoCase(m_header.valueOf("content-type"), text);
}

/// The field keeps its parameter, which stays true of bytes that are never converted.
void MimeMessage2::dropCharsetOfData() {
    for (const std::string_view kind : {"image/", "audio/", "video/", "application/"}) {
        if (typeFieldMentions(kind))
            m_type.charset.clear();
    }
}

} // namespace Zandrel
