// How an archive gets its entries from a file, from memory or from the web.

#include "base/Ascii.h"
#include "base/Numbers.h"
#include "foundation/FileSys.h"
#include "net/http/HttpMan.h"
#include "platform/Paths.h"
#include "zip/archive/ClsZip2.h"
#include "zip/archive/VerifierComment.h"

#include <algorithm>

namespace Zandrel {
namespace {

constexpr int kDefaultProxyPort = 80;

void useProxy(HttpMan& http, std::string_view proxy, LogBase& log) {
    const std::size_t colon = proxy.find(':');
    const std::string host(proxy.substr(0, colon));
    const std::string_view digits = colon == std::string_view::npos ? "" : ascii::trimLeft(proxy.substr(colon + 1));
    const int port = !digits.empty() && ascii::isDigit(digits.front()) ? leadingInt(digits) : kDefaultProxyPort;
    http.put_ProxyDomain(host.c_str());
    http.put_ProxyPort(port);
    log.logData("ProxyHost", host.c_str());
    log.logDataLong("ProxyPort", port);
}

/// The record that speaks for the archive's encryption; null when there are none.
const ZipWalkEntry* leadingRecord(const ZipWalk::Entries& records) {
    const auto hasMode = [](const auto& record) { return record->encryptionMode() != ZipCryptParams::kNoAes; };
    const auto found = std::find_if(records.begin(), records.end(), hasMode);
    return found == records.end() ? records.elementAt(0) : found->get();
}

/// Directories and empty files have no cipher, so they say nothing of the rest.
bool firstDataAreProtectedBy(const ZipWalk::Entries& records, const char* password) {
    const auto hasData = [](const auto& record) { return record->getCompressedSize() != 0; };
    const auto found = std::find_if(records.begin(), records.end(), hasData);
    return found != records.end() && (*found)->isPwdProtected() && (*found)->checkPassword(password);
}

} // namespace

bool ClsZip2::OpenZip(const XString& path) {
    const auto context = LogContext::forOperation(m_log, "OpenZip");
    clearArchive();
    put_FileNameX(path);
    if (!FileSys::openForRead(path, m_log))
        return m_log.fail("Failed to open Zip file.");
    return openFromFile();
}

bool ClsZip2::openFile(const char* path) {
    clearArchive();
    setSourceFile(platform::resolvedPath(path).value_or(path));
    ZipWalk::Entries records;
    ZipEndRecord end;
    if (ZipWalk::walkFile(path, m_log, records, m_comment, end, m_codePage) &&
        adoptRecords(records, "Password is incorrect. (1A)", "Invalid password (6)"))
        return true;
    clearArchive();
    return false;
}

bool ClsZip2::OpenFromMemory(ByteView data) {
    const auto context = LogContext::forOperation(m_log, "OpenFromMemory");
    return openFromMemory(data);
}

bool ClsZip2::openFromMemory(ByteView data) {
    if (data.empty())
        return m_log.fail("Data length must be > 0");
    DataBuffer image(data);
    clearArchive();
    ZipWalk::Entries records;
    ZipEndRecord end;
    if (ZipWalk::walk(setSourceImage(std::move(image)), m_log, records, m_comment, end, m_codePage) &&
        adoptRecords(records, "Password is incorrect. (1B)", "Invalid password (7)"))
        return true;
    clearArchive();
    return false;
}

bool ClsZip2::OpenFromWeb(const XString& url) {
    DataBuffer body;
    {
        const auto context = LogContext::forOperation(m_log, "OpenFromWeb");
        HttpMan http;
        if (!m_proxy.empty())
            useProxy(http, m_proxy.view(), m_log);
        if (!http.QuickGetX(url, body))
            return false;
    }
    return OpenFromMemory(body.view());
}

bool ClsZip2::IsPasswordProtected(const XString& path) const {
    const auto context = LogContext::forOperation(m_log, "IsPasswordProtected");
    if (path.empty())
        return m_log.fail("null parameter");
    ZipWalk::Entries records;
    StringBuffer comment;
    ZipEndRecord end;
    return FileSys::openForRead(path, m_log) &&
           ZipWalk::walkFile(path.getUtf8(), m_log, records, comment, end, m_codePage) && !records.empty() &&
           records.elementAt(0)->isPwdProtected();
}

bool ClsZip2::adoptRecords(ZipWalk::Entries& records, const char* wrongPassword, const char* wrongVerifier) {
    if (const ZipWalkEntry* leading = leadingRecord(records)) {
        m_settings.crypt.encryptionMode = leading->encryptionMode();
        m_settings.crypt.keyLength = leading->keyLength();
        if (leading->isPwdProtected() && !leading->checkPassword(get_Password()))
            return m_log.fail(wrongPassword);
        // Without this, writing the archive again would decrypt it.
        if (get_Encryption() == ZipCryptParams::kNoAes && firstDataAreProtectedBy(records, get_Password()))
            put_PasswordProtect(true);
    }
    if (!checkVerifier(wrongVerifier))
        return false;
    if (!m_system)
        return m_log.fail("Internal error: Zip not contained.");

    const auto count = static_cast<std::size_t>(records.getSize());
    m_system->makeRoomForEntries(count);
    m_entries.makeRoomFor(count);
    for (auto& record : records.removeAllNoDelete())
        adopt(ClsZipEntry2::createMappedEntry(*this, std::move(record)));
    return true;
}

bool ClsZip2::checkVerifier(const char* wrongPassword) {
    using verifierComment::Verdict;
    const Verdict verdict = verifierComment::check(m_comment.view(), get_Password(), get_EncryptKeyLength());
    return verdict == Verdict::Accepted ||
           m_log.fail(verdict == Verdict::Malformed ? "Invalid Zip file comment." : wrongPassword);
}

} // namespace Zandrel
