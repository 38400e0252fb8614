#pragma once

#include "net/http/HttpRequest.h"

namespace Zandrel {

/// A request to be given to `HttpMan::SynchronousRequest`, as often as need be. `HttpRequest` has the particulars.
///
/// C strings are ANSI, and an `X` twin uses the ANSI view, unless stated otherwise; bodies, fields and parameters go
/// out as the bytes that they were given in. A reader replaces its `out`, with nothing when it gives false.
class ClsHttpRequest {
public:
    HttpRequest& getHttpRequest() { return m_request; }
    const HttpRequest& getHttpRequest() const { return m_request; }

    // The verb and the body

    void UseGet() { m_request.useGet(); }
    void UseHead() { m_request.useHead(); }
    void SetVerbPut() { m_request.setVerbPut(); }
    void SetVerbDelete() { m_request.setVerbDelete(); }

    /// A POST of the parameters, URL-encoded or as multipart/form-data.
    void SetPostForm();
    void UseUpload();

    /// As text/xml.
    void SetPostXmlBody(const char* text);
    void SetPostXmlBodyX(const XString& text);

    /// As application/xml.
    void SetPostAppXmlBody(const char* text);
    void SetPutAppXmlBody(const char* text);

    // The request line

    void LoadUrl(const char* url) { m_request.loadUrl(url); }
    void LoadUrlX(const XString& url);

    /// The path goes out as UTF-8, so the twin loses nothing.
    void SetPath(const char* path);
    void SetPathX(const XString& path);
    void GetPath(XString& out) const;

    void SetHttpVersion(const char* version) { m_request.setHttpVersion(version); }
    void SetHttpVersionX(const XString& version);
    void GetHttpVersion(XString& out) const;

    // Header fields, in UTF-8. A new field replaces those of its name.

    void AddHeader(const char* name, const char* value) { m_request.setHeaderField(name, value); }
    void SetHeaderFieldX(const XString& name, const XString& value);
    bool GetHeaderField(const char* name, XString& out) const;
    int get_NumHeaderFields() const { return m_request.getNumHeaderFields(); }
    bool GetHeaderName(int index, XString& out) const { return m_request.getHeaderName(index, out); }
    bool GetHeaderValue(int index, XString& out) const { return m_request.getHeaderValue(index, out); }

    /// The fields that a web browser would send.
    void SetBrowserHeaders();

    /// Sets the Cookie field from the cookie files in a directory. Secure cookies go only after `LoadUrl` of an https
    /// URL. False when the directory has no cookies of that site; true, though, when it has and none matches.
    bool AddCookies(const char* directory, const char* domain, const char* path);

    // Parameters and uploads

    void AddParam(const char* name, const char* value) { m_request.addParam(name, value); }
    void AddParamX(const XString& name, const XString& value);
    void AddParamInt(const char* name, int value);
    int get_NumParams() const { return m_request.getNumParams(); }
    bool GetParamName(int index, XString& out) const { return m_request.getParamName(index, out); }
    bool GetParamValue(int index, XString& out) const { return m_request.getParamValue(index, out); }
    bool GetParam(const XString& name, XString& out) const { return m_request.getParam(name, out); }

    [[nodiscard]] bool AddFileForUpload(const char* fieldName, const char* path);
    [[nodiscard]] bool AddFileForUploadX(const XString& fieldName, const XString& path);
    [[nodiscard]] bool AddStringForUpload(const XString& fieldName, const XString& fileName, const XString& text,
                                          const XString& charset);

    /// The request as it stands, for people to read. The twin takes it as UTF-8.
    void GenerateRequestText(StringBuffer& out) { m_request.generateRequestText(out, nullptr, nullptr); }
    void GenerateRequestTextX(XString& out);

private:
    HttpRequest m_request;
};

} // namespace Zandrel
