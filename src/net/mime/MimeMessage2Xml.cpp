// MimeMessage2: the XML form of a tree.

#include "base/Ascii.h"
#include "charset/EncodingConvert.h"
#include "net/mime/HeaderXml.h"
#include "net/mime/MimeFraming.h"
#include "net/mime/MimeMessage2.h"
#include "net/mime/MimeWalk.h"
#include "xml/TreeNode.h"

namespace Zandrel {

namespace {

constexpr auto npos = std::string_view::npos;

constexpr std::string_view kSectionStart = "<![CDATA[";
constexpr std::string_view kSectionEnd = "]]>";

/// The charset's name if the document, which is UTF-8, reads the same in it.
const char* declaredEncoding(const Charset& charset, std::string_view document) {
    // Without a charset, a pure ASCII document can be declared as ISO-8859-1 because its bytes
    // mean the same there.
    if (charset.getCodePage() == codepage::kNone)
        return ascii::is7bit(document) ? "ISO-8859-1" : "utf-8";
    DataBuffer reading;
    // Reads the document's bytes as if they were in the charset and compares the outcome. In
    // windows-1252 the two UTF-8 bytes of `é` would read as `Ã©`, so the document is declared as
    // utf-8; a pure ASCII one comes back equal and may carry the charset's name.
    EncodingConvert().convert(charset.getCodePage(), codepage::kUtf8, asBytes(document), reading);
    return reading.text() == document && !charset.nameEquals("") ? charset.getName() : "utf-8";
}

/// Text with NUL markers has not been converted from its charset yet. Nothing when it cannot be.
StringBuffer convertedFromMarkedText(std::string_view text, const Charset& charset) {
    DataBuffer bytes;
    DataBuffer utf8;
    MimeMessage2::unescapeNulMarkers(asBytes(text), bytes);
    // Without a known charset `utf8` stays empty, which `encodeBodyForXml` takes as the sign to
    // use Base64.
    if (charset.getCodePage() != codepage::kNone)
        EncodingConvert().convert(charset.getCodePage(), codepage::kUtf8, bytes.view(), utf8);
    return StringBuffer(utf8.text());
}

void appendBodyText(const StringBuffer& text, StringBuffer& out) {
    // White space round bare text is taken for layout.
    const bool isSection = MimeMessage2::needsCdata(text) || ascii::trim(text.view()) != text.view();
    out.append(isSection ? kSectionStart : "");
    out.appendSb(text);
    out.append(isSection ? kSectionEnd : "");
}

// Accepts null, so the result of `getFirstChild` can be passed straight in. Whoever reads an
// element relies on this check, because `loadWithoutParts` dereferences both children.
bool describesEntity(const TreeNode* element) {
    return element && element->hasChildWithTag("header") && element->hasChildWithTag("body");
}

std::vector<const TreeNode*> xmlBodyToParts(const TreeNode& body) {
    std::vector<const TreeNode*> parts;
    for (const auto& child : body.children()) {
        // Only the first child of a `subpart` element is looked at, and a `subpart` that does not
        // describe an entity is passed over.
        if (child->tag() == "subpart" && describesEntity(child->getFirstChild()))
            parts.push_back(child->getFirstChild());
    }
    return parts;
}

/// Loads the header and the body, and gives the elements of the sub-parts.
std::vector<const TreeNode*> loadWithoutParts(MimeMessage2& entity, const TreeNode& element, bool addPreamble,
                                              LogBase& log) {
    const TreeNode& body = *element.findChild("body");
    std::vector<const TreeNode*> parts = xmlBodyToParts(body);
    // Text counts as the body only when the element has no children; otherwise it is the layout
    // around the sub-parts.
    std::string_view text = body.children().empty() ? body.content() : "";
    if (addPreamble && !parts.empty())
        text = mimeframing::kPreamble;
    // The entity is loaded without parts, which the caller adds afterwards from the returned
    // elements.
    ExtPtrArray<MimeMessage2> none;
    entity.loadFromParts(headerxml::xmlHeaderToText(*element.findChild("header")).c_str(), asBytes(text), none, true,
                         log);
    return parts;
}

} // namespace

// Writing

void MimeMessage2::getXmlDocument(StringBuffer& out) {
    StringBuffer element;
    // Rendered before the declaration is written, because the encoding to declare depends on the
    // finished text.
    renderXml(element);
    out.append("<?xml version=\"1.0\" encoding=\"");
    out.append(declaredEncoding(m_type.charset, element.view()));
    out.append("\" ?>\n");
    out.appendSb(element);
}

void MimeMessage2::renderXml(StringBuffer& out) {
    const auto enter = [&](MimeMessage2& entity, const MimeMessage2* parent) {
        // An entity without a single named field is left out, parts and all. If that is the top
        // one, nothing is written.
        if (std::ranges::all_of(entity.m_header, &std::string_view::empty, &MimeField::name))
            return false;
        // The body comes first, because it may change the header.
        const StringBuffer body = entity.getNumParts() == 0 ? entity.encodeBodyForXml() : StringBuffer();
        out.append(parent ? "<subpart>\n<mime_message>\n" : "<mime_message>\n");
        entity.renderHeaderXml(out);
        out.append("<body>\n");
        // Empty for an entity with parts: their elements follow here, inside `body`, before
        // `leave` closes it.
        appendBodyText(body, out);
        return true;
    };
    const auto leave = [&](const MimeMessage2&, const MimeMessage2* parent) {
        out.append("\n</body>\n</mime_message>");
        out.append(parent ? "</subpart>\n" : "\n");
    };
    walkEntities(*this, enter, leave);
}

int MimeMessage2::renderHeaderXml(StringBuffer& out) const {
    return headerxml::write(m_header, m_type.charset, out);
}

// Prefers readable text and falls back to Base64 when XML could not carry it. The fallback also
// changes the entity's transfer encoding, which is why rendering is not const.
StringBuffer MimeMessage2::encodeBodyForXml() {
    StringBuffer text;
    getEncodedBodyRaw(text);
    const bool isMarked = text.view().find(kNulMarker) != npos;
    if (isMarked)
        text = convertedFromMarkedText(text.view(), m_type.charset);
    // Base64 is needed for a raw body with zero bytes, marked text that could not be converted,
    // text with `]]>`, which would end a CDATA section early, and characters that XML does not
    // allow.
    if (needsBase64ForNul() || (isMarked && text.empty()) || text.view().find(kSectionEnd) != npos ||
        !headerxml::isXmlText(text.view())) {
        // Set before the second rendering, which reads the encoding from the entity. The header
        // written afterwards then agrees with the body.
        setTransferEncoding("base64");
        text.clear();
        getEncodedBodyRaw(text);
    }
    return text;
}

bool MimeMessage2::needsCdata(const StringBuffer& text) {
    const std::string_view view = text.view();
    // Text that already holds a section is not wrapped again, since sections cannot be nested. So
    // `a<b` needs one, while `<![CDATA[a<b]]>` does not.
    const bool holdsSection = view.find(kSectionStart) != npos && view.find(kSectionEnd) != npos;
    return !holdsSection && view.find_first_of("\n\t&<>") != npos;
}

// Reading

std::unique_ptr<MimeMessage2> MimeMessage2::loadXml(const char* xml, const char* tag, bool addPreamble, LogBase& log) {
    const NodeRef root = TreeNode::parseXmlString(xml, log, nullptr, true);
    // Without a tag there is no result, whereas `loadXmlAll` falls back to `mime_message`.
    const TreeNode* element = root && tag ? root->searchForTag(nullptr, tag) : nullptr;
    return element ? mimeFromXmlElement(*element, addPreamble, log) : nullptr;
}

bool MimeMessage2::loadXmlAll(const char* xml, const char* tag, ExtPtrArray<MimeMessage2>& out, bool addPreamble,
                              LogBase& log) {
    const NodeRef root = TreeNode::parseXmlString(xml, log, nullptr, true);
    if (root)
        collectMimeFromXml(*root, tag, out, addPreamble, log);
    // True means that the XML could be parsed, even if no entity was found in it.
    return static_cast<bool>(root);
}

void MimeMessage2::collectMimeFromXml(const TreeNode& element, const char* tag, ExtPtrArray<MimeMessage2>& out,
                                      bool addPreamble, LogBase& log) {
    const std::string_view wanted = tag ? tag : "mime_message";
    for (std::vector pending{&element}; !pending.empty();) {
        const TreeNode& node = *pending.back();
        pending.pop_back();
        if (node.tag() != wanted) {
            // Pushed last to first, so that the entities come out in document order.
            for (int index = node.getNumChildren() - 1; index >= 0; --index)
                pending.push_back(node.getChild(index));
        } else if (describesEntity(&node)) {
            // The children of a match are not searched, so an entity nested in it becomes one of
            // its sub-parts and not a second result. An element with the wanted tag but without
            // header and body is skipped with all it contains.
            out.appendPtr(mimeFromXmlElement(node, addPreamble, log));
        }
    }
}

std::unique_ptr<MimeMessage2> MimeMessage2::mimeFromXmlElement(const TreeNode& element, bool addPreamble,
                                                               LogBase& log) {
    if (!describesEntity(&element))
        return nullptr;
    auto top = std::make_unique<MimeMessage2>();
    // Each pair is an entity still to be filled and the element that describes it. Every element
    // that gets here has passed `describesEntity`, either above or in `xmlBodyToParts`.
    for (std::vector pending{std::pair(top.get(), &element)}; !pending.empty();) {
        const auto [entity, source] = pending.back();
        pending.pop_back();
        // Evaluated once, before the loop body runs, so the entity is loaded before its parts are
        // added. The parts are created in document order; the stack only affects which one is
        // filled first.
        for (const TreeNode* part : loadWithoutParts(*entity, *source, addPreamble, log))
            pending.emplace_back(&entity->m_parts.emplace(), part);
    }
    return top;
}

} // namespace Zandrel
