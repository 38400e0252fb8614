#include "foundation/ClsBase.h"

#include "base/Ascii.h"
#include "foundation/XString.h"

#include <string>

namespace Zandrel {
namespace {

void render(const LogBase& log, void (LogBase::*rendering)(StringBuffer&) const, bool crlf, XString& out) {
    fillX(out, [&](StringBuffer& text) {
        (log.*rendering)(text);
        if (crlf)
            text.toCRLF();
    });
}

} // namespace

void ClsBase::GetXmlLogX(XString& out, bool crlf) const {
    render(m_log, &LogBase::getXml, crlf, out);
}

void ClsBase::GetTextLogX(XString& out, bool crlf) const {
    render(m_log, &LogBase::getText, crlf, out);
}

void ClsBase::GetHtmlLogX(XString& out, bool crlf) const {
    render(m_log, &LogBase::getHtml, crlf, out);
}

bool ClsBase::SaveXmlLog(const char* path) const {
    const std::string trimmed(ascii::trim(viewOf(path)));
    return !trimmed.empty() && m_log.saveXmlToFile(trimmed.c_str());
}

bool ClsBase::SaveXmlLogX(const XString& path) const {
    return SaveXmlLog(path.getUtf8());
}

} // namespace Zandrel
