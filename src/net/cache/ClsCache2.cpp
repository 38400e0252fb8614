/*
 * Stores each key's data in a file of its own and reads it back, together with its expiration and
 * ETag. `pathOf` derives the path from the key's MD5 digest, the roots and the level, so a key is
 * sure to be found again only while roots and level are as they were when it was saved. Saves
 * write a whole new file and swap it in, while a change of expiration overwrites one field in
 * place. Fetches other than `fetchQuiet` fill `m_lastFetch`, which the getters at the end read
 * until the next such fetch resets it.
 */
#include "net/cache/ClsCache2.h"

#include "base/Ascii.h"
#include "base/DateParser.h"
#include "base/Md5.h"
#include "foundation/DirectoryCreation.h"
#include "foundation/FileSys.h"
#include "foundation/ZandrelUrl.h"
#include "platform/TemporaryFile.h"

namespace Zandrel {

using EtagEnd = ResourceHeader::EtagEnd;

namespace {

constexpr int kMaxLevel = 2;

// Year 0 becomes the value 0, which `get_LastExpirationFetched` turns back into an all-zero time.
double toExpiration(const SYSTEMTIME& time) {
    return time.year == 0 ? 0 : DateParser::systemTimeToVariant(time);
}

DataBuffer encodeHeader(const SYSTEMTIME& expiration, const XString& etag, EtagEnd end) {
    return ResourceHeader{toExpiration(expiration), std::string(etag.utf8View())}.encode(end);
}

std::optional<ResourceHeader> decodeHeader(ByteView fields, LogBase& log) {
    auto header = ResourceHeader::decode(fields);
    if (!header)
        log.logError("Not a valid cache file.");
    return header;
}

void logExpiration(double expiration, LogBase& log) {
    SYSTEMTIME time;
    DateParser::variantToSystemTime(expiration, time);
    StringBuffer text;
    DateParser::formatRfc822(time, text);
    log.logData("Expiration", text.getString());
}

bool fileExists(const char* path) {
    LogNull log;
    return FileSys::fileExistsUtf8(path, log);
}

} // namespace

bool ClsCache2::get_Version(XString& out) {
    out.setFromUtf8("1.0.0");
    return true;
}

// Roots and file names

void ClsCache2::AddRoot(XString& directory) {
    // Edits the caller's string itself, so `directory` comes back in its normalized form:
    // `D:/cache` becomes `D:\cache\`.
    StringBuffer& root = directory.editUtf8();
    root.replaceChar('/', '\\');
    if (root.lastChar() != '\\')
        root.appendChar('\\');
    // `pathOf` picks a root by remainder, so both the order and the number of roots decide where a
    // key lies. A duplicate would shift that choice for keys already saved.
    if (std::ranges::none_of(m_roots, [&](const std::string& known) { return root.equalsIgnoreCase(known.c_str()); }))
        m_roots.emplace_back(root.view());
}

bool ClsCache2::GetRoot(int index, XString& out) const {
    const auto context = LogContext::forOperation(m_log, "GetRoot");
    out.clear();
    if (index < 0 || index >= get_NumRoots()) {
        m_log.logError("Failed to get root at index");
        m_log.logDataLong("index", index);
        return false;
    }
    out.setFromUtf8(m_roots[static_cast<std::size_t>(index)]);
    return true;
}

void ClsCache2::put_Level(int level) {
    // 5 becomes 2 and -1 becomes 0. Files saved under another level are no longer found, since the
    // level is part of the path.
    m_level = std::clamp(level, 0, kMaxLevel);
}

const char* ClsCache2::bytesOfKey(const XString& key) {
    // Keys that differ only in characters that ANSI lacks must not share a file.
    return key.isAnsiLossless() ? key.getAnsi() : key.getUtf8();
}

std::optional<std::string> ClsCache2::pathOf(const char* key, LogBase& log) const {
    if (m_roots.empty()) {
        log.logError("No cache roots have been set.  Need to call AddRoot at least once.");
        return std::nullopt;
    }
    if (!key) {
        log.logError("Failed to convert resource name to filename");
        return std::nullopt;
    }
    // The first digest byte picks the root and the next `m_level` bytes name the directories. With
    // three roots, level 2 and a digest that starts with 200, 17, 203, the root is number 200 % 3
    // = 2 and the file lies in `17\203\` below it. The file name is the whole digest as 32
    // upper-case hex digits, a form that `isOurFileName` relies on when files are purged.
    const Md5::Digest digest = Md5::of(asBytes(key));
    std::string path = m_roots[digest[0] % m_roots.size()];
    for (const std::uint8_t directory : ByteView(digest).subspan(1, static_cast<std::size_t>(m_level)))
        path += std::to_string(directory) + '\\';
    return path.append(ascii::toHex(asText(digest), ascii::kUpperHexDigits)).append(kExtension);
}

bool ClsCache2::GetFilename(const XString& key, XString& out) const {
    return fillX(out, [&](StringBuffer& path) { return getFilenameSb(StringBuffer(bytesOfKey(key)), path); });
}

bool ClsCache2::getFilenameSb(const StringBuffer& key, StringBuffer& out) const {
    const auto context = LogContext::forOperation(m_log, "GetFilename");
    // An empty path stands for failure here; `pathOf` has logged the reason by then.
    out.setString(pathOf(key.getString(), m_log).value_or(""));
    return !out.empty();
}

bool ClsCache2::getFilenameQuiet(const char* key, StringBuffer& out) const {
    LogNull log;
    out.setString(pathOf(key, log).value_or(""));
    return !out.empty();
}

bool ClsCache2::failNamingFile(const char* message, const std::string& path, LogBase& log) {
    log.logError(message);
    log.logData("filename", path.c_str());
    return false;
}

// Saving

bool ClsCache2::save(const std::string& path, const DataBuffer& header, ByteView data, LogBase& log) {
    // An empty header is how a failed encoding arrives here. It is caught before any directory is
    // made or file written.
    if (header.empty())
        return log.fail("The ETag is too long for a cache file.");
    if (!zdir_ensureFileDirExists(path.c_str(), log))
        return false;
    // The data runs to the end of the file, so a part of it would pass for the whole: after a crash, or with a client
    // that reads meanwhile.
    auto whole = platform::TemporaryFile::createBeside(path);
    // Created beside the target, so that it can take the target's place without a copy between
    // volumes. Until `replace` succeeds, the file at `path` keeps its former content.
    if (!whole)
        return failNamingFile("Failed to open file", path, log);
    if (!FileSys::writeFileWithHeaderUtf8(whole->path().c_str(), header.view(), data, log))
        return false;
    return whole->replace(path, platform::Privacy::OwnerOnly) ||
           failNamingFile("Failed to update cache file.", path, log);
}

// Ends the ETag with `EtagEnd::Nul`, where `saveToCacheLog` passes `EtagEnd::Bare`, so the two
// need not write the same bytes for the same input.
bool ClsCache2::SaveToCache(const XString& key, const SYSTEMTIME& expiration, const XString& etag,
                            const DataBuffer& data) const {
    const auto context = LogContext::forOperation(m_log, "SaveToCache");
    const auto path = pathOf(bytesOfKey(key), m_log);
    return path && save(*path, encodeHeader(expiration, etag, EtagEnd::Nul), data.view(), m_log);
}

bool ClsCache2::saveToCacheLog(const XString& key, const SYSTEMTIME& expiration, const XString& etag,
                               const DataBuffer& data, LogBase& log) const {
    const LogContext context(log, "SaveToCache");
    // The password is left out of the log alone. The path is still made from the full key, so two
    // URLs that differ only in their password have separate files.
    log.logData("ResourceName", ZandrelUrl::withoutPassword(key.utf8View()).c_str());
    const auto path = pathOf(bytesOfKey(key), log);
    if (!path)
        return false;
    log.logData("CacheFilename", path->c_str());
    return save(*path, encodeHeader(expiration, etag, EtagEnd::Bare), data.view(), log);
}

bool ClsCache2::SaveToCacheNoExpire(const XString& key, const XString& etag, const DataBuffer& data) const {
    // The empty time has the year 0, which is stored as the expiration 0.
    return SaveToCache(key, {}, etag, data);
}

bool ClsCache2::saveText(const char* key, const StringBuffer& text, LogBase& log) const {
    const auto path = pathOf(key, log);
    // Text is stored under a default `ResourceHeader`, and `&&` skips the save when there is no
    // path.
    return path && save(*path, ResourceHeader().encode(EtagEnd::Nul), asBytes(text.view()), log);
}

bool ClsCache2::SaveTextToCache(const XString& key, const StringBuffer& text) const {
    const auto context = LogContext::forOperation(m_log, "SaveToCache");
    return saveText(bytesOfKey(key), text, m_log);
}

bool ClsCache2::saveTextQuiet(const char* key, const StringBuffer& text) const {
    LogNull log;
    return saveText(key, text, log);
}

bool ClsCache2::UpdateExpiration(const XString& key, const SYSTEMTIME& expiration) const {
    const auto context = LogContext::forOperation(m_log, "UpdateExpiration");
    return updateExpirationLog(key, expiration, m_log);
}

bool ClsCache2::updateExpirationLog(const XString& key, const SYSTEMTIME& expiration, LogBase& log) const {
    const auto path = pathOf(bytesOfKey(key), log);
    if (!path)
        return false;
    // Opened to be changed in place: only the expiration field is overwritten, so the ETag and the
    // data need not be read or written again.
    auto file = platform::File::open(*path, platform::File::Mode::Change);
    if (!file)
        return failNamingFile("Failed to open file", *path, log);
    if (!file.seek(ResourceHeader::kExpirationPosition))
        return failNamingFile("Failed to seek to position in cache file.", *path, log);
    // The result of `close` counts as well, since a write error may come to light only then.
    if (!file.write(ResourceHeader::encodeExpiration(toExpiration(expiration))) || !file.close())
        return failNamingFile("Failed to update cache file.", *path, log);
    return true;
}

// Fetching

bool ClsCache2::FetchFromCache(const XString& key, DataBuffer& out) {
    return FetchFromCache(StringBuffer(bytesOfKey(key)), out);
}

bool ClsCache2::FetchFromCache(const StringBuffer& key, DataBuffer& out) {
    const auto context = LogContext::forOperation(m_log, "FetchFromCache");
    return fetchFromCacheLog(key.getString(), out, m_log);
}

bool ClsCache2::fetchFromCacheLog(const char* key, DataBuffer& out, LogBase& log) {
    // Both are cleared before anything can fail, so a failed fetch never leaves the result of an
    // earlier one behind.
    m_lastFetch.reset();
    out.clear();
    const auto path = pathOf(key, log);
    if (!path)
        return false;
    log.logData("CacheFilename", path->c_str());
    // A key without a file is an ordinary miss: it gives false, and no error is logged for it.
    if (!fileExists(path->c_str()))
        return false;

    // The file is loaded into locals, and `out` receives the data only after the header has been
    // decoded. A file with a bad header therefore leaves `out` empty.
    DataBuffer fields;
    DataBuffer data;
    if (!data.loadFileWithHeader(XString::fromUtf8(*path), fields, ResourceHeader::kMaxSize, log))
        return log.fail("Failed to load cache file");
    auto header = decodeHeader(fields.view(), log);
    if (!header)
        return false;
    logExpiration(header->expiration, log);
    // The key is copied, so the caller's pointer need not outlive the call. It is not null here,
    // because `pathOf` gives no path for a null key.
    m_lastFetch = Fetch{key, std::move(*header)};
    out.takeFrom(data);
    return true;
}

bool ClsCache2::FetchText(const XString& key, StringBuffer& out) {
    return fetchText(bytesOfKey(key), out);
}

bool ClsCache2::fetchText(const char* key, StringBuffer& out) {
    LogNull log;
    // The local buffer keeps `out` as it was when the fetch fails. Though nothing is logged, this
    // counts as the last fetch and replaces `m_lastFetch`, even on failure.
    DataBuffer data;
    if (!fetchFromCacheLog(key, data, log))
        return false;
    out.append(data.text());
    return true;
}

bool ClsCache2::fetchQuiet(const char* key, DataBuffer& out) const {
    LogNull log;
    DataBuffer fields;
    out.clear();
    const auto path = pathOf(key, log);
    // The header fields are split off into a local and dropped without being decoded, so data
    // under a header that `fetchFromCacheLog` would refuse is still returned.
    return path && out.loadFileWithHeader(XString::fromUtf8(*path), fields, ResourceHeader::kMaxSize, log);
}

bool ClsCache2::IsCached(const XString& key) const {
    return isCached(bytesOfKey(key));
}

bool ClsCache2::isCached(const char* key) const {
    StringBuffer path;
    // The existence check itself is silent, but a missing root is logged, under the "GetFilename"
    // context. `isCachedQuiet` differs only in leaving that out.
    return getFilenameSb(StringBuffer(key), path) && fileExists(path.getString());
}

bool ClsCache2::isCachedQuiet(const char* key) const {
    StringBuffer path;
    return getFilenameQuiet(key, path) && fileExists(path.getString());
}

// Serves the getters that need no data. It leaves `m_lastFetch` alone, so asking for an ETag or
// expiration does not disturb what the last fetch reported.
std::optional<ResourceHeader> ClsCache2::loadHeader(const char* operation, const XString& key) const {
    const auto context = LogContext::forOperation(m_log, operation);
    const auto path = pathOf(bytesOfKey(key), m_log);
    if (!path)
        return std::nullopt;
    DataBuffer block;
    if (!block.loadFileWithHeaderNoMax(XString::fromUtf8(*path), ResourceHeader::kMaxSize, m_log)) {
        failNamingFile("Failed to load cache file header", *path, m_log);
        return std::nullopt;
    }
    // This block still starts with the size field, which has to be stepped over, because `decode`
    // expects the fields behind it.
    return decodeHeader(block.view().subspan(ResourceHeader::kSizeFieldSize), m_log);
}

bool ClsCache2::GetEtag(const XString& key, XString& out) const {
    const auto header = loadHeader("GetEtag", key);
    // `out` is emptied on failure, whereas `GetExpiration` leaves its `out` untouched.
    out.setFromUtf8(header ? header->etag : "");
    return header.has_value();
}

bool ClsCache2::GetExpiration(const XString& key, SYSTEMTIME& out) const {
    const auto header = loadHeader("GetExpiration", key);
    if (header)
        DateParser::variantToSystemTime(header->expiration, out);
    return header.has_value();
}

// The last fetch

bool ClsCache2::isLastFetchExpired() const {
    // False also when there is no last fetch, so false alone does not show that a valid entry was
    // fetched.
    return m_lastFetch && ResourceHeader::hasPassed(m_lastFetch->header.expiration);
}

bool ClsCache2::get_LastKeyFetched(XString& out) const {
    out.setFromAnsi(m_lastFetch ? m_lastFetch->key.c_str() : "");
    return m_lastFetch.has_value();
}

bool ClsCache2::get_LastEtagFetched(XString& out) const {
    return fillX(out, [&](StringBuffer& etag) { return getLastEtagFetched(etag); });
}

bool ClsCache2::getLastEtagFetched(StringBuffer& out) const {
    out.setString(m_lastFetch ? m_lastFetch->header.etag.c_str() : "");
    return m_lastFetch.has_value();
}

bool ClsCache2::get_LastExpirationFetched(SYSTEMTIME& out) const {
    // Zeroed first, so an entry that never expires and a missing fetch both give the year 0. The
    // return value tells them apart: true for the former, false for the latter.
    out = {};
    if (m_lastFetch && m_lastFetch->header.expiration != 0)
        DateParser::variantToSystemTime(m_lastFetch->header.expiration, out);
    return m_lastFetch.has_value();
}

} // namespace Zandrel
