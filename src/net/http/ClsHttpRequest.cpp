#include "net/http/ClsHttpRequest.h"

#include "base/LogBase.h"
#include "foundation/XString.h"
#include "net/cookies/CookieMgr.h"

namespace Zandrel {

namespace {

constexpr std::pair<const char*, const char*> kBrowserFields[] = {
    {"User-Agent", "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.7.8) Gecko/20050511 Firefox/1.0.4"},
    {"Accept", "text/xml,application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,image/png,*/*;q=0.5"},
    {"Accept-Language", "en"},
    {"Accept-Encoding", "gzip"},
    {"Accept-Charset", "ISO-8859-1,utf-8;q=0.7,*;q=0.7"},
    {"Keep-Alive", "300"},
    {"Connection", "keep-alive"},
};

StringBuffer asCookieDomain(const char* domain) {
    StringBuffer name(domain);
    name.trimWhitespace();
    name.toLowerCase();
    if (!name.beginsWith("www.") && !name.beginsWith("."))
        name.prepend(".");
    return name;
}

} // namespace

void ClsHttpRequest::SetPostForm() {
    m_request.setVerbPost();
    m_request.setFormUrlEncoded();
}

void ClsHttpRequest::UseUpload() {
    m_request.setVerbPost();
    m_request.setMultipartFormData();
}

void ClsHttpRequest::SetPostXmlBody(const char* text) {
    m_request.setVerbPost();
    m_request.setTextXml();
    m_request.setBodyText(text);
}

void ClsHttpRequest::SetPostXmlBodyX(const XString& text) {
    SetPostXmlBody(text.getAnsi());
}

void ClsHttpRequest::SetPostAppXmlBody(const char* text) {
    m_request.setVerbPost();
    m_request.setAppXml();
    m_request.setBodyText(text);
}

void ClsHttpRequest::SetPutAppXmlBody(const char* text) {
    SetPostAppXmlBody(text);
    m_request.setVerbPut();
}

void ClsHttpRequest::LoadUrlX(const XString& url) {
    LoadUrl(url.getAnsi());
}

void ClsHttpRequest::SetPath(const char* path) {
    SetPathX(XString::fromAnsi(path));
}

void ClsHttpRequest::SetPathX(const XString& path) {
    m_request.setPath(path.getUtf8());
}

void ClsHttpRequest::GetPath(XString& out) const {
    out.setFromUtf8(m_request.getPath());
}

void ClsHttpRequest::SetHttpVersionX(const XString& version) {
    SetHttpVersion(version.getAnsi());
}

void ClsHttpRequest::GetHttpVersion(XString& out) const {
    out.setFromAnsi(m_request.getHttpVersion());
}

void ClsHttpRequest::SetHeaderFieldX(const XString& name, const XString& value) {
    AddHeader(name.getUtf8(), value.getUtf8());
}

bool ClsHttpRequest::GetHeaderField(const char* name, XString& out) const {
    return fillX(out, [&](StringBuffer& value) { return m_request.getHeaderField(name, value) && !value.empty(); });
}

void ClsHttpRequest::SetBrowserHeaders() {
    for (const auto& [name, value] : kBrowserFields)
        AddHeader(name, value);
}

bool ClsHttpRequest::AddCookies(const char* directory, const char* domain, const char* path) {
    if (viewOf(directory).empty())
        return false;
    const StringBuffer host = asCookieDomain(domain);
    const auto jar = CookieMgr::loadJar(XString::fromAnsi(directory).getUtf8(), nullptr, host.getString());
    if (!jar)
        return false;

    StringBuffer value;
    jar->getCookieHeader(host.getString(), path, m_request.usesHttps(), value);
    value.trimWhitespace();
    if (!value.empty())
        AddHeader("Cookie", value.getString());
    return true;
}

void ClsHttpRequest::AddParamX(const XString& name, const XString& value) {
    AddParam(name.getAnsi(), value.getAnsi());
}

void ClsHttpRequest::AddParamInt(const char* name, int value) {
    AddParam(name, std::to_string(value).c_str());
}

bool ClsHttpRequest::AddFileForUpload(const char* fieldName, const char* path) {
    LogNull log;
    return m_request.addFileForUpload(fieldName, path, log);
}

bool ClsHttpRequest::AddFileForUploadX(const XString& fieldName, const XString& path) {
    LogNull log;
    return m_request.addFileForUpload(fieldName.getAnsi(), path, log);
}

bool ClsHttpRequest::AddStringForUpload(const XString& fieldName, const XString& fileName, const XString& text,
                                        const XString& charset) {
    return m_request.addStringForUpload(fieldName.getAnsi(), fileName.getAnsi(), text, charset.getAnsi());
}

void ClsHttpRequest::GenerateRequestTextX(XString& out) {
    fillX(out, [&](StringBuffer& text) { GenerateRequestText(text); });
}

} // namespace Zandrel
