/*
 * Turns a header into an XML element and such an element back into header text. On the way out the
 * tag of a field picks a form, and the form decides whether the value becomes address elements or
 * text with its parameters split off as attributes. Text goes through the header encoder and is
 * decoded again as a test, with a fallback when it would not come back the same. On the way in,
 * each field of the tree becomes a header line, with its 8-bit runs labelled as UTF-8 words. Both
 * ways look up the same table of forms, so a change there affects what is written and how it is
 * read.
 */
#include "net/mime/HeaderXml.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "charset/Charset.h"
#include "charset/ContentCoding.h"
#include "charset/UnicodeForms.h"
#include "net/mime/FieldEncoder.h"
#include "net/mime/HeaderText.h"
#include "net/mime/MimeHeader.h"
#include "net/mime/Rfc822Address.h"
#include "xml/TreeNode.h"

namespace Zandrel::headerxml {

namespace {

constexpr auto npos = std::string_view::npos;

// Splitting runs from the end of a value, so with more parameters than this it is the first ones
// that stay in the text.
constexpr std::size_t kMaxAttributes = 101;

/// The label of words that hold a field's own bytes.
constexpr const char* kOwnBytes = "8bit";

// Text gives up its parameters only if they can be put back exactly, and Prose never does. Block
// is treated like Text, but its content stands on a line of its own.
enum class Form { Text, Block, Address, AddressList, MediaType, Disposition, Prose };

// The lookup is exact, so the names here have to be in lower case, as asXmlName makes them.
constexpr std::pair<std::string_view, Form> kForms[] = {
    {"from", Form::Address},          {"sender", Form::Address},         {"reply-to", Form::Address},
    {"return-path", Form::Address},   {"to", Form::AddressList},         {"cc", Form::AddressList},
    {"x-rcpt-to", Form::AddressList}, {"content-type", Form::MediaType}, {"content-disposition", Form::Disposition},
    {"message-id", Form::Block},      {"received", Form::Prose},         {"x-spam-report", Form::Prose},
};

Form formOf(std::string_view tag) {
    const auto* row = std::ranges::find(kForms, tag, &std::pair<std::string_view, Form>::first);
    return row == std::end(kForms) ? Form::Text : row->second;
}

bool is8bit(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

// A value and its parameters

struct Parameter {
    std::string name;
    std::string value;
};

struct SplitValue {
    std::string text;
    std::vector<Parameter> parameters{};

    std::string joined() const {
        std::string value = text;
        for (const Parameter& parameter : parameters)
            value.append("; ").append(parameter.name).append("=\"").append(parameter.value).append("\"");
        return value;
    }
};

/// In lower case, and with underscores where XML would not take it for a name.
std::string asXmlName(std::string_view name) {
    std::string tag = ascii::lowerCased(name);
    std::ranges::replace_if(
        tag, [](char c) { return !ascii::isLetterOrDigit(c) && c != '-' && c != '.'; }, '_');
    // "2nd id" becomes "_2nd_id". An empty name has a NUL at index 0, which is no letter, and so
    // becomes "_".
    return ascii::isLetter(tag[0]) || tag[0] == '_' ? tag : '_' + tag;
}

/// What lies between the semicolons outside quotes.
std::vector<std::string> piecesOf(std::string_view value) {
    ExtPtrArray<StringBuffer> tokens;
    StringBuffer(value).split(tokens, ';', true, false);
    std::vector<std::string> pieces;
    for (const auto& token : tokens)
        pieces.push_back(token->detachBuffer());
    return pieces;
}

/// Nothing unless the piece is `name=value` in a form that an attribute can give back.
std::optional<Parameter> asParameter(std::string_view piece) {
    const std::size_t equals = piece.find('=');
    if (equals == npos)
        return std::nullopt;
    const std::string name = ascii::lowerCased(ascii::trim(piece.substr(0, equals)));
    std::string_view value = ascii::trim(piece.substr(equals + 1));
    // The size is tested first so that a single quote is not taken for both the opening and the
    // closing one.
    if (value.size() > 1 && value.starts_with('"') && value.ends_with('"'))
        value = value.substr(1, value.size() - 2);
    // A name that XML would change stays in the text: "filename*" would come back as "filename_".
    // An empty value would be left out by the reader, and a quote inside a value would end it
    // early when joined() puts it between quotes.
    if (name != asXmlName(name) || value.empty() || value.find('"') != npos)
        return std::nullopt;
    return Parameter{name, std::string(value)};
}

/// A piece that cannot be an attribute stays in the text. Of two with one name that is the first, which counts less.
SplitValue splitOffParameters(std::string_view value) {
    std::vector<std::string> pieces = piecesOf(value);
    // With an odd number of quotes one is left open, and it is uncertain which semicolons part
    // anything.
    if (pieces.empty() || std::ranges::count(value, '"') % 2 != 0)
        return {std::string(value)};

    SplitValue split{pieces.front()};
    std::vector<Parameter>& parameters = split.parameters;
    // Going backwards lets the last of two equal names win, and inserting at the front keeps the
    // order. From `a; x=1; y=2; x=3` the attributes are y=2 and x=3, while x=1 stays in the text.
    for (std::size_t index = pieces.size() - 1; index > 0 && parameters.size() < kMaxAttributes; --index) {
        std::optional<Parameter> parameter = asParameter(pieces[index]);
        if (parameter && std::ranges::find(parameters, parameter->name, &Parameter::name) == parameters.end()) {
            parameters.insert(parameters.begin(), std::move(*parameter));
            // Emptied pieces are passed over below, where what is left goes back into the text.
            pieces[index].clear();
        }
    }
    for (const std::string& piece : std::span(pieces).subspan(1)) {
        if (!ascii::trim(piece).empty())
            split.text.append(";").append(piece);
    }
    return split;
}

/// The type is put in lower case, and a blank ends it as well as a semicolon does.
SplitValue splitMediaType(std::string_view value) {
    // Without a separator the position is npos, and the whole value is the type.
    const std::string_view type = value.substr(0, value.find_first_of("; \t"));
    const std::string_view rest = ascii::trimLeft(value.substr(type.size()), "; \t");
    // `Text/Plain charset=utf-8` is split as `text/plain; charset=utf-8`. When nothing follows the
    // type, the piece after the added semicolon is blank and gets dropped.
    return splitOffParameters(ascii::lowerCased(type) + "; " + std::string(rest));
}

/// Only in the two content fields are parameters known to be such. Elsewhere the very text has to come back.
SplitValue splitValue(std::string_view value, Form form) {
    if (form == Form::MediaType)
        return splitMediaType(value);
    if (form != Form::Prose) {
        // joined() always writes quotes, so `a; b="c"` is split but `a; b=c` stays whole, as it
        // would come back with quotes. A disposition is split even if its spacing or quotes
        // change.
        if (SplitValue split = splitOffParameters(value); form == Form::Disposition || split.joined() == value)
            return split;
    }
    return {std::string(value)};
}

// Writing

class FieldWriter {
public:
    // The writer keeps a view of the field's value and references to the rest, so the field, the
    // charset and the buffer must outlive it.
    FieldWriter(const MimeField& field, const Charset& charset, StringBuffer& out)
        : m_tag(asXmlName(field.name())), m_value(field.value()), m_charset(charset), m_out(out) {}

    void write();

private:
    void writeValue(Form form);
    void writeAddress();
    void writeAddressList();
    void writeAddressElement(Rfc822Address& address);
    void writeText(std::string_view text, XmlQuotes quotes = XmlQuotes::None);
    std::string asInHeader(std::string_view text) const;

    std::string m_tag;
    std::string_view m_value;
    const Charset& m_charset;
    StringBuffer& m_out;
};

void FieldWriter::write() {
    m_out.append('<' + m_tag);
    if (const Form form = formOf(m_tag); form == Form::Address || form == Form::AddressList) {
        // Address fields have no attributes, so the start tag ends here. For the others writeValue
        // ends it, after the attributes.
        m_out.append(">\n");
        form == Form::Address ? writeAddress() : writeAddressList();
        m_out.append("\n");
    } else {
        writeValue(form);
    }
    m_out.append("</" + m_tag + ">\n");
}

void FieldWriter::writeValue(Form form) {
    const SplitValue split = splitValue(m_value, form);
    for (const Parameter& parameter : split.parameters) {
        m_out.append(' ' + parameter.name + "=\"");
        writeText(parameter.value, XmlQuotes::Both);
        m_out.append("\"");
    }
    // The reader trims the content, so these line ends do not become part of the value.
    const std::string_view lineEnd = form == Form::MediaType || form == Form::Block ? "\n" : "";
    m_out.append(">");
    m_out.append(lineEnd);
    writeText(split.text);
    m_out.append(lineEnd);
}

void FieldWriter::writeAddress() {
    const std::unique_ptr<Rfc822Address> address = Rfc822Address::parseAddress(StringBuffer(m_value));
    // The address elements bypass writeText and its fallback, so a value with characters that XML
    // forbids is written as text instead.
    if (address && isXmlText(m_value))
        writeAddressElement(*address);
    else
        writeText(m_value);
}

void FieldWriter::writeAddressList() {
    ExtPtrArray<Rfc822Address> addresses;
    // Semicolons outside quotes part addresses too, so the pieces are parsed one after another
    // into the same array.
    for (const std::string& piece : piecesOf(m_value))
        Rfc822Address::parseAddressList(piece.c_str(), addresses, false);
    if (addresses.empty() || !isXmlText(m_value)) {
        m_out.append("<description>");
        writeText(m_value);
        return m_out.append("</description>");
    }
    for (const auto& address : addresses)
        writeAddressElement(*address);
}

// Changes `address` itself, so it must be one that was parsed for this output.
void FieldWriter::writeAddressElement(Rfc822Address& address) {
    // An address lets through what looks like a reference, but in a header that is only text.
    address.replaceAll("&", "&amp;");
    address.toXml(m_out);
}

void FieldWriter::writeText(std::string_view text, XmlQuotes quotes) {
    StringBuffer written(asInHeader(text));
    // The encoder's form is kept only if it is 7-bit, fit for XML and decodes to the very text. If
    // not, plain ASCII goes in as it is, and anything else as a Q word of its own bytes, which
    // withOwnBytesDecoded turns back.
    if (!written.is7bit() || !isXmlText(written.view()) || headertext::decodedWords(written.view()) != text) {
        written.clear();
        if (ascii::is7bit(text) && isXmlText(text))
            written.append(text);
        else
            ContentCoding::encodeQWord(asBytes(text), kOwnBytes, written);
    }
    m_out.appendXmlEscaped(written.view(), {.quotes = quotes});
}

/// The header's own way to write `text`, on one line. It may have added or dropped quotes.
std::string FieldWriter::asInHeader(std::string_view text) const {
    StringBuffer line;
    // The encoder only views the name, which m_tag keeps alive for the call.
    FieldEncoder(m_tag, false).encodeValue(text, m_charset, line);
    line.replaceAll(headertext::kFold, "");
    return line.detachBuffer();
}

// Reading

std::string withOwnBytesDecoded(std::string_view text) {
    // Without that label the text keeps its encoded words, which are left for the header to
    // decode.
    if (ascii::findNoCase(text, "?8bit?") == npos)
        return std::string(text);
    DataBuffer bytes;
    ContentCoding::decodeWords(StringBuffer(text), bytes);
    return std::string(bytes.text());
}

/// Text of the document, for use in a header line. UTF-8 is labelled, which spares the header a guess at its charset.
std::string asLineText(std::string_view xmlText) {
    // Decoding comes first, since the bytes it brings out may themselves hold line breaks and
    // NULs, which the next two steps remove.
    std::string text = withOwnBytesDecoded(xmlText);
    headertext::blankLineBreaks(text);
    std::erase(text, '\0');
    if (!isValidUtf8(text))
        return text;

    StringBuffer labelled;
    // In UTF-8 every byte of a character beyond ASCII is 8-bit, so a run holds whole characters
    // and no word cuts one in two. "café au" becomes "caf", a word for the bytes C3 A9, and " au".
    for (auto at = text.begin(); at != text.end();) {
        const auto start = std::find_if(at, text.end(), is8bit);
        labelled.append(std::string_view(at, start));
        at = std::find_if_not(start, text.end(), is8bit);
        ContentCoding::encodeQWord(asBytes(std::string_view(start, at)), "utf-8", labelled);
    }
    return labelled.detachBuffer();
}

std::string xmlAddressesToHeaderLine(const TreeNode& field) {
    std::string list;
    for (const auto& child : field.children()) {
        const TreeNode* address = child->findChild("addr");
        const TreeNode* name = child->findChild("name");
        // Both children must be there, though the name may be empty; then the address stands alone
        // in its angle brackets.
        if (!address || !name)
            continue;
        if (!list.empty())
            list += ",\n\t";
        if (const std::string displayName = asLineText(ascii::trim(name->content())); !displayName.empty())
            list += '"' + displayName + "\" ";
        list += '<' + asLineText(address->content()) + '>';
    }
    return std::string(field.tag()) + ": " + list + '\n';
}

std::string xmlFieldToHeaderLine(const TreeNode& field) {
    if (const Form form = formOf(field.tag()); form == Form::Address || form == Form::AddressList)
        return xmlAddressesToHeaderLine(field);
    SplitValue split{asLineText(ascii::trim(field.content()))};
    for (const Attribute& attribute : field.attributes()) {
        if (!attribute.value.empty())
            split.parameters.push_back({std::string(attribute.name), asLineText(attribute.value)});
    }
    return std::string(field.tag()) + ": " + split.joined() + '\n';
}

} // namespace

int write(const MimeHeader& header, const Charset& charset, StringBuffer& out) {
    // Chosen once for the whole header. The writers refer to it, so it has to stay alive through
    // the loop.
    const Charset wordCharset = header.charsetForWords(charset);
    int count = 0;
    out.append("<header>\n");
    for (const MimeField& field : header) {
        // A field without a name has nothing to be named after, and is neither written nor
        // counted.
        if (field.name().empty())
            continue;
        FieldWriter(field, wordCharset, out).write();
        ++count;
    }
    out.append("</header>\n");
    return count;
}

std::string xmlHeaderToText(const TreeNode& header) {
    std::string text;
    for (const auto& field : header.children())
        text += xmlFieldToHeaderLine(*field);
    return text;
}

bool isXmlText(std::string_view text) {
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < ' ' && !ascii::isWhitespace(c); };
    // U+FFFE and U+FFFF can be encoded in valid UTF-8, so they need a search of their own. Empty
    // text passes.
    return std::ranges::none_of(text, isControl) && isValidUtf8(text) && text.find("\uFFFE") == npos &&
           text.find("\uFFFF") == npos;
}

} // namespace Zandrel::headerxml
