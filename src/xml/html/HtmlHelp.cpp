#include "xml/html/HtmlHelp.h"

#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "base/StringBuffer.h"
#include "base/XmlEscaping.h"
#include "charset/CharsetNaming.h"
#include "charset/CodePages.h"
#include "charset/EncodingConvert.h"
#include "charset/EncodingGb18030.h"
#include "charset/UnicodeForms.h"
#include "foundation/XString.h"
#include "xml/html/HtmlScanning.h"
#include "xml/html/TagCleaner.h"

#include <algorithm>
#include <optional>
#include <string>

namespace Zandrel {
namespace {

using namespace html;

/// Where a charset name that is not in quotes ends.
constexpr std::string_view kCharsetNameEnds = "\"; \t\r\n\f";

constexpr std::string_view kMetaStart = "<meta";
constexpr std::string_view kTagNameEnds = " \t\r\n\f/>";

/// The elements whose text holds no markup, so that a "<!--" in a script or a title opens no comment.
constexpr std::string_view kTextOnlyElements[] = {
    "iframe", "noembed", "noframes", "script", "style", "textarea", "title", "xmp",
};

constexpr bool endsTagName(char c) {
    return kTagNameEnds.find(c) != npos;
}

/// Where the text of an element without markup ends, at its end tag or else at the end of the page, when the start tag
/// `tag` opens one; `after`, where that tag ends, for every other element. A script ends where the tree builder ends
/// it, so that one that writes a script does not end at the end tag that it writes.
std::size_t endOfTextOnlyElement(std::string_view text, std::string_view tag, std::size_t after) {
    const std::string_view name = before(tag.substr(1), kTagNameEnds);
    const auto isName = [&](std::string_view element) { return ascii::equalsNoCase(name, element); };
    if (std::ranges::none_of(kTextOnlyElements, isName))
        return after;
    if (isName("script")) {
        const std::size_t end = findScriptEnd(text.substr(after));
        return end == npos ? text.size() : after + end;
    }
    const std::string endTag = "</" + std::string(name);
    for (std::size_t close = ascii::findNoCase(text, endTag, after); close != npos;
         close = ascii::findNoCase(text, endTag, close + 1)) {
        const std::size_t next = close + endTag.size();
        if (next == text.size() || endsTagName(text[next]))
            return close;
    }
    return text.size();
}

/// Where the markup that opens at `open` ends: a tag, with the text of a script or another element without markup,
/// or a construct such as a doctype or a processing instruction, which runs to its `>`. Markup without an end runs to
/// the end of the text. `open` itself where its `<` opens no markup.
std::size_t endOfMarkup(std::string_view text, std::size_t open) {
    const std::string_view rest = text.substr(open);
    const bool isEndTag = rest.starts_with("</");
    const std::size_t name = isEndTag ? 2 : 1;
    if (rest.size() > name && ascii::isLetter(rest[name])) {
        const std::size_t end = findTagEnd(rest);
        if (end == npos)
            return text.size();
        return isEndTag ? open + end + 1 : endOfTextOnlyElement(text, rest, open + end + 1);
    }
    if (!isEndTag && !rest.starts_with("<!") && !rest.starts_with("<?"))
        return open;
    const std::size_t end = rest.find('>');
    return end == npos ? text.size() : open + end + 1;
}

/// Where the markup ends that holds `at`, when some opens between `from` and it; `at` itself when none does.
std::size_t endOfMarkupAround(std::string_view text, std::size_t from, std::size_t at) {
    for (std::size_t open = text.find('<', from); open < at;) {
        const std::size_t end = endOfMarkup(text, open);
        if (end > at)
            return end;
        open = text.find('<', std::max(end, open + 1));
    }
    return at;
}

/// Where the comment that opens at `open` ends: past the mark that ends it as browsers end it. A comment that never
/// ends runs to the end.
std::size_t endOfComment(std::string_view text, std::size_t open) {
    const CommentEnd end = findCommentEnd(text, open);
    return end.at == npos ? text.size() : end.at + end.mark.size();
}

/// Where the next meta tag from `from` opens, ignoring case. Only a blank, a `/` or a `>` ends the name of one, so that
/// `<metal>` or `<metadata>` is another tag, as browsers read them.
std::size_t findMetaTag(std::string_view text, std::size_t from = 0) {
    std::size_t meta = ascii::findNoCase(text, kMetaStart, from);
    while (meta != npos && meta + kMetaStart.size() < text.size() && !endsTagName(text[meta + kMetaStart.size()]))
        meta = ascii::findNoCase(text, kMetaStart, meta + 1);
    return meta;
}

/// Moves past the next meta tag, and gives it as `takeNextTag` does.
std::string_view takeMetaTagAt(std::string_view& text, std::size_t meta) {
    text.remove_prefix(meta == npos ? text.size() : meta);
    return takeNextTag(text, kMetaStart);
}

/// Moves past the next meta tag that no comment holds, and gives it as `takeNextTag` does. Comments are found as a
/// browser finds them: a comment that never ends hides the rest of the page, and a "<!--" opens none inside a tag's
/// quoted value, a doctype, or the text of a script, a style or a title.
std::string_view takeNextMetaTagOutsideComments(std::string_view& text) {
    std::size_t meta = findMetaTag(text);
    // Every search starts where the last one left off, so that many comments take no more than one pass.
    for (std::size_t from = 0; meta != npos;) {
        const std::size_t comment = text.substr(0, meta).find(kCommentStart, from);
        if (comment == npos)
            break;
        const std::size_t markupEnd = endOfMarkupAround(text, from, comment);
        from = markupEnd != comment ? markupEnd : endOfComment(text, comment);
        if (meta < from)
            meta = findMetaTag(text, from);
    }
    return takeMetaTagAt(text, meta);
}

/// The tag with each `/` that parts its name and attributes as a blank, so that `<meta/charset=utf-8>` reads as
/// `<meta charset=utf-8>`, as browsers read it. A `/` within a value stays.
std::string withSlashesAsBlanks(std::string_view tag) {
    std::string text(tag);
    TagPart part = TagPart::TagName;
    for (std::size_t at = 1; at < text.size(); ++at) {
        const char c = text[at];
        if (part == TagPart::BeforeValue && isQuote(c)) {
            at = std::min(text.find(c, at + 1), text.size());
            part = TagPart::BeforeName;
            continue;
        }
        if (c == '/' && part != TagPart::BeforeValue && part != TagPart::BareValue)
            text[at] = ' ';
        part = nextTagPart(part, c);
    }
    return text;
}

/// Visits the meta tags of a page.
class MetaTags {
public:
    enum class Comments { Searched, Passed };

