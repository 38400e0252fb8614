#pragma once

#include "base/StringBuffer.h"
#include "net/mime/MimeHeader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zandrel {

/// The status line and the fields of one response. Fields are read as `MimeHeader` reads them, but without its bound
/// on the number of lines: a head is bounded by its size where it is read.
class HttpResponseHeader {
public:
    /// Replaces the head. A text that does not begin with "HTTP" and a status code gives status 0 and no fields.
    void loadFromText(const char* text) { loadFromText(viewOf(text)); }
    void loadFromText(std::string_view text);
    void loadFromBytes(const DataBuffer& data);

    void clear();

    /// Leaves the status line and `hasContentLength` as they are. Assignment copies everything.
    void copyFrom(const HttpResponseHeader& other);

    // The status line

    int getStatusCode() const { return m_statusCode; }
    const char* getStatusText() const { return m_statusText.c_str(); }
    const char* getStatusLine() const { return m_statusLine.c_str(); }

    /// A 1xx response, which another one follows.
    bool isInterim() const { return m_statusCode / 100 == 1; }

    // The framing of the body

    /// 0 when the field is absent or holds no number.
    std::int64_t getContentLength() const { return m_contentLength; }
    bool hasContentLength() const { return m_hasContentLength; }

    /// Whether the last transfer coding is "chunked".
    bool isChunked() const;

    // The fields

    const MimeHeader& fields() const { return m_fields; }
    int getNumFields() const { return m_fields.getNumFields(); }
    bool getFieldName(int index, StringBuffer& out) const { return m_fields.getNameAt(index, out); }
    bool getFieldValue(int index, StringBuffer& out) const { return m_fields.getValueAt(index, out); }
    bool getField(const char* name, StringBuffer& out) const { return m_fields.getFieldValue(name, out); }
    bool hasField(const char* name) const { return m_fields.hasField(name); }

    bool getFieldAttribute(const char* name, const char* attribute, StringBuffer& out) const {
        return m_fields.getFieldAttribute(name, attribute, out);
    }
    bool getCharset(StringBuffer& out) const { return getFieldAttribute("Content-Type", "charset", out); }

    /// The items of all the fields of a name that holds a list, such as Cache-Control: in lower case, without blanks.
    std::vector<std::string> listItems(const char* name) const;
    bool listHas(const char* name, std::string_view item) const;

    void getCookies(ExtPtrArray<Cookie>& out, const char* defaultDomain) const {
        m_fields.getCookies(out, defaultDomain);
    }

    // Rendering, which appends to `out`

    void renderHead(StringBuffer& out, const Charset& charset) const;
    void renderFields(StringBuffer& out, const Charset& charset) const { m_fields.render(out, nullptr, charset); }

private:
    bool readStatusLine(std::string_view line);

    int m_statusCode = 0;
    std::string m_statusText;
    std::string m_statusLine;
    MimeHeader m_fields;
    std::int64_t m_contentLength = 0;
    bool m_hasContentLength = false;
};

} // namespace Zandrel
