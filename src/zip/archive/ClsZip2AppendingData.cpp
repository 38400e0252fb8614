// How an archive gets entries whose data are in memory.

#include "charset/ContentCoding.h"
#include "zip/archive/ClsZip2.h"

namespace Zandrel {
namespace {

ClsZipEntry2* refuse(const char* reason, LogBase& log) {
    log.logError(reason);
    return nullptr;
}

bool readPlain(const ClsZipEntry2& mapped, DataBuffer& data, LogBase& log) {
    if (mapped.getRecord()->isEncrypted())
        return log.fail("Cannot append an encrypted entry");
    return mapped.InflateCore(data, log);
}

} // namespace

ClsZipEntry2* ClsZip2::appendDataCore(const char* contextName, const XString& name, ByteView data) {
    const auto context = LogContext::forOperation(m_log, contextName);
    return requireName(name) ? adopt(ClsZipEntry2::createDataEntry(*this, name.utf8View(), data)) : nullptr;
}

ClsZipEntry2* ClsZip2::AppendCompressed(const XString& name, ByteView deflated) {
    const auto context = LogContext::forOperation(m_log, "AppendCompressed");
    if (deflated.empty())
        return refuse(deflated.data() ? "Data length must be > 0" : "null parameter", m_log);
    return requireName(name) ? appendDeflated(name, deflated) : nullptr;
}

ClsZipEntry2* ClsZip2::AppendCompressed(const XString& name, const DataBuffer& deflated) {
    return AppendCompressed(name, deflated.empty() ? ByteView() : deflated.view());
}

ClsZipEntry2* ClsZip2::AppendBase64(const XString& name, const char* text) {
    const auto context = LogContext::forOperation(m_log, "AppendBase64");
    if (!text)
        return refuse("null parameter", m_log);
    if (!requireName(name))
        return nullptr;
    const std::string deflated = ContentCoding::decodeBase64(text);
    if (deflated.empty())
        return refuse(*text == '\0' ? "Base64 data is invalid" : "Base64 data size is 0", m_log);

    ClsZipEntry2* entry = appendDeflated(name, asBytes(deflated));
    if (entry)
        m_log.logInfo("Success");
    return entry;
}

ClsZipEntry2* ClsZip2::AppendHex(const XString& name, const char* text) {
    const auto context = LogContext::forOperation(m_log, "AppendBase64");
    if (!text)
        return refuse("null parameter", m_log);
    if (!requireName(name))
        return nullptr;
    DataBuffer deflated;
    StringBuffer(text).hexDecodeTo(deflated);
    return deflated.empty() ? refuse("Data size is 0", m_log) : appendDeflated(name, deflated.view());
}

ClsZipEntry2* ClsZip2::AppendNew(const XString& name) {
    const auto context = LogContext::forOperation(m_log, "AppendNew");
    return adopt(ClsZipEntry2::createDataEntry(*this, name.utf8View(), {}));
}

ClsZipEntry2* ClsZip2::InsertNew(const XString& name) {
    const auto context = LogContext::forOperation(m_log, "InsertNew");
    if (name.empty())
        return refuse("empty filename", m_log);
    return adopt(ClsZipEntry2::createDataEntry(*this, name.utf8View(), {}));
}

bool ClsZip2::AppendZip(const XString& path) {
    const auto context = LogContext::forOperation(m_log, "AppendZip");
    ZipSystem system;
    ClsZip2 other(&system);
    if (!other.OpenZip(path)) {
        m_log.logError("Failed to open the Zip to append");
        return failWithStoryOf(other, "openLog");
    }

    bool allAppended = true;
    DataBuffer data;
    for (const ClsZipEntry2* entry : other.m_entries) {
        if (entry->IsDirectory())
            continue;
        if (requireName(XString::fromUtf8(entry->name())) && readPlain(*entry, data, m_log) &&
            adopt(ClsZipEntry2::createDataEntry(*this, entry->name(), data.view())))
            continue;
        m_log.logData("FailedFile", entry->name().c_str());
        allAppended = false;
    }
    return allAppended;
}

bool ClsZip2::requireName(const XString& name) {
    return !name.empty() || m_log.fail("No filename was provided");
}

ClsZipEntry2* ClsZip2::appendDeflated(const XString& name, ByteView deflated) {
    return adopt(ClsZipEntry2::createFromDeflated(*this, name.utf8View(), deflated, m_log));
}

} // namespace Zandrel