    explicit MetaTags(std::string_view page, Comments comments = Comments::Searched)
        : m_rest(page), m_comments(comments) {}

    /// Moves to the next meta tag, whatever it holds.
    bool next() {
        m_source = m_comments == Comments::Passed ? takeNextMetaTagOutsideComments(m_rest)
                                                  : takeMetaTagAt(m_rest, findMetaTag(m_rest));
        if (!m_source.empty())
            HtmlHelp::cleanTag(withSlashesAsBlanks(m_source), m_cleaned);
        return !m_source.empty();
    }

    /// Moves to the next tag whose `http-equiv`, or if `orName` whose `name`, is `wanted`.
    bool find(const char* wanted, bool orName = false) {
        while (next()) {
            const bool matches = attribute("http-equiv").equalsIgnoreCase(wanted) ||
                                 (orName && attribute("name").equalsIgnoreCase(wanted));
            if (matches && !content().empty())
                return true;
        }
        return false;
    }

    /// The tag as it stands in the page.
    std::string_view source() const { return m_source; }

    StringBuffer content() const { return attribute("content"); }

    StringBuffer attribute(const char* name) const {
        StringBuffer value;
        HtmlHelp::getTagAttribute(m_cleaned.view(), name, value);
        return value;
    }

    /// The same, but only where a blank precedes the name.
    StringBuffer spacedAttribute(const char* name) const {
        StringBuffer value;
        HtmlHelp::getSpacedTagAttribute(m_cleaned.view(), name, value);
        return value;
    }

