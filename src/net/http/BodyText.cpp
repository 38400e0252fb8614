#include "net/http/BodyText.h"

#include "base/Ascii.h"
#include "charset/Charset.h"
#include "charset/CharsetNaming.h"
#include "charset/EncodingConvert.h"
#include "charset/UnicodeForms.h"
#include "net/http/HttpResponseHeader.h"
#include "xml/TreeNode.h"
#include "xml/html/HtmlHelp.h"

#include <tuple>

namespace Zandrel {

namespace {

bool isHtml(const HttpResponseHeader& head) {
    return ascii::findNoCase(head.fields().valueOf("Content-Type"), "text/html") != std::string_view::npos;
}

/// The code page of a charset that Content-Type names, read as a browser reads it for a page, so that one labelled
/// GB2312 or GBK is read in GB18030.
int namedCodePage(const HttpResponseHeader& head, const StringBuffer& label) {
    if (isHtml(head) && CharsetNaming::htmlCharsetToCodePage(label.getString()) == codepage::kGb18030)
        return codepage::kGb18030;
    Charset charset;
    charset.setByName(label.getString());
    return charset.getCodePage();
}

/// Feeds are served under every media type, so only the body itself can tell.
bool beginsAsXml(std::string_view body) {
    return body.starts_with("\xEF\xBB\xBF") || body.starts_with("\xFF\xFE") || body.starts_with("\xFE\xFF") ||
           ascii::startsWithNoCase(ascii::trimLeft(body), "<?xml");
}

/// Whether the body is a document of XML that a page's UTF-8 label misnames: servers give that label to every page,
/// and an XML reader takes such bytes in the encoding that the document declares.
bool isXmlMislabelledUtf8(const HttpResponseHeader& head, int codePage, const DataBuffer& body) {
    return codePage == codepage::kUtf8 && isHtml(head) && beginsAsXml(body.text()) && !isValidUtf8(body.text());
}

/// Whether the body is read as a page is, from its meta tag or else as the HTML converter reads it: a page whose
/// Content-Type names no charset that we convert. A page of ASCII alone is its own text. Feeds are served under this
/// type too, so where no meta tag labels the body, a document of XML, and text that is UTF-8 under no label at all,
/// stay as an XML reader takes them.
bool isReadAsPage(const HttpResponseHeader& head, const StringBuffer& label, const DataBuffer& body) {
    if (!isHtml(head) || body.is7bit() || EncodingConvert::supports(namedCodePage(head, label)))
        return false;
    if (!beginsAsXml(body.text()) && !(label.empty() && isValidUtf8(body.text())))
        return true;
    StringBuffer metaLabel;
    HtmlHelp::getMetaCharset(StringBuffer(body.text()), metaLabel);
    return !metaLabel.empty();
}

} // namespace

StringBuffer bodyText(const HttpResponseHeader& head, DataBuffer body) {
    StringBuffer label;
    head.getCharset(label);
    if (isReadAsPage(head, label, body))
        return HtmlHelp::readPage(body.view(), label.empty() ? nullptr : label.getString());
    const int codePage = namedCodePage(head, label);
    DataBuffer converted;
    if (codePage == codepage::kNone || isXmlMislabelledUtf8(head, codePage, body)) {
        if (beginsAsXml(body.text()))
            std::ignore = TreeNode::convertXmlToUtf8(body);
    } else if (codePage != codepage::kUtf8 && codePage != codepage::kUsAscii) {
        if (isHtml(head))
            HtmlHelp::pageToUtf8(codePage, body.view(), converted);
        else
            EncodingConvert().convert(codePage, codepage::kUtf8, body.view(), converted);
    }
    StringBuffer text((converted.empty() ? body : converted).text());
    // A page that says UTF-8 is read as a browser reads it, even where other bytes stand among its text.
    if (codePage == codepage::kUtf8 && isHtml(head))
        HtmlHelp::replaceIllFormedUtf8(text);
    return text;
}

} // namespace Zandrel
