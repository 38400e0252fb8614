#pragma once

#include "base/StringBuffer.h"
#include "foundation/ClsBase.h"
#include "foundation/XString.h"
#include "xml/html/HtmlParse.h"

namespace Zandrel {

class ClsStringArray;
class ClsXml;
class DataBuffer;

/// Converts an HTML page into the XML text of the tree that `HtmlParse` builds. Malformed HTML converts too, and
/// names that XML refuses do not reach the XML: such an attribute is left out, and such a tag makes no element while
/// what it holds stays in place.
class ClsHtmlToXml : public ClsBase {
public:
    // The page

    /// These store `</a>` for each `<a>` and `<A>`, which is what authors mostly meant.
    void put_Html(const char* utf8) { put_HtmlX(XString::fromUtf8(utf8)); }
    void put_HtmlX(const XString& html);
    void get_HtmlX(XString& out) const { out = m_html; }

    /// The bytes are read as a browser reads a page from a file: by their byte-order mark, else in the encoding of
    /// their meta tag, else in UTF-8 where they are valid UTF-8, else in windows-1252 (`HtmlHelp::readPage`).
    void SetHtmlBytes(const DataBuffer& bytes);
    [[nodiscard]] bool SetHtmlFromFile(const XString& path);

    // Settings: `HtmlParse` describes most of them.

    /// The encoding that `ConvertFile` writes and declares where it holds the whole text (else UTF-8, as `SaveXml`
    /// does), and that `ToXml` declares for ANSI text. When it is empty, that is the page's own. A name that is not a
    /// Latin letter followed by letters, digits and "._-" declares UTF-8 instead, so that the XML always loads.
    void put_XmlCharsetX(const XString& name) { m_xmlCharset = name.getUtf8Sb(); }
    void get_XmlCharsetX(XString& out) const { out.setFromUtf8(m_xmlCharset.view()); }

    void DropTag(const char* name) { m_parser.dropTag(name); }
    void DropTagX(const XString& name) { DropTag(name.getUtf8()); }
    void UndropTagX(const XString& name) { m_parser.undropTag(name.getUtf8()); }
    void DropTextFormattingTags() { m_parser.dropTextFormattingTags(); }
    void UndropTextFormattingTags() { m_parser.undropTextFormattingTags(); }
    void DropCustomTags() { m_parser.setDropCustomTags(); }
    void UndropCustomTags() { m_parser.clearDropCustomTags(); }
    bool get_DropCustomTags() const { return m_parser.getDropCustomTags(); }

    void put_Nbsp(int mode) { m_parser.setNbspMode(static_cast<std::uint32_t>(mode)); }
    int get_Nbsp() const { return static_cast<int>(m_parser.getNbspMode()); }

    static void get_Version(StringBuffer& out) { out.setString(kVersion); }
    static void get_VersionX(XString& out) { out.setFromUtf8(kVersion); }

    // Converting

    /// Always true. The text stays in the view that the page had: UTF-8 text declares UTF-8, and ANSI text (a page
    /// whose ANSI view is whole) declares the XML charset, the page's own or else the ANSI code page, without being
    /// converted to it. What is no character of the declared encoding is left out, or in UTF-8 is U+FFFD, so that
    /// the XML reads as it is written.
    bool ToXml(XString& out) const;
    bool ToXmlX(XString& out) const { return ToXml(out); }

    /// Reads the page as `SetHtmlBytes` does, but with the XML charset, unless that is UTF-8, UTF-16 or UTF-32, in
    /// place of windows-1252 for bytes that are not UTF-8 (`HtmlHelp::readPage`). Writes the encoding that it
    /// declares, which is UTF-8 when the one asked for is unknown or cannot hold the text.
    [[nodiscard]] bool ConvertFile(const XString& htmlPath, const XString& xmlPath) const;

    // Reading a converted page

    /// Appends the target and the text of each anchor, level by level, and then of each image-map area, so that the
    /// two arrays stay aligned. A text includes those of the images inside, and has its ASCII letters in lower case.
    static void getLinks(const ClsXml& document, ClsStringArray& hrefs, ClsStringArray& texts);

    /// As `Html::decodeUrlEscapes`.
    static void decodeHrefEscapes(StringBuffer& href);

private:
    static constexpr const char* kVersion = "1.0.0";

    void convertToXml(XString& out) const;
    std::string encodingToDeclare(const StringBuffer& page, int codePage) const;

    HtmlParse m_parser;
    StringBuffer m_xmlCharset;
    XString m_html;
};

} // namespace Zandrel
