#include "net/http/HttpRequestData.h"

#include "base/Ascii.h"
#include "base/Md5.h"
#include "foundation/ZandrelUrl.h"
#include "net/mime/MediaTypes.h"
#include "net/mime/MimeMessage2.h"

namespace Zandrel {

namespace {

/// `wanted`, unless a value holds it. Then the digest of the values is added, which they cannot well hold too.
std::string boundaryFor(const std::vector<HttpRequestItem>& items, std::string_view wanted) {
    const auto collides = [&](const HttpRequestItem& item) {
        return item.value.text().find(wanted) != std::string_view::npos;
    };
    std::string boundary(wanted);
    if (std::ranges::none_of(items, collides))
        return boundary;
    Md5 md5;
    for (const HttpRequestItem& item : items)
        md5.update(item.value.view());
    return boundary + '-' + ascii::toHex(asText(md5.finish()), ascii::kUpperHexDigits);
}

/// Escapes as web browsers do.
std::string quotedName(const StringBuffer& name) {
    std::string quoted = "\"";
    for (const char c : name.view()) {
        if (c == '\r' || c == '\n' || c == '"')
            ascii::appendHexEscape(quoted, '%', c);
        else
            quoted += c;
    }
    return quoted + '"';
}

/// Null when the file name has no extension.
const char* contentTypeOf(const HttpRequestItem& item) {
    const std::size_t dot = item.fileName.view().rfind('.');
    return dot == std::string_view::npos ? nullptr : contentTypeForExtension(item.fileName.view().substr(dot + 1));
}

std::string dispositionOf(const HttpRequestItem& item) {
    const std::string disposition = "form-data; name=" + quotedName(item.name);
    return item.fileName.empty() ? disposition : disposition + "; filename=" + quotedName(item.fileName);
}

std::string partHead(const HttpRequestItem& item) {
    const char* type = contentTypeOf(item);
    return "content-disposition: " + dispositionOf(item) +
           "\r\nContent-Type: " + (type ? type : "application/octet-stream") + "\r\n\r\n";
}

std::unique_ptr<MimeMessage2> asMimePart(const HttpRequestItem& item) {
    auto part = std::make_unique<MimeMessage2>();
    StringBuffer disposition(dispositionOf(item));
    disposition.convertAnsiToUtf8();
    part->setHeaderField("Content-Disposition", disposition.getString());

    const char* type = contentTypeOf(item);
    if (type)
        part->setContentType(type);
    if (type && !viewOf(type).starts_with("text"))
        part->setTransferEncoding("base64");
    else if (!item.value.is7bit())
        part->setTransferEncoding("8bit");
    part->bodyBuffer() = item.value;
    return part;
}

} // namespace

void HttpRequestData::setParam(std::string_view name, std::string_view value) {
    auto item = std::ranges::find(m_items, name, [](const HttpRequestItem& known) { return known.name.view(); });
    if (item == m_items.end()) {
        item = m_items.emplace(item);
        item->name.setString(name);
    }
    item->value.setData(asBytes(value));
}

void HttpRequestData::addItem(std::unique_ptr<HttpRequestItem> item) {
    if (item)
        m_items.push_back(std::move(*item));
}

const HttpRequestItem* HttpRequestData::itemAt(int index) const {
    return index >= 0 && index < getNumParams() ? &m_items[static_cast<std::size_t>(index)] : nullptr;
}

bool HttpRequestData::getParamName(int index, StringBuffer& out) const {
    const HttpRequestItem* item = itemAt(index);
    out.setString(item ? item->name.view() : "");
    return !out.empty();
}

bool HttpRequestData::getParamValue(int index, DataBuffer& out) const {
    const HttpRequestItem* item = itemAt(index);
    out.setData(item ? item->value.view() : ByteView());
    return item != nullptr;
}

bool HttpRequestData::getParam(int index, StringBuffer& name, DataBuffer& value) const {
    value.clear();
    return getParamName(index, name) && getParamValue(index, value);
}

bool HttpRequestData::getParamByName(const char* name, DataBuffer& out) const {
    const auto item =
        std::ranges::find_if(m_items, [&](const HttpRequestItem& known) { return known.name.equalsIgnoreCase(name); });
    return getParamValue(static_cast<int>(item - m_items.begin()), out);
}

void HttpRequestData::genUrlEncoded(StringBuffer& out) const {
    for (const HttpRequestItem& item : m_items) {
        if (&item != &m_items.front())
            out.appendChar('&');
        out.appendSb(item.name);
        out.appendChar('=');
        ZandrelUrl::urlEncodeBytes(item.value, out);
    }
}

void HttpRequestData::genMultipartFormData(std::string_view head, DataBuffer& out, const char* boundary,
                                           bool placeholders) const {
    const std::string usedBoundary = boundaryFor(m_items, viewOf(boundary));
    DataBuffer body;
    for (const HttpRequestItem& item : m_items) {
        body.append("--" + usedBoundary + "\r\n" + partHead(item));
        body.append(placeholders ? "FILE_DATA_HERE" : item.value.text());
        body.append("\r\n");
    }
    body.append("--" + usedBoundary + "--\r\n");

    out.append(head);
    out.append("content-type: multipart/form-data; boundary=" + usedBoundary + "\r\n");
    out.append("content-length: " + std::to_string(body.getSize()) + "\r\n\r\n");
    out.appendBuffer(body);
}

void HttpRequestData::genMultipartMime(const char* boundary, StringBuffer& out) const {
    MimeMessage2 form;
    form.setContentTypeFields({.mediaType = "multipart/form-data", .boundary = std::string(viewOf(boundary))});
    for (const HttpRequestItem& item : m_items)
        form.addPart(asMimePart(item));
    form.renderBodyText(out);
}

} // namespace Zandrel
