#include "net/http/HttpRequest.h"

#include "base/Ascii.h"
#include "base/ExtPtrArray.h"
#include "charset/Charset.h"
#include "charset/EncodingConvert.h"
#include "foundation/XString.h"
#include "foundation/ZandrelUrl.h"
#include "net/http/HttpUrl.h"

namespace Zandrel {

namespace {

constexpr const char* kContentType = "content-type";
constexpr const char* kContentLength = "content-length";

/// An escape that the end of the text cuts short is dropped.
std::string urlDecode(std::string_view text) {
    const std::size_t lastTwo = text.size() - std::min<std::size_t>(text.size(), 2);
    StringBuffer decoded(text.substr(0, text.find('%', lastTwo)));
    ZandrelUrl::urlDecode(decoded);
    return decoded.detachBuffer();
}

void setParamsFromQuery(std::string_view query, HttpRequestData& params) {
    ExtPtrArray<StringBuffer> pieces;
    StringBuffer(query).split(pieces, '&', true, false);
    for (const auto& text : pieces) {
        const std::string_view piece = text->view();
        if (piece.empty())
            continue;
        const std::size_t equals = piece.find('=');
        const std::string_view value = equals == std::string_view::npos ? "" : piece.substr(equals + 1);
        params.setParam(urlDecode(piece.substr(0, equals)), urlDecode(value));
    }
}

/// A line of the header, whatever line breaks `text` holds; nothing for a blank text.
std::string asHeaderLine(std::string_view text) {
    StringBuffer line(ascii::trim(text));
    line.replaceAnyOf("\r\n", ' ');
    return line.empty() ? "" : line.detachBuffer() + "\r\n";
}

std::unique_ptr<HttpRequestItem> makeUpload(const char* fieldName, const char* fileName, DataBuffer&& content) {
    auto item = std::make_unique<HttpRequestItem>();
    item->name.setString(fieldName);
    item->fileName.setString(fileName);
    item->value = std::move(content);
    return item;
}

void setFromAnsiBytes(const DataBuffer& bytes, XString& out) {
    out.clear();
    out.appendAnsiN(bytes.text());
}

} // namespace

HttpRequest::HttpRequest(const char* userAgent) : m_path() {
    setHeaderField("User-Agent", userAgent);
    setHeaderField("Connection", "Keep-Alive");
}

HttpRequest::HttpRequest(const HttpRequest& other)
    : ZandrelObject(other), m_verb(other.m_verb), m_content(other.m_content), m_params(other.m_params),
      m_path(other.m_path), m_query(other.m_query) {}

// The verb and the body

void HttpRequest::useGet() {
    m_verb = Verb::Get;
    removeBodyFields();
}

void HttpRequest::useHead() {
    m_verb = Verb::Head;
    removeBodyFields();
}

void HttpRequest::removeBodyFields() {
    m_header.removeField(kContentType);
    m_header.removeField(kContentLength);
}

void HttpRequest::setContent(Content content) {
    m_content = content;
    declareContentType();
}

void HttpRequest::declareContentType() {
    switch (m_content) {
    case Content::Form: return setHeaderField(kContentType, "application/x-www-form-urlencoded");
    case Content::TextXml: return setHeaderField(kContentType, "text/xml");
    case Content::AppXml: return setHeaderField(kContentType, "application/xml");
    case Content::Multipart: return; // Its type names the boundary, which depends on the parts.
    }
}

void HttpRequest::getPostBody(StringBuffer& out) const {
    out.clear();
    if (!hasBody())
        return;
    if (m_content == Content::Form)
        m_params.genUrlEncoded(out);
    else
        out.append(m_bodyText);
}

// The request line

void HttpRequest::getPathAnsi(StringBuffer& out) const {
    out.setString(m_path);
    out.convertUtf8ToAnsi();
}

void HttpRequest::loadUrl(const char* url) {
    UrlParts parts = HttpUrl(viewOf(url)).parts();
    m_usesHttps = parts.scheme == "https";
    m_path = XString::fromAnsi(parts.path.c_str()).utf8View();
    m_query = std::move(parts.query);
    m_params.clear();
    setParamsFromQuery(m_query, m_params);
}

// Header fields

bool HttpRequest::getHeaderField(const char* name, StringBuffer& out) const {
    out.clear();
    return m_header.getFieldValue(name, out);
}

bool HttpRequest::getHeaderName(int index, XString& out) const {
    return fillX(out, [&](StringBuffer& name) { return m_header.getNameAt(index, name); });
}

bool HttpRequest::getHeaderValue(int index, XString& out) const {
    return fillX(out, [&](StringBuffer& value) { return m_header.getValueAt(index, value); });
}

// Parameters and uploads

void HttpRequest::addParam(const char* name, const char* value) {
    std::string bareName(viewOf(name));
    std::erase_if(bareName, ascii::isWhitespace);
    StringBuffer lines(value);
    lines.toCRLF();
    m_params.setParam(bareName, lines.view());
}

bool HttpRequest::getParamName(int index, XString& out) const {
    StringBuffer name;
    const bool found = m_params.getParamName(index, name);
    out.setFromAnsi(name.getString());
    return found;
}

bool HttpRequest::getParamValue(int index, XString& out) const {
    DataBuffer value;
    const bool found = m_params.getParamValue(index, value);
    setFromAnsiBytes(value, out);
    return found;
}

bool HttpRequest::getParam(const XString& name, XString& out) const {
    DataBuffer value;
    const bool found = m_params.getParamByName(name.getAnsi(), value);
    setFromAnsiBytes(value, out);
    return found;
}

bool HttpRequest::addFileForUpload(const char* fieldName, const char* ansiPath, LogBase& log) {
    return addFileForUpload(fieldName, XString::fromAnsi(ansiPath), log);
}

bool HttpRequest::addFileForUpload(const char* fieldName, const XString& path, LogBase& log) {
    DataBuffer content;
    if (!content.loadFileX(path, log))
        return false;
    m_params.addItem(makeUpload(fieldName, path.getAnsi(), std::move(content)));
    return true;
}

bool HttpRequest::addStringForUpload(const char* fieldName, const char* fileName, const XString& text,
                                     const char* charset) {
    DataBuffer content;
    const bool isWhole = EncodingConvert().convertToName(codepage::kUtf8, charset, asBytes(text.utf8View()), content);
    if (!isWhole && content.empty() && !text.empty())
        return false;
    m_params.addItem(makeUpload(fieldName, fileName, std::move(content)));
    return true;
}

// The bytes

std::string HttpRequest::queryToSend() const {
    if (!isGet())
        return hasBody() && m_content == Content::Form ? "" : m_query;
    StringBuffer query;
    m_params.genUrlEncoded(query);
    return query.detachBuffer();
}

std::string HttpRequest::requestLine(Verb verb, const char* prefix, std::string_view query) const {
    constexpr const char* kVerbNames[] = {"GET ", "POST ", "HEAD ", "PUT ", "DELETE "};
    std::string target = std::string(viewOf(prefix)) + m_path;
    if (!query.empty())
        target.append("?").append(query);
    return kVerbNames[static_cast<int>(verb)] + ZandrelUrl::escapeRequestTarget(target) + ' ' +
           asHeaderLine("HTTP/" + m_version);
}

std::string HttpRequest::headerLines() const {
    StringBuffer block;
    m_header.renderUnfolded(block, nullptr, Charset());
    block.trimWhitespace();
    return block.empty() ? "" : block.detachBuffer() + "\r\n";
}

void HttpRequest::generateRequestText(StringBuffer& out, const char* extraLine, const char* prefix) {
    if (isMultipartPost()) {
        DataBuffer sketch;
        generateMultipartRequest("HOSTNAME", {}, prefix, sketch, true);
        out.setString(sketch.text());
        return;
    }

    StringBuffer body;
    if (m_content != Content::Multipart)
        getPostBody(body);
    if (hasBody()) {
        declareContentType();
        setHeaderField(kContentLength, std::to_string(body.getSize()).c_str());
    } else {
        removeBodyFields();
    }
    out.setString(requestLine(m_verb, prefix, queryToSend()) + headerLines() + asHeaderLine(viewOf(extraLine)) +
                  "\r\n");
    out.appendSb(body);
}

void HttpRequest::generateMultipartRequest(const char* host, const StringBuffer& authorization, const char* prefix,
                                           DataBuffer& out, bool placeholders) {
    // The length of an earlier body would contradict that of this one.
    m_header.removeField(kContentLength);

    std::string head = requestLine(Verb::Post, prefix, "");
    if (!m_header.hasField("host"))
        head += asHeaderLine("Host: " + std::string(viewOf(host)));
    if (!authorization.empty() && !m_header.hasField("authorization"))
        head += asHeaderLine("Authorization: " + std::string(authorization.text()));
    out.clear();
    m_params.genMultipartFormData(head + headerLines(), out, kBoundary, placeholders);
}

} // namespace Zandrel
