#include "xml/html/ClsHtmlToXml.h"

#include "base/DataBuffer.h"
#include "charset/CharsetNaming.h"
#include "charset/CodePages.h"
#include "charset/EncodingConvert.h"
#include "charset/SystemCodePages.h"
#include "foundation/ClsStringArray.h"
#include "foundation/FileSys.h"
#include "xml/ClsXml.h"
#include "xml/LevelWalk.h"
#include "xml/TreeNode.h"
#include "xml/XmlNames.h"
#include "xml/html/Html.h"
#include "xml/html/HtmlHelp.h"

namespace Zandrel {
namespace {

constexpr const char* kUtf8Name = "utf-8";

/// Anchors that are never closed nest, and each would repeat the whole rest of the page as its text.
constexpr int kDeepestLinkText = 32;

/// The page's label as it stands, unless an XML reader would take it for another charset than the page was read in,
/// as it takes "iso-8859-1" for ISO 8859-1 where a page means windows-1252, and refuses as GB2312 the four-byte codes
/// of a page that GB2312's label reads in GB18030: then the name of what the page was read in. Empty for none, for a
/// label that names no charset of a page, "utf-7" among them, and for UTF-16 and UTF-32, which no 8-bit page is in.
std::string pageCharsetToDeclare(const char* label) {
    const int readIn = CharsetNaming::htmlCharsetToCodePage(label);
    if (readIn == codepage::kNone || codepage::isWide(readIn))
        return {};
    return readIn == CharsetNaming::charsetNameToCodePage(label) ? label : CharsetNaming::canonicalName(readIn);
}

/// What a reader of the encoding `name` finds in `text`: what is no character of it is left out, so that the XML that
/// holds the text reads as it is written; in UTF-8 each ill-formed part is U+FFFD. In another encoding, what XML
/// cannot carry is left out too, since the writer knows U+FFFE and U+FFFF only in UTF-8. Text in an encoding that we
/// cannot convert stays as it is.
StringBuffer charactersOf(const std::string& name, std::string_view text) {
    const int codePage = CharsetNaming::charsetNameToCodePage(name.c_str());
    StringBuffer characters(text);
    if (codePage == codepage::kUtf8)
        HtmlHelp::replaceIllFormedUtf8(characters);
    if (codePage == codepage::kUtf8 || !EncodingConvert::supports(codePage))
        return characters;
    const EncodingConvert convert;
    DataBuffer unicode;
    convert.convert(codePage, codepage::kUtf8, asBytes(text), unicode);
    std::string store;
    DataBuffer written;
    convert.convert(codepage::kUtf8, codePage, asBytes(carriedXml(unicode.text(), store)), written);
    return StringBuffer(written.text());
}

/// Entities are decoded even where ANSI text is plain ASCII.
int ansiCodePageForEntities() {
    return ansiCodePage() == codepage::kUsAscii ? codepage::kLatin1 : ansiCodePage();
}

/// Entities become characters of the declared encoding where we write it, so that they too read as they are written;
/// else of `codePage`.
int entityCodePage(const std::string& encoding, int codePage) {
    const int declared = CharsetNaming::charsetNameToCodePage(encoding.c_str());
    return declared != codepage::kUsAscii && EncodingConvert::supports(declared) ? declared : codePage;
}

std::string_view eitherAttribute(const TreeNode& element, std::string_view name, std::string_view otherName) {
    const std::string_view value = element.attributeValue(name);
    return value.empty() ? element.attributeValue(otherName) : value;
}

/// The link and what lies below it, level by level, down to `kDeepestLinkText`.
std::vector<const TreeNode*> elementsOfLink(const TreeNode& link) {
    std::vector<const TreeNode*> elements{&link};
    std::size_t parent = 0;
    for (int depth = 0; depth < kDeepestLinkText; ++depth) {
        for (const std::size_t levelEnd = elements.size(); parent < levelEnd; ++parent) {
            for (const auto& child : elements[parent]->children())
                elements.push_back(child.get());
        }
    }
    return elements;
}

std::string linkText(const TreeNode& link) {
    StringBuffer text;
    std::string imageTexts;
    for (const TreeNode* element : elementsOfLink(link)) {
        if (element->tag() == "text") {
            text.appendChar(' ');
            text.append(element->content());
        } else if (element->tag() == "img") {
            imageTexts.append(" ").append(eitherAttribute(*element, "alt", "ALT"));
        }
    }
    text.append(imageTexts);
    text.collapseWhitespace();
    return ascii::lowerCased(ascii::trim(text.view()));
}

void addLink(const TreeNode& link, ClsStringArray& hrefs, ClsStringArray& texts) {
    StringBuffer href(eitherAttribute(link, "href", "HREF"));
    if (href.empty())
        return;
    ClsHtmlToXml::decodeHrefEscapes(href);
    href.trimWhitespace();
    hrefs.Append(href.getString());
    texts.Append(linkText(link).c_str());
}

} // namespace

void ClsHtmlToXml::put_HtmlX(const XString& html) {
    m_html = html;
    m_html.replaceAllUtf8("<a>", "</a>");
    m_html.replaceAllUtf8("<A>", "</a>");
}

void ClsHtmlToXml::SetHtmlBytes(const DataBuffer& bytes) {
    m_html.takeUtf8(HtmlHelp::readPage(bytes.view(), nullptr));
}

bool ClsHtmlToXml::SetHtmlFromFile(const XString& path) {
    const auto context = LogContext::forOperation(m_log, "SetHtmlFromFile");
    DataBuffer bytes;
    if (!bytes.loadFileX(path, m_log))
        return false;
    SetHtmlBytes(bytes);
    return true;
}

bool ClsHtmlToXml::ToXml(XString& out) const {
    const auto context = LogContext::forOperation(m_log, "ToXml");
    convertToXml(out);
    return true;
}

void ClsHtmlToXml::convertToXml(XString& out) const {
    const bool isAnsi = m_html.isAnsiValid() && m_html.isAnsiLossless();
    const int codePage = isAnsi ? ansiCodePageForEntities() : codepage::kUtf8;
    // Text in UTF-8 says so, or a caller who saves or posts it would have it read in another encoding.
    const std::string encoding = isAnsi ? encodingToDeclare(m_html.getAnsiSb(), codePage) : kUtf8Name;
    // The tree is built from the characters alone, so that no end of a CDATA section can form where a reader leaves
    // out a byte that is none.
    const StringBuffer page = charactersOf(encoding, (isAnsi ? m_html.getAnsiSb() : m_html.getUtf8Sb()).view());

    const NodeRef root = m_parser.htmlToTree(page.view(), entityCodePage(encoding, codePage));
    root->setEncoding(encoding.c_str());
    StringBuffer xml;
    root->toXmlKeepingDeclaration(xml);
    out.setFromText(xml.getString(), !isAnsi);
}

bool ClsHtmlToXml::ConvertFile(const XString& htmlPath, const XString& xmlPath) const {
    const auto context = LogContext::forOperation(m_log, "ConvertFile");
    DataBuffer bytes;
    if (!bytes.loadFileX(htmlPath, m_log))
        return false;
    const StringBuffer page =
        HtmlHelp::readPage(bytes.view(), nullptr, m_xmlCharset.empty() ? nullptr : m_xmlCharset.getString());

    const NodeRef root = m_parser.htmlToTree(page.view(), codepage::kUtf8);
    root->setEncoding(encodingToDeclare(page, codepage::kLatin1));
    root->toXmlFileData(bytes);
    return FileSys::writeFileX(xmlPath, bytes.view(), m_log);
}

/// The XML charset, else the page's own, else the name of `codePage`. A name that a declaration cannot hold would make
/// the XML unreadable, so UTF-8 is declared in its place.
std::string ClsHtmlToXml::encodingToDeclare(const StringBuffer& page, int codePage) const {
    std::string name = m_xmlCharset.getString();
    if (name.empty()) {
        StringBuffer label;
        HtmlHelp::getMetaCharset(page, label);
        name = pageCharsetToDeclare(label.getString());
    }
    if (name.empty())
        name = CharsetNaming::canonicalName(codePage);
    return isEncodingName(name) ? name : kUtf8Name;
}

void ClsHtmlToXml::getLinks(const ClsXml& document, ClsStringArray& hrefs, ClsStringArray& texts) {
    hrefs.put_Unique(false);
    texts.put_Unique(false);
    for (const std::string_view tag : {"a", "area"}) {
        for (LevelWalk walk(*document.getNode().getRoot()); walk.current(); walk.advance()) {
            if (walk.current()->tag() == tag)
                addLink(*walk.current(), hrefs, texts);
        }
    }
}

void ClsHtmlToXml::decodeHrefEscapes(StringBuffer& href) {
    Html::decodeUrlEscapes(href);
}

} // namespace Zandrel