    /// The value behind `key`, such as "url=", in the content.
    std::optional<StringBuffer> parameter(std::string_view key) const {
        const StringBuffer text = content();
        std::string_view value = text.view();
        if (!skipPast(value, key))
            return std::nullopt;
        for (const char end : {'"', ';', ' '}) {
            if (value.find(end) != npos)
                return StringBuffer(value.substr(0, value.find(end)));
        }
        return StringBuffer(value);
    }

private:
    std::string_view m_rest;
    Comments m_comments;
    std::string_view m_source;
    StringBuffer m_cleaned;
};

/// The charset that the content of a Content-Type meta tag names, read as browsers read it: blanks may stand round
/// the `=`, and the name may be in quotes, written as such or as references. Empty when it names none.
std::string charsetInContent(std::string_view content) {
    const std::string text = resolvedXml(content);
    std::string_view rest = text;
    while (skipPast(rest, "charset")) {
        skipWhitespace(rest);
        if (!rest.starts_with('='))
            continue;
        rest.remove_prefix(1);
        skipWhitespace(rest);
        if (rest.empty() || !isQuote(rest.front()))
            return std::string(before(rest, kCharsetNameEnds));
        const std::size_t end = rest.find(rest.front(), 1);
        return end == npos ? std::string() : std::string(ascii::trim(rest.substr(1, end - 1)));
    }
    return {};
}

/// Whether a page's charset label names an encoding that its bytes can be read in: one that we convert, or UTF-16 or
/// UTF-32, for which no 8-bit page is and which the page's bytes are read without.
bool namesKnownEncoding(const std::string& label) {
    const int codePage = CharsetNaming::htmlCharsetToCodePage(label.c_str());
    return codePage != codepage::kNone && (codepage::isWide(codePage) || EncodingConvert::supports(codePage));
}

/// Keeps the first label of all, and the first that names a known encoding.
class FoundLabels {
public:
    /// True once a label names a known encoding, which ends the search.
    bool offer(std::string label) {
        if (label.empty())
            return false;
        if (namesKnownEncoding(label))
            m_known = std::move(label);
        else if (m_first.empty())
            m_first = std::move(label);
        return !m_known.empty();
    }

