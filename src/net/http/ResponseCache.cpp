#include "net/http/ResponseCache.h"

#include "base/Ascii.h"
#include "base/DateParser.h"
#include "base/Numbers.h"
#include "charset/Charset.h"
#include "charset/CodePages.h"
#include "net/http/HttpControl.h"
#include "net/http/HttpUrl.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Endian.h"

#include <tuple>

namespace Zandrel {

namespace {

constexpr int kOk = 200;
constexpr int kNotModified = 304;
constexpr int kUnauthorized = 401;
constexpr int kProxyAuthenticationRequired = 407;
constexpr int kFirstServerError = 500;
constexpr std::int64_t kMinDefaultLifeSeconds = 600;

/// The last day of the year 9999 begins here, so that every zone can still write the date.
constexpr std::int64_t kLatestExpiration = 253'402'214'400;

Charset charsetOrUtf8(const char* name) {
    Charset charset;
    charset.setByName(name);
    if (charset.getCodePage() == codepage::kNone)
        charset.setByCodePage(codepage::kUtf8);
    return charset;
}

void logDate(const char* tag, SYSTEMTIME time, LogBase& log) {
    StringBuffer text;
    DateParser::formatRfc822(time, text);
    log.logData(tag, text.getString());
}

// A record of the resource cache is the offset of the body (32 bits, little-endian), the head and the body.

constexpr std::size_t kOffsetSize = sizeof(std::uint32_t);

DataBuffer packRecord(const HttpResponseHeader& head, const DataBuffer& body) {
    StringBuffer charsetName;
    head.getCharset(charsetName);
    StringBuffer headText;
    head.renderHead(headText, charsetOrUtf8(charsetName.getString()));

    std::uint8_t offset[kOffsetSize];
    storeLittle(offset, static_cast<std::uint32_t>(kOffsetSize + headText.getSize()));
    DataBuffer record{ByteView(offset)};
    record.append(headText.view());
    record.append(body.view());
    return record;
}

std::optional<CachedResponse> unpackRecord(DataBuffer record, LogBase& log) {
    if (record.getSize() < kOffsetSize)
        return std::nullopt;
    const auto offset = loadLittle<std::uint32_t>(record.getData());
    if (offset < kOffsetSize || offset > record.getSize()) {
        log.logError("Bad offset in cache file");
        log.logDataLong("offset", static_cast<std::int32_t>(offset));
        log.logDataLong("dbSize", std::ssize(record.view()));
        return std::nullopt;
    }
    CachedResponse cached;
    cached.head.loadFromText(record.text().substr(kOffsetSize, offset - kOffsetSize));
    if (cached.head.getStatusCode() == 0)
        return std::nullopt;
    record.removeFront(offset);
    cached.body = std::move(record);
    return cached;
}

/// Null when the response may be stored.
const char* reasonNotToStore(const HttpResponseHeader& head) {
    for (const char* directive : {"no-cache", "no-store", "max-age=0", "s-maxage=0"}) {
        if (head.listHas("Cache-Control", directive))
            return "Not updating cache because of cache-control directive";
    }
    if (head.listHas("Pragma", "no-cache"))
        return "Not updating cache because of no-cache pragma";
    if (head.fields().valueOf("Expires") == "0")
        return "Not updating cache because of Expires=0 header";
    return nullptr;
}

// Moments are seconds since 1970 in UTC.

std::optional<std::int64_t> dateOf(const HttpResponseHeader& head, const char* name) {
    const MimeField* field = head.fields().findField(name);
    SYSTEMTIME time;
    if (!field || !DateParser::parseRfc822Date(field->getValue(), time))
        return std::nullopt;
    return platform::toUnixSeconds(time);
}

int maxAgeOf(const HttpResponseHeader& head) {
    constexpr std::string_view kName = "max-age=";
    for (const std::string_view directive : head.listItems("Cache-Control")) {
        if (directive.starts_with(kName))
            return leadingInt(ascii::trim(directive.substr(kName.size()), "\""));
    }
    return 0;
}

std::int64_t endOfLife(const CacheControl& rules, const HttpResponseHeader& head, std::int64_t now) {
    if (const std::optional<std::int64_t> expires = dateOf(head, "Expires"))
        return *expires;
    if (const int maxAge = maxAgeOf(head); maxAge != 0)
        return now + maxAge;
    const std::optional<std::int64_t> modified = dateOf(head, "Last-Modified");
    if (rules.lastModifiedRule == 1 && modified && *modified < now)
        return now + static_cast<std::int64_t>(static_cast<double>(now - *modified) * rules.lastModifiedFactor / 100);
    return now + std::max(std::int64_t{rules.defaultFreshness} * platform::kSecondsPerMinute, kMinDefaultLifeSeconds);
}

} // namespace

bool ResponseCache::isInUse() const {
    return m_control.useHttpCache ? usesHttpCache() : m_control.resourceCache.get_NumRoots() > 0;
}

std::optional<CachedResponse> ResponseCache::cacheLookup(const CacheKey& key, CacheOutcome& outcome) {
    outcome = CacheOutcome::None;
    if (m_control.useHttpCache)
        return lookupHttpCache(key, outcome);
    std::optional<CachedResponse> cached = lookupResourceCache(key);
    if (cached)
        outcome = CacheOutcome::Found;
    return cached;
}

void ResponseCache::cacheStore(const CacheKey& key, const HttpResponseHeader& head, const DataBuffer& body) {
    // A stored challenge would go on refusing the right password.
    const int status = head.getStatusCode();
    if (status == kNotModified || status == kUnauthorized || status == kProxyAuthenticationRequired)
        return;
    if (m_control.useHttpCache)
        storeInHttpCache(key, head, body);
    else
        storeInResourceCache(key, head, body);
}

bool ResponseCache::isInCache(const CacheKey& key) const {
    CacheEntrySummary summary;
    return m_control.useHttpCache ? m_control.httpCache.findEntrySummary(key.text().c_str(), summary)
                                  : m_control.resourceCache.isCachedQuiet(key.text().c_str());
}

SYSTEMTIME ResponseCache::computeExpiration(const CacheControl& rules, const HttpResponseHeader& head) {
    const std::int64_t end = endOfLife(rules, head, platform::Clock::now().unixSeconds());
    const FILETIME utc = FILETIME::fromUnixTime(std::clamp<std::int64_t>(end, 0, kLatestExpiration));
    return platform::toSystemTime(platform::Clock::toLocal(utc));
}

// The resource cache

std::optional<CachedResponse> ResponseCache::lookupResourceCache(const CacheKey& key) {
    ClsCache2& cache = m_control.resourceCache;
    if (!m_control.cache.fetchFromCache || cache.get_NumRoots() == 0)
        return std::nullopt;
    DataBuffer record;
    LogNull quiet;
    if (!cache.fetchFromCacheLog(key.text().c_str(), record, quiet))
        return std::nullopt;
    std::optional<CachedResponse> cached = unpackRecord(std::move(record), m_log);
    if (!cached)
        return std::nullopt;
    if (cache.isLastFetchExpired())
        noteExpired(*cached);
    m_log.logInfo("Cache hit.");
    return cached;
}

void ResponseCache::noteExpired(CachedResponse& cached) {
    StringBuffer etag;
    m_control.resourceCache.getLastEtagFetched(etag);
    SYSTEMTIME expiration;
    m_control.resourceCache.get_LastExpirationFetched(expiration);
    m_log.logInfo("Cache entry expired.");
    m_log.logData("ExpiredEtag", etag.getString());
    logDate("ExpiredDateTime", expiration, m_log);

    cached.expired = true;
    cached.validators.etag = etag.text();
    cached.validators.lastModified = cached.head.fields().valueOf("Last-Modified");
}

void ResponseCache::storeInResourceCache(const CacheKey& key, const HttpResponseHeader& head, const DataBuffer& body) {
    const ClsCache2& cache = m_control.resourceCache;
    if (!m_control.cache.updateCache || cache.get_NumRoots() == 0)
        return;
    if (head.getStatusCode() != kOk) {
        m_log.logInfo("Not updating cache because status code != 200");
        m_log.logDataLong("statusCode", head.getStatusCode());
        return;
    }
    if (const char* reason = m_control.cache.ignoreNoCache ? nullptr : reasonNotToStore(head)) {
        m_log.logInfo(reason);
        return;
    }
    const XString etag = XString::fromUtf8(head.fields().valueOf("ETag"));
    const SYSTEMTIME expiration = computeExpiration(m_control.cache, head);
    key.url().logAs("UrlToCache", m_log);
    logDate("NewExpireTime", expiration, m_log);
    m_log.logData("Etag", etag.getUtf8());
    if (cache.saveToCacheLog(XString::fromAnsi(key.text().c_str()), expiration, etag, packRecord(head, body), m_log))
        m_log.logInfo("Cache updated.");
    else
        m_log.logError("Cache not updated.");
}

void ResponseCache::renew(const CacheKey& key, const HttpResponseHeader& head) {
    m_log.logInfo("Updating cache entry with new expiration.");
    const SYSTEMTIME expiration = computeExpiration(m_control.cache, head);
    std::ignore = m_control.resourceCache.updateExpirationLog(XString::fromAnsi(key.text().c_str()), expiration, m_log);
    logDate("NewExpiration", expiration, m_log);
}

// The HTTP cache

bool ResponseCache::usesHttpCache() const {
    return m_control.useHttpCache && m_control.httpCache.getNumRoots() > 0;
}

bool ResponseCache::updatesHttpCache() const {
    return usesHttpCache() && m_control.cache.updateCache;
}

std::optional<CachedResponse> ResponseCache::lookupHttpCache(const CacheKey& key, CacheOutcome& outcome) {
    const CacheControl& rules = m_control.cache;
    if (!usesHttpCache() || (!rules.fetchFromCache && !rules.updateCache))
        return std::nullopt;
    bool negative = false;
    CacheEntrySummary summary;
    const std::unique_ptr<CacheEntry> entry = m_control.httpCache.fetchEntry(key.text().c_str(), negative, summary);
    if (entry || negative)
        outcome = entry ? CacheOutcome::Found : CacheOutcome::NegativeEntry;
    if (negative && rules.fetchFromCache && !rules.quietNegativeEntries) {
        m_log.logError("Found negative cache entry.");
        key.url().logAs("url", m_log);
    }
    if (!entry || !rules.fetchFromCache)
        return std::nullopt;

    CachedResponse cached;
    cached.head.loadFromText(entry->getHeader());
    if (cached.head.getStatusCode() == 0)
        return std::nullopt;
    entry->getBody(cached.body);
    return cached;
}

void ResponseCache::storeInHttpCache(const CacheKey& key, const HttpResponseHeader& head, const DataBuffer& body) {
    if (!updatesHttpCache() || head.getStatusCode() < kOk || head.getStatusCode() >= kFirstServerError)
        return;
    StringBuffer text;
    head.renderHead(text, charsetOrUtf8(nullptr));
    writeHttpEntry(key, text, body, false);
}

void ResponseCache::storeNegativeEntry(const CacheKey& key, const HttpResponseHeader& head, const DataBuffer& body) {
    if (!updatesHttpCache())
        return;
    StringBuffer text;
    head.renderFields(text, charsetOrUtf8(nullptr));
    writeHttpEntry(key, text, body, true);
}

void ResponseCache::writeHttpEntry(const CacheKey& key, const StringBuffer& head, const DataBuffer& body,
                                   bool negative) {
    // A look-up finds a key's first entry, so a new one must not be appended behind it.
    const auto save = isInCache(key) ? &HttpCache::saveAsOnlyEntry : &HttpCache::saveEntry;
    std::ignore = (m_control.httpCache.*save)(key.text().c_str(), head.getString(), body, negative, 0,
                                              CacheEntry::kBodyWrapped, 0, "Nothing");
}

bool ResponseCache::isMarkedUnresolvable(const std::string& host) const {
    bool invalid = false;
    return usesHttpCache() && m_control.cache.useDnsMarks && m_control.httpCache.checkDomain(host.c_str(), invalid) &&
           invalid;
}

void ResponseCache::updateDnsMark(const std::string& host, bool hostNotFound) {
    if (!updatesHttpCache())
        return;
    if (hostNotFound)
        m_control.httpCache.markDomainInvalid(host.c_str());
    else
        m_control.httpCache.markDomainValid(host.c_str());
}

} // namespace Zandrel
