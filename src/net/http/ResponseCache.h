#pragma once

#include "base/DataBuffer.h"
#include "net/http/CacheKey.h"
#include "net/http/HttpResult.h"
#include "net/http/RequestHead.h"
#include "platform/TimeRecords.h"

#include <optional>

namespace Zandrel {

struct CacheControl;

/// A response as a cache gives it back.
struct CachedResponse {
    HttpResponseHeader head;
    DataBuffer body;
    bool expired = false;  ///< it may be used only once the server has confirmed it
    Validators validators; ///< of an expired one
};

/// The rules by which a GET uses whichever cache the settings choose, both filing a response under its `CacheKey`.
/// Each operation obeys the switches in `CacheControl`, and none can fail a request: what cannot be read is a miss,
/// and what cannot be written is lost.
class ResponseCache {
public:
    ResponseCache(HttpControl& control, LogBase& log) : m_control(control), m_log(log) {}

    /// Whether the cache that the settings choose has a root, without which it neither answers nor keeps anything.
    bool isInUse() const;

    std::optional<CachedResponse> cacheLookup(const CacheKey& key, CacheOutcome& outcome);
    void cacheStore(const CacheKey& key, const HttpResponseHeader& head, const DataBuffer& body);

    /// Whether there is any entry, be it expired or negative.
    bool isInCache(const CacheKey& key) const;

    /// Gives an entry that the server has confirmed a new life, by the entry's own head.
    void renew(const CacheKey& key, const HttpResponseHeader& head);

    /// In local time, as the files keep it.
    static SYSTEMTIME computeExpiration(const CacheControl& rules, const HttpResponseHeader& head);

    // What only the HTTP cache remembers

    void storeNegativeEntry(const CacheKey& key, const HttpResponseHeader& head, const DataBuffer& body);
    bool isMarkedUnresolvable(const std::string& host) const;
    void updateDnsMark(const std::string& host, bool hostNotFound);

private:
    bool usesHttpCache() const;
    bool updatesHttpCache() const;

    std::optional<CachedResponse> lookupHttpCache(const CacheKey& key, CacheOutcome& outcome);
    void storeInHttpCache(const CacheKey& key, const HttpResponseHeader& head, const DataBuffer& body);
    void writeHttpEntry(const CacheKey& key, const StringBuffer& head, const DataBuffer& body, bool negative);

    std::optional<CachedResponse> lookupResourceCache(const CacheKey& key);
    void noteExpired(CachedResponse& cached);
    void storeInResourceCache(const CacheKey& key, const HttpResponseHeader& head, const DataBuffer& body);

    HttpControl& m_control;
    LogBase& m_log;
};

} // namespace Zandrel
