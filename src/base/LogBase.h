#pragma once

#include <cstdint>

namespace Zandrel {

class StringBuffer;

/// Where an operation tells its story: nested contexts that hold errors, information and tagged values.
/// This class records nothing; `Logger` does. Texts are copied, and a null text records nothing.
class LogBase {
public:
    LogBase() = default;
    LogBase(const LogBase&) = default;
    LogBase& operator=(const LogBase&) = default;
    virtual ~LogBase() = default;

    /// The renderings replace the content of `out`.
    virtual void getXml(StringBuffer& /*out*/) const {}
    virtual void getHtml(StringBuffer& /*out*/) const {}
    virtual void getText(StringBuffer& /*out*/) const {}

    virtual bool logError(const char* /*text*/) { return true; }
    virtual bool logInfo(const char* /*text*/) { return true; }
    virtual bool logRaw(const char* /*text*/) { return true; }

    /// Forgets everything, open contexts included.
    virtual bool clearLog() { return true; }

    /// Prefer `LogContext`, which leaves on every path. No log reads the flag.
    virtual bool enterContext(const char* /*name*/, bool /*flag*/) { return true; }
    virtual bool leaveContext() { return true; }

    /// False, with nothing recorded, for a blank tag or a null value.
    virtual bool logData(const char* /*tag*/, const char* /*value*/) { return true; }
    virtual bool logDataLong(const char* /*tag*/, std::int64_t /*value*/) { return true; }

    /// Records the milliseconds since the system started, in hexadecimal.
    virtual void logTickCount(const char* /*tag*/) {}

    /// Records the UTC time of day under the tag "Timestamp-n".
    bool logTimestamp(int n);

    /// Writes the XML rendering as the whole content of a file.
    [[nodiscard]] virtual bool saveXmlToFile(const char* /*path*/) const { return true; }

    /// Records an error and gives false, for `return log.fail("...")`.
    bool fail(const char* text) {
        logError(text);
        return false;
    }
};

/// The log to pass where nobody will read the story.
class LogNull final : public LogBase {};

/// Keeps a named context of a log open for as long as it lives.
class [[nodiscard]] LogContext {
public:
    LogContext(LogBase& log, const char* name) : m_log(log) { log.enterContext(name, true); }
    LogContext(const LogContext&) = delete;
    LogContext& operator=(const LogContext&) = delete;
    ~LogContext() { m_log.leaveContext(); }

    /// The context of a public operation, whose story replaces the previous one.
    static LogContext forOperation(LogBase& log, const char* name) {
        log.clearLog();
        return {log, name};
    }

private:
    LogBase& m_log;
};

} // namespace Zandrel
