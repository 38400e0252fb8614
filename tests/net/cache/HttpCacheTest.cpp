#include "net/cache/HttpCache.h"

#include "support/FakeClock.h"
#include "support/Files.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

std::string pathOf(const HttpCache& cache, const char* key) {
    StringBuffer path;
    return cache.getCachePath(key, path) ? path.detachBuffer() : "(none)";
}

std::string markOf(const HttpCache& cache, const char* host) {
    bool invalid = true;
    if (!cache.checkDomain(host, invalid))
        return "(none)";
    return invalid ? "invalid" : "valid";
}

TEST(HttpCache, SpreadsKeysByTheirDigest) {
    HttpCache cache;
    EXPECT_EQ(pathOf(cache, "abc"), "(none)");
    EXPECT_FALSE(cache.saveEntry("abc", "", {}, false, 0, 0, 0, ""));

    cache.setRoot(0, "old");
    cache.setRoot(5, " odd ");
    cache.setRoot(0, R"(c:\even\\)");
    // RFC 1321 gives the digests 900150983cd24f... and f96b697d7cb793...
    EXPECT_EQ(pathOf(cache, "abc"), "c:/even/1/80/" + std::to_string(0x4FD23C98 % 1000) + ".caf");
    EXPECT_EQ(pathOf(cache, "message digest"), "odd/107/105/" + std::to_string(0x93B77C7D % 1000) + ".caf");
}

TEST(HttpCache, MarksAHostInvalidUntilItIsReachedOnce) {
    const test::TempDirectory root;
    HttpCache cache;
    cache.setRoot(0, root.path().c_str());

    cache.markDomainValid("example.com");
    EXPECT_EQ(markOf(cache, "example.com"), "(none)");
    cache.markDomainInvalid("Example.COM");
    cache.markDomainInvalid("example.com");
    EXPECT_EQ(markOf(cache, "EXAMPLE.com"), "invalid");
    EXPECT_EQ(markOf(cache, "example.org"), "(none)");

    bool negative = false;
    CacheEntrySummary summary;
    EXPECT_FALSE(cache.fetchEntry("dns://example.com", negative, summary));
    EXPECT_TRUE(negative);

    cache.markDomainValid("example.com");
    cache.markDomainInvalid("example.com");
    EXPECT_EQ(markOf(cache, "example.com"), "valid");
}

TEST(HttpCache, HoldsAnInvalidMarkOnlyWhileItsHourIsWithinTheTwoHoursBeforeNow) {
    // 2024-03-10 14:00:00 UTC, the start of the hour that the mark keeps.
    constexpr std::int64_t kHour = 1710079200;
    constexpr std::int64_t kSecondsPerHour = 3600;
    const test::TempDirectory root;
    HttpCache cache;
    cache.setRoot(0, root.path().c_str());
    {
        const test::FakeClock writing(kHour + 1800);
        cache.markDomainInvalid("example.com");
    }
    const std::pair<std::int64_t, const char*> cases[] = {
        {kHour, "invalid"},
        {kHour + 2 * kSecondsPerHour - 1, "invalid"},
        {kHour + 2 * kSecondsPerHour, "valid"},
        // A clock set back: a mark of an hour yet to come.
        {kHour - 1, "valid"},
        {kHour - 5 * kSecondsPerHour, "valid"},
        {kHour - 400 * 24 * kSecondsPerHour, "valid"},
    };
    for (const auto& [now, expected] : cases) {
        const test::FakeClock clock(now);
        EXPECT_EQ(markOf(cache, "example.com"), expected) << now - kHour;
    }
}

} // namespace
} // namespace Zandrel
