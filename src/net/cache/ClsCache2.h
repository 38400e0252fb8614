#pragma once

#include "foundation/ClsBase.h"
#include "foundation/XString.h"
#include "net/cache/ResourceHeader.h"
#include "platform/FileStatus.h"
#include "platform/TimeRecords.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Zandrel {

/// A cache with one file for each key, named by the key's MD5 digest and spread over root directories. A file holds a
/// `ResourceHeader` and the data, and only its owner may read it. Files are not locked.
///
/// Expirations are in local time, and one with the year 0 means never. A narrow key is ANSI. The UpperCamel operations
/// tell their story in the object's log, those named `...Log` in the caller's, and the quiet ones nowhere.
class ClsCache2 : public ClsBase {
public:
    static bool get_Version(XString& out);

    // Roots

    /// Gives `directory` backslashes, one of them at its end, and adds it unless it is a root already, ignoring case.
    void AddRoot(XString& directory);
    bool GetRoot(int index, XString& out) const;
    int get_NumRoots() const { return static_cast<int>(m_roots.size()); }
    void clearRoots() { m_roots.clear(); }

    /// How many levels of directories lie between a root and its files, brought within 0 to 2.
    int get_Level() const { return m_level; }
    void put_Level(int level);

    /// These replace `out` by the path of the key's file, in UTF-8.
    bool GetFilename(const XString& key, XString& out) const;
    bool getFilenameSb(const StringBuffer& key, StringBuffer& out) const;
    bool getFilenameQuiet(const char* key, StringBuffer& out) const;

    // Saving. A file is replaced in one step, and a save that fails changes nothing.

    [[nodiscard]] bool SaveToCache(const XString& key, const SYSTEMTIME& expiration, const XString& etag,
                                   const DataBuffer& data) const;
    [[nodiscard]] bool saveToCacheLog(const XString& key, const SYSTEMTIME& expiration, const XString& etag,
                                      const DataBuffer& data, LogBase& log) const;
    [[nodiscard]] bool SaveToCacheNoExpire(const XString& key, const XString& etag, const DataBuffer& data) const;
    [[nodiscard]] bool SaveTextToCache(const XString& key, const StringBuffer& text) const;
    [[nodiscard]] bool saveTextQuiet(const char* key, const StringBuffer& text) const;

    [[nodiscard]] bool UpdateExpiration(const XString& key, const SYSTEMTIME& expiration) const;
    [[nodiscard]] bool updateExpirationLog(const XString& key, const SYSTEMTIME& expiration, LogBase& log) const;

    // Fetching, which replaces `out`. An entry that has expired is fetched like any other.

    [[nodiscard]] bool FetchFromCache(const XString& key, DataBuffer& out);
    [[nodiscard]] bool FetchFromCache(const StringBuffer& key, DataBuffer& out);
    [[nodiscard]] bool fetchFromCacheLog(const char* key, DataBuffer& out, LogBase& log);

    /// These append, and log nothing.
    [[nodiscard]] bool FetchText(const XString& key, StringBuffer& out);
    [[nodiscard]] bool fetchText(const char* key, StringBuffer& out);

    /// Passes over the header unread, and does not count as the last fetch.
    [[nodiscard]] bool fetchQuiet(const char* key, DataBuffer& out) const;

    /// Whether the key has a file.
    bool IsCached(const XString& key) const;
    bool isCached(const char* key) const;
    bool isCachedQuiet(const char* key) const;

    bool GetEtag(const XString& key, XString& out) const;
    bool GetExpiration(const XString& key, SYSTEMTIME& out) const;

    // The last fetch. False, with `out` empty, when that failed or none was made.

    bool isLastFetchExpired() const;
    bool get_LastKeyFetched(XString& out) const;
    bool get_LastEtagFetched(XString& out) const;
    bool getLastEtagFetched(StringBuffer& out) const;
    bool get_LastExpirationFetched(SYSTEMTIME& out) const;

    // Deleting

    /// True also when the key has no file.
    bool DeleteFromCache(const XString& key) const;

    /// False when the key has no file. `getLastErrorText` tells the reason for a failure.
    bool deleteQuiet(const StringBuffer& key);
    const char* getLastErrorText() const { return m_lastErrorText.c_str(); }

    /// These see only the files of the present level that are named as ours are. `time` is in UTC.
    void DeleteAll(int& count) const;
    void DeleteOlder(const SYSTEMTIME& time, int& count) const;
    void DeleteAllExpired(int& count) const;

    // Kept for the caller; nothing acts on them

    bool get_SpareFlag1() const { return m_spareFlag1; }
    void put_SpareFlag1(bool value) { m_spareFlag1 = value; }
    bool get_SpareFlag2() const { return m_spareFlag2; }
    void put_SpareFlag2(bool value) { m_spareFlag2 = value; }
    void get_SpareText(XString& out) const { out = m_spareText; }
    void put_SpareText(const XString& text) { m_spareText = text; }

private:
    struct Fetch {
        std::string key;
        ResourceHeader header;
    };

    static constexpr std::string_view kExtension = ".dat";

    using PurgeRule = std::function<bool(const std::string& path, const platform::FileStatus& status)>;

    /// Nothing, with the reason in the log, without a root or for a null key.
    std::optional<std::string> pathOf(const char* key, LogBase& log) const;

    static const char* bytesOfKey(const XString& key);
    static bool failNamingFile(const char* message, const std::string& path, LogBase& log);

    /// `header` is as `ResourceHeader::encode` gave it.
    static bool save(const std::string& path, const DataBuffer& header, ByteView data, LogBase& log);

    bool saveText(const char* key, const StringBuffer& text, LogBase& log) const;
    std::optional<ResourceHeader> loadHeader(const char* operation, const XString& key) const;
    static bool isOurFileName(std::string_view name);
    void purge(const char* operation, const PurgeRule& mustGo, int& count) const;

    std::vector<std::string> m_roots;
    int m_level = 0;
    std::optional<Fetch> m_lastFetch;
    std::string m_lastErrorText;
    bool m_spareFlag1 = false;
    bool m_spareFlag2 = false;
    XString m_spareText;
};

} // namespace Zandrel
