// The input is a page. It must convert to XML that loads and declares UTF-8, or as ANSI text a well-formed encoding
// name and only characters of that encoding, whose element and attribute names are all names that XML takes, with as
// many link texts as links, and the text helpers must cope with it.

#include "Require.h"
#include "base/HashMap.h"
#include "charset/CharsetNaming.h"
#include "charset/CodePages.h"
#include "charset/EncodingConvert.h"
#include "charset/UnicodeForms.h"
#include "foundation/ClsStringArray.h"
#include "xml/ClsXml.h"
#include "xml/TreeNode.h"
#include "xml/XmlNames.h"
#include "xml/html/ClsHtmlToXml.h"
#include "xml/html/Html.h"
#include "xml/html/HtmlHelp.h"

#include <vector>

using namespace Zandrel;

namespace {

/// Walks the tree with a stack of its own, since a page may nest deeper than the call stack would go.
bool hasOnlyXmlNames(const TreeNode& root) {
    std::vector<const TreeNode*> pending{&root};
    while (!pending.empty()) {
        const TreeNode& element = *pending.back();
        pending.pop_back();
        if (!isXmlName(element.tag()))
            return false;
        for (const Attribute& attribute : element.attributes())
            if (!isXmlName(attribute.name))
                return false;
        for (int i = 0; i < element.getNumChildren(); ++i)
            pending.push_back(element.getChild(i));
    }
    return true;
}

/// Whether a reader of the encoding finds a character in every byte of the text, as the engine tells where it reads
/// the text into UTF-16.
bool holdsOnlyCharactersOf(const StringBuffer& encoding, std::string_view text) {
    const int codePage = CharsetNaming::charsetNameToCodePage(encoding.getString());
    if (codePage == codepage::kUtf8)
        return isValidUtf8(text);
    DataBuffer characters;
    return !EncodingConvert::supports(codePage) ||
           EncodingConvert().convert(codePage, codepage::kUtf16Le, asBytes(text), characters);
}

/// The name in the declaration's `encoding="..."`, or empty.
std::string declaredEncoding(std::string_view xml) {
    constexpr std::string_view kEncoding = "encoding=\"";
    const std::size_t start = xml.substr(0, xml.find('>')).find(kEncoding);
    if (start == std::string_view::npos)
        return {};
    const std::string_view rest = xml.substr(start + kEncoding.size());
    return std::string(rest.substr(0, rest.find('"')));
}

/// The XML text in UTF-8, read in the encoding that its declaration names, or in the ANSI code page where we convert
/// none of that name.
std::string readAsDeclared(std::string_view xml) {
    const int codePage = CharsetNaming::charsetNameToCodePage(declaredEncoding(xml).c_str());
    if (!EncodingConvert::supports(codePage))
        return XString::fromAnsi(std::string(xml).c_str()).getUtf8();
    DataBuffer text;
    EncodingConvert().convert(codePage, codepage::kUtf8, asBytes(xml), text);
    return std::string(text.text());
}

void checkConverting(std::string_view input) {
    ClsHtmlToXml converter;
    converter.put_Nbsp(static_cast<int>(input.size() % 3));
    if (input.size() % 2 == 0)
        converter.UndropTextFormattingTags();
    converter.SetHtmlBytes(DataBuffer(input));
    XString html;
    XString xml;
    converter.get_HtmlX(html);
    require(converter.ToXml(xml));
    require(isValidUtf8(xml.utf8View()));

    ClsXml document;
    require(document.LoadXml(xml.getUtf8()));
    require(hasOnlyXmlNames(document.getNode()));
    StringBuffer encoding;
    const bool isUtf8Only = !html.isAnsiValid();
    require(!document.getNode().getEncoding(encoding) ||
            (isUtf8Only ? encoding.equalsIgnoreCase("utf-8") : isEncodingName(encoding.view())));

    // Text in the ANSI view declares a name taken from the page, which must still be one that XML takes.
    converter.put_HtmlX(XString::fromAnsi(std::string(input).c_str()));
    XString ansiXml;
    require(converter.ToXml(ansiXml));
    // The converter writes the view that it reads: the ANSI one only where that is whole, and a reader takes that in
    // the encoding that it declares.
    XString given;
    converter.get_HtmlX(given);
    const bool wroteAnsi = given.isAnsiValid() && given.isAnsiLossless();
    const std::string_view written = wroteAnsi ? ansiXml.getAnsiSb().view() : ansiXml.utf8View();
    ClsXml ansiDocument;
    require(ansiDocument.LoadXml(wroteAnsi ? readAsDeclared(written).c_str() : ansiXml.getUtf8()));
    require(hasOnlyXmlNames(ansiDocument.getNode()));
    require(!ansiDocument.getNode().getEncoding(encoding) || isEncodingName(encoding.view()));
    require(holdsOnlyCharactersOf(encoding, written));

    ClsStringArray hrefs;
    ClsStringArray texts;
    ClsHtmlToXml::getLinks(document, hrefs, texts);
    require(hrefs.get_Count() == texts.get_Count());
}

void checkPageHelpers(std::string_view input) {
    Html page;
    page.setHtmlBytes(asBytes(input));
    ExtPtrArray<StringBuffer> found;
    HashMap<> hosts(1);
    page.getHrefs(found);
    page.getHrefDomains(found);
    page.getLinkHosts(hosts);
    page.removeMarkedRegion("a");
    page.decodeAnchorTags();
    StringBuffer text;
    page.getPlainText(text);
    require(text.view().find('<') == std::string_view::npos);

    text.setString(input);
    Html::decodeUrlEscapes(text);
    require(!isValidUtf8(input) || isValidUtf8(text.view()));

    DataBuffer bytes(input);
    LogNull log;
    static_cast<void>(HtmlHelp::getMetaRefreshUrl(bytes, text));
    HtmlHelp::convertHtmlCharset(bytes, "utf-8", nullptr, log);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkConverting(asText({data, size}));
    checkPageHelpers(asText({data, size}));
    return 0;
}
