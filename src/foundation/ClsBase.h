#pragma once

#include "base/Logger.h"

namespace Zandrel {

class StringBuffer;
class XString;

/// The base of the objects whose every public operation leaves its story in a log for the caller to read.
/// Reading or saving the log leaves it as it was.
class ClsBase {
public:
    virtual ~ClsBase() = default;

    /// Even an operation that changes nothing else tells its story here.
    LogBase& getLog() const { return m_log; }

    /// The renderings replace the content of `out`.
    void GetXmlLog(StringBuffer& out) const { m_log.getXml(out); }
    void GetTextLog(StringBuffer& out) const { m_log.getText(out); }
    void GetHtmlLog(StringBuffer& out) const { m_log.getHtml(out); }

    /// With `crlf`, the line ends inside logged texts become CR LF too.
    void GetXmlLogX(XString& out, bool crlf) const;
    void GetTextLogX(XString& out, bool crlf) const;
    void GetHtmlLogX(XString& out, bool crlf) const;

    /// Writes the XML rendering to a file. The path is UTF-8, and whitespace round it is ignored.
    [[nodiscard]] bool SaveXmlLog(const char* path) const;
    [[nodiscard]] bool SaveXmlLogX(const XString& path) const;

protected:
    ClsBase() = default;

    mutable Logger m_log;
};

} // namespace Zandrel
