#pragma once

#include "net/http/HttpRequestData.h"
#include "net/mime/MimeHeader.h"

#include <string>

namespace Zandrel {

class LogBase;
class XString;

/// One request of any verb, and its bytes as they go on the wire. The connection, and with it the host, the login and
/// the cookies, are the sender's business. Null reads as empty, and a reader replaces its `out`.
class HttpRequest : public ZandrelObject {
public:
    static constexpr const char* kBoundary = "ZANDREL-SOFTWARE-INC-----2006";

    /// "GET / HTTP/1.1", without fields.
    HttpRequest() = default;

    /// With the fields User-Agent and Connection, and an empty path.
    explicit HttpRequest(const char* userAgent);

    /// Takes the verb, the kind of content, the path, the query and the parameters, and nothing else.
    HttpRequest(const HttpRequest& other);
    HttpRequest& operator=(const HttpRequest&) = delete;

    // The verb

    void setVerbPost() { m_verb = Verb::Post; }
    void setVerbPut() { m_verb = Verb::Put; }
    void setVerbDelete() { m_verb = Verb::Delete; }

    /// These also remove the fields that describe a body.
    void useGet();
    void useHead();

    bool isGet() const { return m_verb == Verb::Get; }
    bool isPost() const { return m_verb == Verb::Post; }
    bool isHead() const { return m_verb == Verb::Head; }
    bool isPut() const { return m_verb == Verb::Put; }
    bool isDelete() const { return m_verb == Verb::Delete; }
    bool isMultipartPost() const { return isPost() && m_content == Content::Multipart; }

    // The body of a POST or a PUT: the parameters for the first two kinds, the body text for the others

    void setFormUrlEncoded() { setContent(Content::Form); }
    void setMultipartFormData() { setContent(Content::Multipart); }
    void setTextXml() { setContent(Content::TextXml); }
    void setAppXml() { setContent(Content::AppXml); }
    void setBodyText(const char* text) { m_bodyText = viewOf(text); }

    /// The encoded parameters of a form, else the body text; nothing for a verb without a body.
    void getPostBody(StringBuffer& out) const;

    // The request line

    /// UTF-8.
    void setPath(const char* path) { m_path = viewOf(path); }
    const char* getPath() const { return m_path.c_str(); }
    void getPathAnsi(StringBuffer& out) const;

    void setHttpVersion(const char* version) { m_version = viewOf(version); }
    const char* getHttpVersion() const { return m_version.c_str(); }

    /// Takes the path of an ANSI URL, and its query in place of all parameters. A request that sends no parameters,
    /// such as a DELETE or a POST of XML, sends the query as it was written.
    void loadUrl(const char* url);

    /// Whether the URL that was last loaded is an https one.
    bool usesHttps() const { return m_usesHttps; }

    // Header fields, in UTF-8

    MimeHeader& getHeader() { return m_header; }
    const MimeHeader& getHeader() const { return m_header; }

    void setHeaderField(const char* name, const char* value) { m_header.replaceField(name, value); }
    bool getHeaderField(const char* name, StringBuffer& out) const;
    int getNumHeaderFields() const { return m_header.getNumFields(); }
    bool getHeaderName(int index, XString& out) const;
    bool getHeaderValue(int index, XString& out) const;

    // Parameters, in ANSI, and uploads

    /// Replaces a parameter of exactly this name. The name loses its white space, and the value's lines end in CR LF.
    void addParam(const char* name, const char* value);

    int getNumParams() const { return m_params.getNumParams(); }
    bool getParamName(int index, XString& out) const;
    bool getParamValue(int index, XString& out) const;

    /// Ignores case.
    bool getParam(const XString& name, XString& out) const;

    /// Reads the file now. The whole path goes out as its name.
    [[nodiscard]] bool addFileForUpload(const char* fieldName, const char* ansiPath, LogBase& log);
    [[nodiscard]] bool addFileForUpload(const char* fieldName, const XString& path, LogBase& log);

    /// False, with nothing added, when text cannot be converted to that charset at all.
    [[nodiscard]] bool addStringForUpload(const char* fieldName, const char* fileName, const XString& text,
                                          const char* charset);

    // The bytes. `prefix` goes before the path, as "http://host" does for a proxy. These replace `out`, and bring the
    // fields Content-Type and Content-Length in line with the body.

    /// `extraLine` is one more header line. A multipart POST comes out as a sketch for people, with placeholders.
    void generateRequestText(StringBuffer& out, const char* extraLine, const char* prefix);

    /// A POST whatever the verb. `host` and `authorization` are used only where the header lacks those fields.
    void generateMultipartRequest(const char* host, const StringBuffer& authorization, const char* prefix,
                                  DataBuffer& out, bool placeholders);

private:
    enum class Verb { Get, Post, Head, Put, Delete };
    enum class Content { Form, Multipart, TextXml, AppXml };

    bool hasBody() const { return isPost() || isPut(); }
    void setContent(Content content);
    void declareContentType();
    void removeBodyFields();
    std::string queryToSend() const;
    std::string requestLine(Verb verb, const char* prefix, std::string_view query) const;
    std::string headerLines() const;

    std::string m_version = "1.1";
    Verb m_verb = Verb::Get;
    Content m_content = Content::Form;
    MimeHeader m_header;
    HttpRequestData m_params;
    std::string m_path = "/";
    std::string m_query;
    std::string m_bodyText;
    bool m_usesHttps = false;
};

} // namespace Zandrel
