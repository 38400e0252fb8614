#include "net/mime/Rfc822Address.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "charset/CharsetNaming.h"
#include "charset/ContentCoding.h"
#include "charset/EncodingConvert.h"
#include "net/mime/HeaderText.h"
#include "net/mime/Rfc822ParseHelp.h"

#include <set>

namespace Zandrel {

namespace {

constexpr auto npos = std::string_view::npos;

void appendNamedAddress(std::string_view name, std::string_view address, StringBuffer& out) {
    out.append(std::string("\"").append(name).append("\" <").append(address).append(">"));
}

void appendMailbox(std::string_view name, std::string_view address, StringBuffer& out) {
    if (name.empty())
        out.append(address);
    else
        appendNamedAddress(name, address, out);
}

StringBuffer escaped(StringBuffer text) {
    text.escapeXmlKeepEntities();
    return text;
}

void appendChildElement(const std::string& tag, const StringBuffer& markup, StringBuffer& out) {
    out.append("\t<" + tag + (markup.empty() ? "/" : ">" + std::string(markup.view()) + "</" + tag) + ">\n");
}

} // namespace

Rfc822Address::Rfc822Address(const StringBuffer& text) {
    if (text.containsNoCase("undisclosed recipient") || text.containsNoCase("undisclosed-recipient"))
        return;
    m_text.setString(ascii::trim(text.text(), ascii::kBlanks));
    m_text.replaceAll("\\\"", "");
    const bool isCertificateForm = m_text.contains("CN=") && m_text.containsChar('<') && m_text.containsChar('>');
    m_valid = isCertificateForm ? parseCertificateForm() : parseGeneralForm();
}

Rfc822Address::Rfc822Address(const char* name, const char* address) : m_name(name), m_valid(true) {
    if (name)
        appendNamedAddress(name, viewOf(address), m_text);
    else
        m_text.setString(address);
    decodeUnlabelledName();
    setAddress(address);
    m_name.trimSpaceTab();
    m_address.trimSpaceTab();
    if (m_name.equalsSb(m_address))
        m_name.clear();
}

/// A distinguished name may hold blanks and at signs of its own, so only the brackets count.
bool Rfc822Address::parseCertificateForm() {
    const std::string_view text = m_text.view();
    const std::size_t open = text.find('<');
    m_name.setString(text.substr(0, open));
    m_name.removeChar('"');
    m_name.trimWhitespace();
    const std::string_view inside = text.substr(open + 1);
    m_address.setString(ascii::trim(inside.substr(0, inside.find('>'))));
    return !m_address.empty();
}

bool Rfc822Address::parseGeneralForm() {
    const std::string_view text = m_text.view();
    const std::size_t atSign = text.rfind('@');
    const std::size_t anchor = atSign != npos ? atSign : std::max<std::size_t>(text.size(), 2) - 2;
    const std::size_t start = text.substr(0, anchor).find_last_of(" <") + 1;
    m_address.setString(text.substr(start, text.find_first_of(" >", anchor + 1) - start));
    if (atSign == npos)
        return false;
    if (start > 0)
        parseName(text.substr(0, start - 1));
    return true;
}

void Rfc822Address::parseName(std::string_view beforeAddress) {
    std::string_view name = ascii::trimLeft(beforeAddress, "\"'");
    name = ascii::trim(ascii::trimRight(name.substr(0, name.find('"')), "<' "), ascii::kBlanks);
    if (name == m_address.view())
        return;
    m_name.setString(name);
    decodeUnlabelledName();
    if (!m_name.is7bit())
        encodeName(m_name.view(), "utf-8");
}

/// Words with the label "8bit" carry bytes whose charset nobody knew.
void Rfc822Address::decodeUnlabelledName() {
    if (!m_name.contains("?8bit?"))
        return;
    DataBuffer bytes;
    ContentCoding::decodeWords(m_name, bytes);
    m_name.setString(bytes.text().substr(0, bytes.text().find('\0')));
}

void Rfc822Address::encodeName(std::string_view bytes, const char* charset) {
    StringBuffer word;
    ContentCoding::encodeWordByCharset(asBytes(bytes), charset, word);
    m_name = std::move(word);
}

std::unique_ptr<Rfc822Address> Rfc822Address::parseAddress(const StringBuffer& text) {
    auto address = std::make_unique<Rfc822Address>(text);
    return address->m_valid ? std::move(address) : nullptr;
}

int Rfc822Address::parseAddressList(const char* text, ExtPtrArray<Rfc822Address>& out, bool noDuplicates) {
    StringBuffer list(ascii::trim(viewOf(text), ascii::kBlanks));
    Rfc822ParseHelp::unfold(list, list);
    ExtPtrArray<StringBuffer> pieces;
    list.split(pieces, ',', true, true);

    std::set<std::string> seen;
    const auto isNew = [&](const Rfc822Address& address) {
        return !noDuplicates || seen.insert(ascii::lowerCased(address.getAddress())).second;
    };
    for (const auto& earlier : out) {
        if (earlier)
            isNew(*earlier);
    }

    int count = 0;
    for (const auto& piece : pieces) {
        std::unique_ptr<Rfc822Address> address = parseAddress(*piece);
        if (!address)
            continue;
        ++count;
        if (isNew(*address))
            out.appendPtr(std::move(address));
    }
    return count;
}

void Rfc822Address::getNameDecoded(StringBuffer& out) const {
    out.append(headertext::decodedWords(m_name.view()));
}

void Rfc822Address::setAddress(const char* address) {
    std::string_view bare = viewOf(address);
    bare.remove_prefix(bare.find('<') + 1);
    m_address.setString(bare.substr(0, bare.rfind('>')));
    m_address.removeChar(' ');
}

void Rfc822Address::toString(StringBuffer& out) const {
    appendMailbox(m_name.view(), m_address.view(), out);
}

void Rfc822Address::toStringDecoded(StringBuffer& out) const {
    appendMailbox(headertext::decodedWords(m_name.view()), m_address.view(), out);
}

std::unique_ptr<StringBuffer> Rfc822Address::toNewStringBuffer() const {
    auto text = std::make_unique<StringBuffer>();
    toString(*text);
    return text;
}

void Rfc822Address::toXml(StringBuffer& out) const {
    StringBuffer name = escaped(m_name);
    if (!name.is7bit())
        ContentCoding::encodeQWord(asBytes(name.detachBuffer()), "8bit", name);
    out.append("<address>\n");
    appendChildElement("addr", escaped(m_address), out);
    appendChildElement("name", name, out);
    out.append("</address>");
}

void Rfc822Address::replaceAll(const char* from, const char* to) {
    for (StringBuffer* member : {&m_address, &m_name, &m_text})
        member->replaceAll(from, to);
}

void Rfc822Address::convertNameCharset(const char* charset) {
    if (!CharsetNaming::isKnownCharsetName(charset))
        return;
    DataBuffer bytes;
    EncodingConvert().convertToName(codepage::kUtf8, charset, asBytes(headertext::decodedWords(m_name.view())), bytes);
    encodeName(bytes.text(), charset);
}

} // namespace Zandrel