    std::string& best() { return m_known.empty() ? m_first : m_known; }

private:
    std::string m_first;
    std::string m_known;
};

/// Offers the labels of the page's meta tags until one names a known encoding. A Content-Type meta tag goes first, for
/// it is the older form, and pages that carry both mean it. What a comment holds is no declaration: pages keep there
/// the tags of an old charset, or of one meant for other readers.
void offerMetaLabels(std::string_view page, FoundLabels& labels) {
    for (MetaTags tag(page, MetaTags::Comments::Passed); tag.find("content-type");) {
        if (labels.offer(charsetInContent(tag.content().view())) || labels.offer(tag.attribute("charset").getString()))
            return;
    }
    for (MetaTags tag(page, MetaTags::Comments::Passed); tag.next();) {
        if (labels.offer(tag.spacedAttribute("charset").getString()))
            return;
    }
}

/// A label that names no encoding is passed over, as browsers pass it, to the next; where every label is unknown, the
/// first stands, so that the caller knows that the page named one.
void findMetaCharset(std::string_view page, StringBuffer& out) {
    FoundLabels labels;
    offerMetaLabels(page, labels);
    if (!labels.best().empty())
        out.setString(std::move(labels.best()));
}

void findMetaContent(std::string_view page, const char* name, StringBuffer& out) {
    MetaTags tag(page);
    out = tag.find(name, true) ? tag.content() : StringBuffer();
}

/// Replaces the first `tag`, once the first one in capitals has been brought to lower case.
bool replaceTag(StringBuffer& page, const char* tag, const char* replacement) {
    StringBuffer capitals(tag);
    capitals.toUpperCase();
    page.replaceFirst(capitals.getString(), tag);
    return page.replaceFirst(tag, replacement);
}

void addHead(StringBuffer& page) {
    replaceTag(page, "<html>", "<html><head>");
    if (page.containsNoCase("<body")) {
        replaceTag(page, "<body", "</head><body");
        return;
    }
    page.replaceFirst("</HTML>", "</html>");
    page.replaceFirst("<head>", "<head></head>");
}

/// An accented Latin letter is proof enough, so that one broken character does not spoil all the others.
bool looksLikeUtf8(std::string_view text) {
    const auto isLatinPair = [](unsigned char lead, unsigned char next) {
        return (lead == 0xC2 || lead == 0xC3) && next >= 0x80;
    };
    return isValidUtf8(text) || std::adjacent_find(text.begin(), text.end(), isLatinPair) != text.end();
}

/// Page 936 writes the euro sign as one byte, which GB18030 has no character for; it gives the sign two.
constexpr std::uint8_t kSingleByteEuro = 0x80;
constexpr std::string_view kGb18030Euro = "\xA2\xE3";

/// GB18030 text with each single 0x80, one that begins a character, written as GB18030's euro sign.
std::string withGb18030Euros(ByteView bytes) {
    const EncodingGb18030 gb18030;
    std::string text;
    std::size_t copied = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        if (bytes[at] == kSingleByteEuro) {
            text.append(asText(bytes.subspan(copied, at - copied))).append(kGb18030Euro);
            copied = ++at;
        } else {
            at += bytes[at] < kSingleByteEuro ? 1 : gb18030.invalidLength(bytes.subspan(at));
        }
    }
    return text.append(asText(bytes.subspan(copied)));
}

/// The bytes that windows-1252 leaves undefined, which browsers read as the C1 controls of the same numbers.
constexpr std::string_view kUndefinedIn1252 = "\x81\x8D\x8F\x90\x9D";
constexpr std::uint8_t kC1Lead = 0xC2;

/// Windows-1252 text in UTF-8, with each undefined byte as its C1 control, which the conversion alone would drop.
bool windows1252ToUtf8(ByteView bytes, DataBuffer& out) {
    const std::string_view text = asText(bytes);
    bool converted = true;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t undefined = std::min(text.find_first_of(kUndefinedIn1252, from), text.size());
        const ByteView defined = bytes.subspan(from, undefined - from);
        if (!defined.empty())
            converted = EncodingConvert().convert(codepage::kWindows1252, codepage::kUtf8, defined, out) && converted;
        if (undefined == text.size())
            break;
        out.appendChar(kC1Lead);
        out.appendChar(bytes[undefined]);
        from = undefined + 1;
    }
    return converted;
}

/// Replaces the text with its conversion. False, with the text unchanged, when the conversion yielded nothing.
bool takeConverted(StringBuffer& text, const DataBuffer& converted) {
    if (!converted.empty())
        text.setString(converted.text());
    return !converted.empty();
}

bool convertInPlace(StringBuffer& text, int fromCodePage, int toCodePage) {
    DataBuffer converted;
    EncodingConvert().convert(fromCodePage, toCodePage, asBytes(text.view()), converted);
    return takeConverted(text, converted);
}

/// The byte-order marks by which a page shows its encoding, whatever it or its transport says.
struct PageMark {
    std::string_view bytes;
    int codePage;
};

constexpr PageMark kPageMarks[] = {
    {"\xEF\xBB\xBF", codepage::kUtf8},
    {"\xFF\xFE", codepage::kUtf16Le},
    {"\xFE\xFF", codepage::kUtf16Be},
};

std::optional<PageMark> byteOrderMarkOf(ByteView bytes) {
    for (const PageMark& mark : kPageMarks) {
        if (asText(bytes).starts_with(mark.bytes))
            return mark;
    }
    return std::nullopt;
}

/// The page that a label names for a web page, where we read text in it; else none, so that the next rule decides.
int readableCodePage(const char* label) {
    const int codePage = label ? CharsetNaming::htmlCharsetToCodePage(label) : codepage::kNone;
    return EncodingConvert::supports(codePage) ? codePage : codepage::kNone;
}

/// The page in which the caller's label reads bytes that are no UTF-8, as a browser's default does: none for UTF-8,
/// which they are not, nor for UTF-16 or UTF-32, which no default is and which 8-bit markup is not.
int defaultCodePage(const char* label) {
    const int codePage = readableCodePage(label);
    return codePage == codepage::kUtf8 || codepage::isWide(codePage) ? codepage::kNone : codePage;
}

