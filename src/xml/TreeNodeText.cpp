// From text and files to trees and back, and the encodings on the way.

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "base/StringBuffer.h"
#include "charset/CharsetNaming.h"
#include "charset/EncodingConvert.h"
#include "charset/UnicodeForms.h"
#include "xml/IsoPartTable.h"
#include "xml/TreeInfo.h"
#include "xml/TreeNode.h"
#include "xml/XmlParser.h"
#include "xml/XmlWriter.h"

namespace Zandrel {
namespace {

using namespace std::string_view_literals;

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

struct Signature {
    std::string_view start;
    int codePage;
};

/// UTF-16 is mostly saved with a byte-order mark. Without one, it shows in its first "<", and so does UTF-32, which
/// is tested first because its "<" starts like that of UTF-16.
constexpr Signature kWideSignatures[] = {
    {"\xFF\xFE", codepage::kUtf16Le},  {"\xFE\xFF", codepage::kUtf16Be}, {"<\0\0\0"sv, codepage::kUtf32Le},
    {"\0\0\0<"sv, codepage::kUtf32Be}, {"<\0"sv, codepage::kUtf16Le},    {"\0<"sv, codepage::kUtf16Be},
};

std::string_view behind(std::string_view text, std::string_view mark) {
    const std::size_t at = text.find(mark);
    return at == npos ? std::string_view() : text.substr(at + mark.size());
}

/// What stands between the "<" and the ">" of a declaration that comes before the first element.
std::string_view findDeclaration(std::string_view text) {
    for (text = behind(text, "<"); text.starts_with('!') || text.starts_with('?'); text = behind(text, "<")) {
        if (XmlParser::isDeclaration(text)) {
            const std::size_t end = text.find('>');
            return text.substr(0, end == npos ? 0 : end);
        }
        // A comment ends at the first "-->" after its whole opening, so that "<!-->" opens one.
        if (constexpr std::string_view kCommentOpening = "!--"; text.starts_with(kCommentOpening))
            text = behind(text.substr(kCommentOpening.size()), "-->");
        else
            text = behind(text, ">");
    }
    return {};
}

std::string declaredEncoding(std::string_view text) {
    std::string declaration = ascii::lowerCased(findDeclaration(text));
    std::erase_if(declaration, ascii::isWhitespace);
    const std::string_view value = behind(declaration, "encoding=");
    if (!value.starts_with('"') && !value.starts_with('\''))
        return {};
    const std::size_t end = value.find(value.front(), 1);
    return end == npos ? std::string() : std::string(value.substr(1, end - 1));
}

bool isUtf16(int codePage) {
    return codePage == codepage::kUtf16Le || codePage == codepage::kUtf16Be;
}

bool hasWideSignature(std::string_view text) {
    return std::ranges::any_of(kWideSignatures, [text](const Signature& each) { return text.starts_with(each.start); });
}

int codePageOf(std::string_view text) {
    for (const Signature& signature : kWideSignatures) {
        if (text.starts_with(signature.start))
            return signature.codePage;
    }
    // A declaration that could be read byte by byte is wrong if it speaks of wider units.
    const int declared = CharsetNaming::charsetNameToCodePage(declaredEncoding(text).c_str());
    return codepage::isWide(declared) || declared == codepage::kNone ? codepage::kUtf8 : declared;
}

/// A document read as UTF-8 that is not, such as a feed written in a Windows code page under a declaration of UTF-8,
/// is read as feed readers read it. True, for the end of a conversion.
bool makeValidUtf8(DataBuffer& data) {
    if (!isValidUtf8(data.text()))
        data.setData(asBytes(utf8OfMislabelledText(data.text())));
    return true;
}

/// `utf8`, or else `copy` of it, less its NULs: XML cannot carry a NUL even as a reference, and other readers take
/// the text on both sides of one.
std::string_view withoutNuls(std::string_view utf8, std::string& copy) {
    if (utf8.find('\0') == npos)
        return utf8;
    copy = utf8;
    std::erase(copy, '\0');
    return copy;
}

TextMode modeFor(bool trim) {
    return trim ? TextMode::Trimmed : TextMode::Untrimmed;
}

/// Whether a caller's text is read as UTF-8 as it stands. A NUL is a character of UTF-8: valid text is read whole, less
/// its NULs.
bool readsAsUtf8(std::string_view text) {
    return !hasWideSignature(text) && !text.starts_with(kUtf8Mark) && isValidUtf8(text);
}

/// The converted text is handed to the tree, which may keep it.
NodeRef parseConverted(DataBuffer& utf8, LogBase& log, ProgressMonitor* progress, bool trim) {
    NodeRef root = XmlParser(utf8, log, progress, modeFor(trim)).parse();
    StringBuffer encoding;
    if (!root || !root->getEncoding(encoding))
        return root;
    if (encoding.equalsIgnoreCase("utf-16") || encoding.equalsIgnoreCase("ucs-2") ||
        encoding.equalsIgnoreCase("unicode"))
        root->setEncoding("utf-8");
    return root;
}

/// A caller's text that is not read as UTF-8 as it stands.
NodeRef parseOtherText(std::string_view text, LogBase& log, ProgressMonitor* progress, bool trim) {
    DataBuffer data(text);
    return TreeNode::convertXmlToUtf8(data) ? parseConverted(data, log, progress, trim) : NodeRef();
}

/// False when anything would be lost, or read otherwise by other readers of the encoding of that name.
bool convertWhole(std::string_view utf8, const char* encoding, int codePage, DataBuffer& out) {
    EncodingConvert converter;
    if (!isValidUtf8(utf8)) {
        // The loader keeps the bytes of an encoding that it cannot convert, so they still match their label.
        if (EncodingConvert::supports(codePage))
            return false;
        out.append(utf8);
        return true;
    }
    if (isIsoPart(encoding) && !isoPartHolds(utf8, encoding))
        return false;
    return isUtf16(codePage) ? converter.convertWithBom(codepage::kUtf8, codePage, asBytes(utf8), out)
                             : converter.convert(codepage::kUtf8, codePage, asBytes(utf8), out);
}

} // namespace

NodeRef TreeNode::parseXmlString(std::string_view text, LogBase& log, ProgressMonitor* progress, bool trim) {
    std::string copy;
    return XmlParser(withoutNuls(text, copy), log, progress, modeFor(trim)).parse();
}

NodeRef TreeNode::parseXmlString(const char* text, LogBase& log, ProgressMonitor* progress, bool trim) {
    return XmlParser(viewOf(text), log, progress, modeFor(trim)).parse();
}

NodeRef TreeNode::parseXmlText(std::string_view text, LogBase& log, ProgressMonitor* progress, bool trim) {
    return readsAsUtf8(text) ? parseXmlString(text, log, progress, trim) : parseOtherText(text, log, progress, trim);
}

NodeRef TreeNode::parseXmlText(const char* text, LogBase& log, ProgressMonitor* progress, bool trim) {
    const std::string_view whole = viewOf(text);
    if (readsAsUtf8(whole)) // and holds no NUL, which saves looking for one
        return XmlParser(whole, log, progress, modeFor(trim)).parse();
    return parseOtherText(whole, log, progress, trim);
}

NodeRef TreeNode::parseExactly(const char* text) {
    LogNull log;
    return XmlParser(viewOf(text), log, nullptr, TextMode::Exact).parse();
}

NodeRef TreeNode::parseKeepingLayout(std::string_view utf8) {
    LogNull log;
    std::string copy;
    XmlParser parser(withoutNuls(utf8, copy), log, nullptr, TextMode::Untrimmed);
    parser.keepAllLayout();
    return parser.parse();
}

NodeRef TreeNode::parseWithWordTags(DataBuffer& data) {
    // Such a file is UTF-8 and keeps the bytes that a server sent as they came, UTF-8 or not: they are read back so.
    const std::string_view text = data.text();
    const bool isOwnUtf8 =
        !hasWideSignature(text) && !text.starts_with(kUtf8Mark) && codePageOf(text) == codepage::kUtf8;
    if (!isOwnUtf8 && !convertXmlToUtf8(data))
        return {};
    LogNull log;
    XmlParser parser(data, log, nullptr, TextMode::Trimmed);
    parser.takeWordsAsTags();
    return parser.parse();
}

NodeRef TreeNode::parseXmlBytes(ByteView utf8, ProgressMonitor* progress, bool trim) {
    LogNull log;
    return parseXmlString(asText(utf8), log, progress, trim);
}

NodeRef TreeNode::parseUtf8Data(const DataBuffer& data, ProgressMonitor* progress, LogBase& log, bool trim) {
    return parseXmlString(data.text(), log, progress, trim);
}

NodeRef TreeNode::parseXmlData(DataBuffer& data, ProgressMonitor* progress, LogBase& log, bool trim) {
    if (convertXmlToUtf8(data))
        return parseUtf8Data(data, progress, log, trim);
    log.logError("Failed to convert XML data to utf-8 internal representation");
    return {};
}

NodeRef TreeNode::parseXmlFile(const char* path, LogBase& log, ProgressMonitor* progress, bool trim) {
    DataBuffer data;
    return loadXmlFileUtf8(path, data, log) ? parseConverted(data, log, progress, trim) : NodeRef();
}

NodeRef TreeNode::parseXmlFileW(const char16_t* path, LogBase& log, ProgressMonitor* progress, bool trim) {
    DataBuffer data;
    return loadXmlFileW(path, data, log) ? parseConverted(data, log, progress, trim) : NodeRef();
}

bool TreeNode::loadXmlFileUtf8(const char* path, DataBuffer& data, LogBase& log) {
    return data.loadFileUtf8(path, log) && convertXmlToUtf8(data);
}

bool TreeNode::loadXmlFileW(const char16_t* path, DataBuffer& data, LogBase& log) {
    return data.loadFileW(path, log) && convertXmlToUtf8(data);
}

bool TreeNode::convertXmlToUtf8(DataBuffer& data) {
    if (data.empty())
        return false;
    if (data.text().starts_with(kUtf8Mark)) {
        data.removeFront(std::ssize(kUtf8Mark));
        return makeValidUtf8(data);
    }
    const int codePage = codePageOf(data.text());
    if (codePage == codepage::kUtf8)
        return makeValidUtf8(data);
    DataBuffer utf8;
    EncodingConvert().convert(codePage, codepage::kUtf8, data.view(), utf8);
    if (!utf8.empty())
        data = std::move(utf8);
    return true;
}

void TreeNode::toXml(StringBuffer& out, int index) const {
    XmlWriter writer(out);
    if (!m_parent)
        writer.appendPrologue(*m_document, XmlWriter::Declared::Utf8);
    writer.appendSubtree(*this, index == 0 ? XmlWriter::Framing::LineBreaks : XmlWriter::Framing::LineBreakAfter);
}

void TreeNode::toXmlAlone(StringBuffer& out) const {
    XmlWriter(out).appendSubtree(*this, XmlWriter::Framing::None);
}

void TreeNode::toXmlKeepingDeclaration(StringBuffer& out) const {
    StringBuffer encoding;
    const bool isUtf8 =
        !getEncoding(encoding) || CharsetNaming::charsetNameToCodePage(encoding.getString()) == codepage::kUtf8;
    writeKeepingDeclaration(out, isUtf8 ? TextBytes::Utf8 : TextBytes::OtherEncoding);
}

void TreeNode::writeKeepingDeclaration(StringBuffer& out, TextBytes bytes) const {
    XmlWriter writer(out, bytes);
    if (!m_parent)
        writer.appendPrologue(*m_document, XmlWriter::Declared::AsStored);
    writer.appendSubtree(*this, XmlWriter::Framing::LineBreaks);
}

void TreeNode::toXmlFileData(DataBuffer& out) {
    StringBuffer encoding;
    const bool isDeclared = getEncoding(encoding);
    const int codePage = CharsetNaming::charsetNameToCodePage(encoding.getString());
    const bool wantsAnother = !m_parent && isDeclared && codePage != codepage::kUtf8;

    StringBuffer text; // UTF-8, whatever is declared, until it is converted
    if (wantsAnother) {
        writeKeepingDeclaration(text, TextBytes::Utf8);
        out.clear();
        if (convertWhole(text.view(), encoding.getString(), codePage, out))
            return;
        text.clear();
    }
    if (wantsAnother || !isDeclared)
        setEncoding("utf-8");
    writeKeepingDeclaration(text, TextBytes::Utf8);
    out.takeStringBuffer(text);
}

} // namespace Zandrel
