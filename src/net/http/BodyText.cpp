#include "net/http/BodyText.h"

#include "base/Ascii.h"
#include "charset/CharsetNaming.h"
#include "charset/CodePages.h"
#include "charset/EncodingConvert.h"
#include "charset/UnicodeForms.h"
#include "net/http/HttpResponseHeader.h"
#include "xml/TreeNode.h"
#include "xml/html/HtmlHelp.h"

#include <tuple>

namespace Zandrel {

namespace {

/// Feeds are served under every media type, so only the body itself can tell an XML document.
bool beginsAsXml(std::string_view body) {
    return HtmlHelp::hasByteOrderMark(asBytes(body)) || ascii::startsWithNoCase(ascii::trimLeft(body), "<?xml");
}

/// The page that a label names as messages and XML name it, where we convert it; else none.
int convertibleCodePage(const StringBuffer& label) {
    const int codePage = label.empty() ? codepage::kNone : CharsetNaming::charsetNameToCodePage(label.getString());
    return EncodingConvert::supports(codePage) ? codePage : codepage::kNone;
}

/// Text in US-ASCII is UTF-8 too, and servers give either label to text in UTF-8.
bool isUtf8Label(int codePage) {
    return codePage == codepage::kUtf8 || codePage == codepage::kUsAscii;
}

StringBuffer converted(int codePage, const DataBuffer& body) {
    DataBuffer utf8;
    EncodingConvert().convert(codePage, codepage::kUtf8, body.view(), utf8);
    return StringBuffer(utf8.text());
}

/// An XML document is read by its byte-order mark, else in the charset that Content-Type names, else as it declares.
/// Under a label of UTF-8, bytes that are valid UTF-8 stay as they are, and others are read as the document declares.
StringBuffer xmlDocumentText(int labelled, DataBuffer body) {
    const bool byMark = HtmlHelp::hasByteOrderMark(body.view());
    if (!byMark && labelled != codepage::kNone && !isUtf8Label(labelled))
        return converted(labelled, body);
    if (byMark || labelled == codepage::kNone || !isValidUtf8(body.text()))
        std::ignore = TreeNode::convertXmlToUtf8(body);
    return StringBuffer(body.text());
}

/// Other text is in the charset that Content-Type names, else in UTF-8 where it is valid UTF-8, else in windows-1252,
/// as browsers read text that names no charset.
StringBuffer otherText(int labelled, const DataBuffer& body) {
    if (labelled != codepage::kNone && !isUtf8Label(labelled))
        return converted(labelled, body);
    if (labelled != codepage::kNone || isValidUtf8(body.text()))
        return StringBuffer(body.text());
    return converted(codepage::kWindows1252, body);
}

/// Whether a meta tag, and no charset of Content-Type that we convert, labels the body. An XHTML page served as
/// text/html is so labelled, and browsers read it by that tag, though it begins as XML; a feed seldom holds a meta tag,
/// and then only in the text of an element.
bool isLabelledOnlyByItsMetaTag(const HttpResponseHeader& head, const DataBuffer& body) {
    StringBuffer label;
    head.getCharset(label);
    if (convertibleCodePage(label) != codepage::kNone)
        return false;
    StringBuffer metaLabel;
    HtmlHelp::getMetaCharset(StringBuffer(body.text()), metaLabel);
    return !metaLabel.empty();
}

} // namespace

BodyKind bodyKindOf(const HttpResponseHeader& head, const DataBuffer& body) {
    const bool isHtml = ascii::findNoCase(head.fields().valueOf("Content-Type"), "text/html") != std::string_view::npos;
    if (beginsAsXml(body.text()) && !(isHtml && isLabelledOnlyByItsMetaTag(head, body)))
        return BodyKind::XmlDocument;
    return isHtml ? BodyKind::Page : BodyKind::OtherText;
}

StringBuffer bodyText(const HttpResponseHeader& head, DataBuffer body) {
    StringBuffer label;
    head.getCharset(label);
    StringBuffer text;
    switch (bodyKindOf(head, body)) {
    case BodyKind::Page: return HtmlHelp::readPage(body.view(), label.empty() ? nullptr : label.getString());
    case BodyKind::XmlDocument: text = xmlDocumentText(convertibleCodePage(label), std::move(body)); break;
    case BodyKind::OtherText: text = otherText(convertibleCodePage(label), body); break;
    }
    HtmlHelp::replaceIllFormedUtf8(text);
    return text;
}

} // namespace Zandrel