/// The page that the meta tag names. A page whose bytes can be read to find the tag is no UTF-16, so a tag that says
/// UTF-16 means UTF-8, as browsers take it.
int metaCodePage(ByteView bytes) {
    StringBuffer label;
    findMetaCharset(asText(bytes), label);
    const int codePage = readableCodePage(label.empty() ? nullptr : label.getString());
    return codepage::isWide(codePage) ? codepage::kUtf8 : codePage;
}

/// The bytes in UTF-8, read in `codePage`; in UTF-8 each ill-formed part is U+FFFD, as browsers read it.
StringBuffer inCodePage(int codePage, ByteView bytes) {
    DataBuffer converted;
    if (codePage != codepage::kUtf8)
        HtmlHelp::pageToUtf8(codePage, bytes, converted);
    StringBuffer text(codePage == codepage::kUtf8 ? asText(bytes) : converted.text());
    HtmlHelp::replaceIllFormedUtf8(text);
    return text;
}

} // namespace

void HtmlHelp::cleanTag(std::string_view tag, StringBuffer& out, LogBase* log) {
    const TagCleaner::Exit exit = TagCleaner(tag, out).clean();
    if (!log)
        return;
    log->logData("cleaning_tag", std::string(tag).c_str());
    log->logData(("clean_tag_" + std::to_string(static_cast<int>(exit))).c_str(), out.getString());
}

void HtmlHelp::getTagAttribute(std::string_view tag, const char* name, StringBuffer& out) {
    out.clear();
    for (const char quote : {'"', '\''}) {
        if (!skipPast(tag, std::string(viewOf(name)) + '=' + quote))
            continue;
        if (const std::size_t end = tag.find(quote); end != npos)
            out.setString(ascii::trim(tag.substr(0, end)));
        out.replaceChar('\\', '/');
        return;
    }
}

void HtmlHelp::getSpacedTagAttribute(std::string_view tag, const char* name, StringBuffer& out) {
    getTagAttribute(tag, std::string(" ").append(viewOf(name)).c_str(), out);
}

void HtmlHelp::getMetaCharset(const StringBuffer& page, StringBuffer& out) {
    findMetaCharset(page.view(), out);
}

void HtmlHelp::getMetaCharsetFromText(const char* page, StringBuffer& out) {
    findMetaCharset(viewOf(page), out);
}

void HtmlHelp::getMetaContent(const char* page, const char* name, StringBuffer& out) {
    findMetaContent(viewOf(page), name, out);
}

void HtmlHelp::getMetaContentSb(const StringBuffer& page, const char* name, StringBuffer& out) {
    findMetaContent(page.view(), name, out);
}

void HtmlHelp::getMetaDescriptionX(const XString& page, XString& out) {
    fillX(out, [&](StringBuffer& text) { getMetaDescription(page.getUtf8(), text); });
}

void HtmlHelp::getMetaKeywordsX(const XString& page, XString& out) {
    fillX(out, [&](StringBuffer& text) { getMetaKeywords(page.getUtf8(), text); });
}

void HtmlHelp::getTitle(const char* page, StringBuffer& out) {
    std::string_view rest = viewOf(page);
    const std::size_t size = skipPast(rest, "<title>") ? ascii::findNoCase(rest, "</title>") : npos;
    out.setString(rest.substr(0, size == npos ? 0 : size));
}

void HtmlHelp::getTitleX(const XString& page, XString& out) {
    fillX(out, [&](StringBuffer& text) { getTitle(page.getUtf8(), text); });
}

bool HtmlHelp::getBaseHref(const char* page, StringBuffer& out) {
    std::string_view rest = viewOf(page);
    StringBuffer tag;
    if (skipTo(rest, "<base "))
        cleanTag(before(rest, ">"), tag);
    getTagAttribute(tag.view(), "href", out);
    return !out.empty();
}

bool HtmlHelp::getMetaRefreshUrl(const DataBuffer& page, StringBuffer& out) {
    MetaTags tag(page.text());
    const std::optional<StringBuffer> url = tag.find("refresh") ? tag.parameter("url=") : std::nullopt;
    out = url.value_or(StringBuffer());
    return url.has_value();
}

