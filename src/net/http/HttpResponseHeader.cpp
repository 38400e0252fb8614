#include "net/http/HttpResponseHeader.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/Numbers.h"

namespace Zandrel {

void HttpResponseHeader::loadFromText(std::string_view text) {
    clear();
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    m_statusLine = line;
    if (!readStatusLine(line))
        return;

    // The reader bounds a head by its bytes. Cutting it off at a count of lines would lose the fields that follow a
    // flood of Set-Cookie lines, Content-Length among them, and leave the body unframed.
    m_fields.loadMimeHeaderText(ascii::trimLeft(text.substr(line.size())), SIZE_MAX);
    if (const MimeField* length = m_fields.findField("Content-Length")) {
        m_hasContentLength = true;
        m_contentLength = leadingInt64(length->value());
    }
}

void HttpResponseHeader::loadFromBytes(const DataBuffer& data) {
    loadFromText(data.text());
}

bool HttpResponseHeader::readStatusLine(std::string_view line) {
    const auto afterWord = [](std::string_view text) {
        return ascii::trim(text.substr(std::min(text.find(' '), text.size())));
    };
    if (!line.starts_with("HTTP"))
        return false;
    const std::string_view fromCode = afterWord(line);
    const int code = leadingInt(fromCode);
    if (code <= 0)
        return false;
    m_statusCode = code;
    m_statusText = afterWord(fromCode);
    return true;
}

void HttpResponseHeader::clear() {
    m_statusCode = 0;
    m_statusText.clear();
    m_statusLine.clear();
    m_fields.clear();
    m_contentLength = 0;
    m_hasContentLength = false;
}

void HttpResponseHeader::copyFrom(const HttpResponseHeader& other) {
    m_statusCode = other.m_statusCode;
    m_statusText = other.m_statusText;
    m_fields = other.m_fields;
    m_contentLength = other.m_contentLength;
}

bool HttpResponseHeader::isChunked() const {
    const std::vector<std::string> codings = listItems("Transfer-Encoding");
    return !codings.empty() && codings.back() == "chunked";
}

std::vector<std::string> HttpResponseHeader::listItems(const char* name) const {
    std::vector<std::string> items;
    for (const MimeField& field : m_fields) {
        if (!field.nameEquals(name))
            continue;
        items.emplace_back();
        for (const char c : field.value()) {
            // Some servers separate the items with semicolons.
            if (c == ',' || c == ';')
                items.emplace_back();
            else if (!ascii::isBlank(c))
                items.back() += ascii::toLower(c);
        }
    }
    std::erase(items, "");
    return items;
}

bool HttpResponseHeader::listHas(const char* name, std::string_view item) const {
    const std::vector<std::string> items = listItems(name);
    return std::find(items.begin(), items.end(), item) != items.end();
}

void HttpResponseHeader::renderHead(StringBuffer& out, const Charset& charset) const {
    StringBuffer fields;
    renderFields(fields, charset);
    out.append(m_statusLine + "\r\n");
    out.appendSb(fields);
}

} // namespace Zandrel
