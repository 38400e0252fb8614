#pragma once

#include "platform/Bytes.h"

#include <string_view>

namespace Zandrel {

class DataBuffer;
class LogBase;
class StringBuffer;
class XString;

/// Reads and rewrites HTML as plain 8-bit text, without building a tree.
/// Names of tags and attributes are matched ignoring case. `out` is replaced, and must not hold the input.
class HtmlHelp {
public:
    // One tag

    /// Rewrites the first tag of `tag` for the XML parser: single blanks between attributes, and every value quoted.
    /// Empty when there is no `<`. A tag with more than 101 values is cut short and has no `>`. `log` may be null.
    static void cleanTag(std::string_view tag, StringBuffer& out, LogBase* log = nullptr);

    /// The quoted value behind `name=`, trimmed and with slashes for backslashes; empty when there is none.
    /// This is a plain search, so it also finds the end of a longer name.
    static void getTagAttribute(std::string_view tag, const char* name, StringBuffer& out);

    /// The same, but a blank must precede the name.
    static void getSpacedTagAttribute(std::string_view tag, const char* name, StringBuffer& out);

    // What the head of a page says

    /// The charset that the page's meta tags name: that of the first `http-equiv="Content-Type"` tag that names one,
    /// else the `charset` attribute of the first tag that has one. Tags inside comments, tags whose name only begins
    /// with "meta", and labels that name no encoding that we read are passed over, as browsers pass them; where every
    /// label is unknown, the first. Without any, `out` stays. The HTTP client decodes a page by it, and the HTML
    /// converter chooses its source charset.
    static void getMetaCharset(const StringBuffer& page, StringBuffer& out);
    static void getMetaCharsetFromText(const char* page, StringBuffer& out);

    /// The first content that a meta tag gives for this `name` or `http-equiv`; empty when there is none.
    static void getMetaContent(const char* page, const char* name, StringBuffer& out);
    static void getMetaContentSb(const StringBuffer& page, const char* name, StringBuffer& out);

    static void getMetaDescription(const char* page, StringBuffer& out) { getMetaContent(page, "description", out); }
    static void getMetaKeywords(const char* page, StringBuffer& out) { getMetaContent(page, "keywords", out); }
    static void getMetaDescriptionX(const XString& page, XString& out);
    static void getMetaKeywordsX(const XString& page, XString& out);

    /// The text between `<title>` and `</title>`, as it stands; empty when either is missing.
    static void getTitle(const char* page, StringBuffer& out);
    static void getTitleX(const XString& page, XString& out);

    /// False when the first `base` tag with attributes has no `href`, or there is no such tag.
    [[nodiscard]] static bool getBaseHref(const char* page, StringBuffer& out);

    /// False when the first refresh tag that has content names no URL, or there is no such tag.
    [[nodiscard]] static bool getMetaRefreshUrl(const DataBuffer& page, StringBuffer& out);

    // Rewriting a page

    /// Adds the html, head and body tags that are missing. False when there was no place for `</body>`.
    static bool ensureSkeleton(StringBuffer& page);

    /// Ensures the skeleton, and declares the charset behind a `<head>` without attributes.
    static void setCharsetMeta(StringBuffer& page, const char* charset);
    static void removeCharsetMetas(StringBuffer& page);

    /// Converts an 8-bit page from the charset `label`, read as a browser reads it (`htmlCharsetToCodePage`). False,
    /// with the page unchanged, when the label is unknown or speaks of UTF-16 or UTF-32, and when the conversion
    /// yields nothing.
    static bool convertToUtf8(StringBuffer& page, const char* label);

    /// Appends to `out` the bytes of a page in `codePage`, in UTF-8, as a browser reads them: in GB18030, a single
    /// 0x80 is the euro sign too, as page 936 writes it, and in windows-1252 the five bytes that it leaves undefined
    /// are the C1 controls of their numbers. The result is that of `EncodingConvert::convert`.
    static bool pageToUtf8(int codePage, ByteView bytes, DataBuffer& out);

    /// Converts from Latin-1, unless the text looks like UTF-8 already; then what is not UTF-8 in it becomes U+FFFD.
    static void ensureUtf8(StringBuffer& text);

    /// Makes the text valid UTF-8, each maximal part of an ill-formed sequence becoming U+FFFD as browsers read it.
    static void replaceIllFormedUtf8(StringBuffer& text);

    /// A page's bytes in UTF-8, read by one rule, as browsers read a page: by a byte-order mark, else in the encoding
    /// that `transportLabel` (the charset of a Content-Type) names, else that of the page's meta tag, else in UTF-8
    /// where the bytes are valid UTF-8, else in that of `assumedLabel` unless it is UTF-8, else in windows-1252: the
    /// caller's label stands where a browser's default does. Labels are read as a web page's
    /// (`CharsetNaming::htmlCharsetToCodePage`), so "iso-8859-1" and "us-ascii" read as windows-1252, and one that
    /// names nothing that we read, "utf-7" among them, leaves the choice to the next rule. A meta tag that says UTF-16
    /// means UTF-8. Text read as UTF-8 has each ill-formed part as U+FFFD. Either label may be null.
    static StringBuffer readPage(ByteView bytes, const char* transportLabel, const char* assumedLabel = nullptr);

    /// Whether `bytes` begin with a byte-order mark by which a page shows its encoding (UTF-8, UTF-16LE or UTF-16BE).
    static bool hasByteOrderMark(ByteView bytes);

    /// Converts a page from its own charset, else from `assumed`, else (for null) from UTF-8, and makes it declare
    /// `target`. An unknown name counts as UTF-8, and characters that the target lacks are dropped. Always true.
    static bool convertHtmlCharset(DataBuffer& page, const char* target, const char* assumed, LogBase& log);
};

} // namespace Zandrel