bool HtmlHelp::ensureSkeleton(StringBuffer& page) {
    if (!page.containsNoCase("<html"))
        page.prepend("<html>");
    if (!page.containsNoCase("</html>"))
        page.append("</html>");
    if (!page.containsNoCase("<head"))
        addHead(page);
    if (!page.containsNoCase("<body"))
        replaceTag(page, "</head>", "</head><body>");
    return page.containsNoCase("</body>") || replaceTag(page, "</html>", "</body></html>");
}

void HtmlHelp::setCharsetMeta(StringBuffer& page, const char* charset) {
    ensureSkeleton(page);
    std::string head = R"(<head><META http-equiv="Content-Type" content="text/html;charset=)";
    head.append(viewOf(charset)).append("\">");
    replaceTag(page, "<head>", head.c_str());
}

void HtmlHelp::removeCharsetMetas(StringBuffer& page) {
    std::string kept;
    std::string_view rest = page.view();
    for (MetaTags tag(rest); tag.find("content-type");) {
        kept += take(rest, static_cast<std::size_t>(tag.source().data() - rest.data()));
        take(rest, tag.source().size());
    }
    kept += rest;
    page.setString(std::move(kept));
}

void HtmlHelp::ensureUtf8(StringBuffer& text) {
    if (looksLikeUtf8(text.view()))
        replaceIllFormedUtf8(text);
    else
        convertInPlace(text, codepage::kLatin1, codepage::kUtf8);
}

void HtmlHelp::replaceIllFormedUtf8(StringBuffer& text) {
    if (!isValidUtf8(text.view()))
        text.setString(withIllFormedUtf8Replaced(text.view()));
}

bool HtmlHelp::hasByteOrderMark(ByteView bytes) {
    return byteOrderMarkOf(bytes).has_value();
}

StringBuffer HtmlHelp::readPage(ByteView bytes, const char* transportLabel, const char* assumedLabel) {
    if (const std::optional<PageMark> mark = byteOrderMarkOf(bytes))
        return inCodePage(mark->codePage, bytes.subspan(mark->bytes.size()));
    int codePage = readableCodePage(transportLabel);
    if (codePage == codepage::kNone)
        codePage = metaCodePage(bytes);
    if (codePage == codepage::kNone)
        codePage = isValidUtf8(asText(bytes)) ? codepage::kUtf8 : defaultCodePage(assumedLabel);
    return inCodePage(codePage == codepage::kNone ? codepage::kWindows1252 : codePage, bytes);
}

bool HtmlHelp::convertToUtf8(StringBuffer& page, const char* label) {
    const int codePage = CharsetNaming::htmlCharsetToCodePage(label);
    if (codepage::isWide(codePage))
        return false;
    DataBuffer converted;
    pageToUtf8(codePage, asBytes(page.view()), converted);
    return takeConverted(page, converted);
}

bool HtmlHelp::pageToUtf8(int codePage, ByteView bytes, DataBuffer& out) {
    if (codePage == codepage::kWindows1252)
        return windows1252ToUtf8(bytes, out);
    const bool hasSingleEuros =
        codePage == codepage::kGb18030 && std::ranges::find(bytes, kSingleByteEuro) != bytes.end();
    if (!hasSingleEuros)
        return EncodingConvert().convert(codePage, codepage::kUtf8, bytes, out);
    return EncodingConvert().convert(codePage, codepage::kUtf8, asBytes(withGb18030Euros(bytes)), out);
}

bool HtmlHelp::convertHtmlCharset(DataBuffer& page, const char* target, const char* assumed, LogBase& /*log*/) {
    StringBuffer text(page.text());
    text.replaceNulsWithBlanks();
    StringBuffer source;
    getMetaCharset(text, source);
    convertToUtf8(text, source.empty() ? assumed : source.getString());

    removeCharsetMetas(text);
    setCharsetMeta(text, target);
    convertInPlace(text, codepage::kUtf8, CharsetNaming::charsetNameToCodePage(target));
    page.takeStringBuffer(text);
    return true;
}

} // namespace Zandrel
