#include "clients/xmlrpc/Request.h"

#include "base/References.h"
#include "base/XmlEscaping.h"
#include "charset/ContentCoding.h"
#include "charset/UnicodeForms.h"

#include <algorithm>

namespace Zandrel::xmlrpc {
namespace {

/// Whether `text` begins with a complete numeric reference to a character that XML cannot hold, such as "&#0;".
bool beginsWithForbiddenReference(std::string_view text) {
    for (const int base : {10, 16}) {
        if (const references::Number number = references::numberAt(text, base); number.terminated)
            return !number.isXmlCharacter();
    }
    return false;
}

constexpr std::string_view kNoncharacters[] = {"\xEF\xBF\xBE", "\xEF\xBF\xBF"};

Value typed(std::string_view type, std::string_view content, std::optional<Unsendable> unsendable = std::nullopt) {
    std::string xml = "<value><";
    xml.append(type).append(">").append(content).append("</").append(type).append("></value>");
    return {std::move(xml), std::move(unsendable)};
}

std::optional<Unsendable> unsendableIn(std::string_view text) {
    if (const auto flaw = flawOf(text))
        return Unsendable{"", *flaw};
    return std::nullopt;
}

/// The unsendable text inside `value`, its place seen from the value that holds it at `place`.
std::optional<Unsendable> within(const std::string& place, const Value& value) {
    if (!value.unsendable)
        return std::nullopt;
    const std::string& inner = value.unsendable->place;
    return Unsendable{inner.empty() ? place : place + ", " + inner, value.unsendable->flaw};
}

} // namespace

std::optional<std::string_view> flawOf(std::string_view text) {
    const bool hasControl = !std::ranges::all_of(text, [](char byte) {
        return static_cast<unsigned char>(byte) >= 0x20 || references::isXmlCharacter(static_cast<unsigned char>(byte));
    });
    if (hasControl)
        return "a control character, which XML 1.0 cannot carry even as a reference";
    if (!isValidUtf8(text))
        return "bytes that are not UTF-8";
    // In valid UTF-8 these bytes can only be the characters themselves.
    for (const std::string_view noncharacter : kNoncharacters) {
        if (text.find(noncharacter) != std::string_view::npos)
            return "U+FFFE or U+FFFF, which XML 1.0 cannot carry even as a reference";
    }
    return std::nullopt;
}

std::string escaped(std::string_view text) {
    constexpr XmlEscaping kRules = {.quotes = XmlQuotes::None, .kept = KeptReferences::Xml};
    std::string xml;
    std::size_t copied = 0;
    for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 1)) {
        if (!beginsWithForbiddenReference(text.substr(at)))
            continue;
        appendEscapedXml(xml, text.substr(copied, at - copied), kRules);
        xml.append("&amp;");
        copied = at + 1;
    }
    appendEscapedXml(xml, text.substr(copied), kRules);
    return xml;
}

std::string escapedInFull(std::string_view text) {
    constexpr XmlEscaping kRules = {.quotes = XmlQuotes::None};
    std::string xml;
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r')) {
        appendEscapedXml(xml, text.substr(0, cr), kRules);
        xml.append("&#13;");
        text.remove_prefix(cr + 1);
    }
    appendEscapedXml(xml, text, kRules);
    return xml;
}

Value text(std::string_view content) {
    return typed("string", escaped(content), unsendableIn(content));
}

Value exactText(std::string_view content) {
    return typed("string", escapedInFull(content), unsendableIn(content));
}

Value boolean(bool flag) {
    return typed("boolean", flag ? "1" : "0");
}

Value integer(int number) {
    return typed("int", std::to_string(number));
}

Value dateTime(std::string_view iso8601) {
    return typed("dateTime.iso8601", escapedInFull(iso8601), unsendableIn(iso8601));
}

Value base64(ByteView bytes) {
    return typed("base64", ContentCoding::encodeBase64NoCrlfAlloc(bytes));
}

Value structure(std::span<const Member> members) {
    std::string xml;
    std::optional<Unsendable> unsendable;
    for (const Member& member : members) {
        xml.append("<member><name>").append(member.name).append("</name>").append(member.value.xml).append("</member>");
        if (!unsendable)
            unsendable = within("member \"" + std::string(member.name) + '"', member.value);
    }
    return typed("struct", xml, std::move(unsendable));
}

Value structure(std::initializer_list<Member> members) {
    return structure(std::span(members.begin(), members.end()));
}

Value array(std::span<const Value> items) {
    std::string xml = "<data>";
    std::optional<Unsendable> unsendable;
    for (std::size_t index = 0; index < items.size(); ++index) {
        xml.append(items[index].xml);
        if (!unsendable)
            unsendable = within("item " + std::to_string(index + 1), items[index]);
    }
    return typed("array", xml.append("</data>"), std::move(unsendable));
}

std::string methodCall(std::string_view method, std::initializer_list<Value> parameters) {
    std::string xml = R"(<?xml version="1.0"?><methodCall><methodName>)";
    xml.append(method).append("</methodName><params>");
    for (const Value& parameter : parameters)
        xml.append("<param>").append(parameter.xml).append("</param>");
    xml.append("</params></methodCall>");
    return xml;
}

std::optional<Unsendable> unsendableParameter(std::initializer_list<Value> parameters) {
    int position = 0;
    for (const Value& parameter : parameters) {
        if (auto place = within("parameter " + std::to_string(++position), parameter))
            return place;
    }
    return std::nullopt;
}

} // namespace Zandrel::xmlrpc
