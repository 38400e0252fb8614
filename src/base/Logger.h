#pragma once

#include "base/ErrorLog.h"
#include "base/LogBase.h"

namespace Zandrel {

/// The log that records. Constructing it, clearing it and passing through one context allocate nothing.
/// A tag is trimmed, and the blanks inside it become underscores.
class Logger final : public LogBase {
public:
    void getXml(StringBuffer& out) const override;
    void getHtml(StringBuffer& out) const override;
    void getText(StringBuffer& out) const override;

    bool logError(const char* text) override;
    bool logInfo(const char* text) override;
    bool logRaw(const char* text) override;

    bool clearLog() override;
    bool enterContext(const char* name, bool flag) override;
    bool leaveContext() override;

    bool logData(const char* tag, const char* value) override;
    bool logDataLong(const char* tag, std::int64_t value) override;
    void logTickCount(const char* tag) override;

    /// The path is UTF-8. Defined in "foundation/LoggerFiles.cpp".
    [[nodiscard]] bool saveXmlToFile(const char* path) const override;

private:
    bool logLine(void (LogEntry2::*setText)(std::string_view), const char* text);

    ErrorLog m_story;
};

} // namespace Zandrel
