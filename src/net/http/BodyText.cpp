#include "net/http/BodyText.h"

#include "base/Ascii.h"
#include "charset/Charset.h"
#include "charset/CharsetNaming.h"
#include "charset/EncodingConvert.h"
#include "net/http/HttpResponseHeader.h"
#include "xml/TreeNode.h"
#include "xml/html/HtmlHelp.h"

#include <tuple>

namespace Zandrel {

namespace {

bool isHtml(const HttpResponseHeader& head) {
    return ascii::findNoCase(head.fields().valueOf("Content-Type"), "text/html") != std::string_view::npos;
}

int namedCodePage(const HttpResponseHeader& head, const DataBuffer& body) {
    StringBuffer name;
    head.getCharset(name);
    if (name.empty() && isHtml(head) && !body.is7bit())
        HtmlHelp::getMetaCharset(StringBuffer(body.text()), name);
    // A page labelled GB2312 or GBK is read as a browser reads it, in GB18030.
    if (isHtml(head) && CharsetNaming::htmlCharsetToCodePage(name.getString()) == codepage::kGb18030)
        return codepage::kGb18030;
    Charset charset;
    charset.setByName(name.getString());
    return charset.getCodePage();
}

/// Feeds are served under every media type, so only the body itself can tell.
bool beginsAsXml(std::string_view body) {
    return body.starts_with("\xEF\xBB\xBF") || body.starts_with("\xFF\xFE") || body.starts_with("\xFE\xFF") ||
           ascii::startsWithNoCase(ascii::trimLeft(body), "<?xml");
}

} // namespace

StringBuffer bodyText(const HttpResponseHeader& head, DataBuffer body) {
    const int codePage = namedCodePage(head, body);
    DataBuffer converted;
    if (codePage == codepage::kNone) {
        if (beginsAsXml(body.text()))
            std::ignore = TreeNode::convertXmlToUtf8(body);
    } else if (codePage != codepage::kUtf8 && codePage != codepage::kUsAscii) {
        if (isHtml(head))
            HtmlHelp::pageToUtf8(codePage, body.view(), converted);
        else
            EncodingConvert().convert(codePage, codepage::kUtf8, body.view(), converted);
    }
    return StringBuffer((converted.empty() ? body : converted).text());
}

} // namespace Zandrel
