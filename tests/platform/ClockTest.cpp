#include "platform/Clock.h"

#include "platform/Calendar.h"
#include "support/EnvironmentSetting.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace Zandrel::platform {
namespace {

/// Puts the process, and the peers that it starts, into a zone.
struct ZoneSetting : test::EnvironmentSetting {
    explicit ZoneSetting(const char* zone) : EnvironmentSetting("TZ", zone) {}
};

FILETIME in2005(std::uint16_t month, std::uint16_t day, std::uint16_t hour, std::uint16_t minute) {
    return toFileTime({.year = 2005, .month = month, .day = day, .hour = hour, .minute = minute}).value();
}

TEST(Clock, TellsTheTimeInAZoneOtherThanUtc) {
    const ZoneSetting zone("Asia/Kolkata");
    const std::int64_t before = std::stoll(test::outputOf({"date", "+%s"}));
    const std::int64_t utc = toUnixSeconds(Clock::utcTime()).value();
    const std::int64_t local = toUnixSeconds(Clock::localTime()).value();
    const std::int64_t after = std::stoll(test::outputOf({"date", "+%s"}));

    EXPECT_EQ(Clock::zoneBias(), -330);
    for (const std::int64_t seconds : {utc, local - 330 * 60}) {
        EXPECT_GE(seconds, before);
        EXPECT_LE(seconds, after);
    }
}

TEST(Clock, ConvertsWithTheOffsetOfThatMoment) {
    // The clocks there went forward at 07:00 UTC on 3 April 2005.
    const ZoneSetting zone("America/New_York");
    const std::pair<FILETIME, FILETIME> cases[] = {
        {in2005(1, 2, 3, 0), in2005(1, 1, 22, 0)},
        {in2005(4, 3, 6, 59), in2005(4, 3, 1, 59)},
        {in2005(4, 3, 7, 0), in2005(4, 3, 3, 0)},
    };
    for (const auto& [utc, local] : cases) {
        EXPECT_EQ(Clock::toLocal(utc), local);
        EXPECT_EQ(Clock::toUtc(local), utc);
    }
}

TEST(Clock, CountsTicksWhileSleeping) {
    const std::uint64_t before = Clock::tickCount();
    Clock::sleep(5);
    EXPECT_GE(Clock::tickCount(), before + 5);
}

TEST(Calendar, ConvertsBetweenRecordsAndFileTimes) {
    const SYSTEMTIME moment = {2001, 9, 0, 9, 1, 46, 40, 250}; // A thousand million seconds after 1970.
    EXPECT_EQ(toFileTime(moment), FILETIME::fromUnixTime(1'000'000'000, 250'000'000));
    EXPECT_EQ(toSystemTime(toFileTime(moment).value()), moment);
    EXPECT_EQ(toSystemTime({}), (SYSTEMTIME{.year = 1601, .month = 1, .dayOfWeek = 1, .day = 1}));

    EXPECT_FALSE(toFileTime({.year = 1600, .month = 12, .day = 31}));
    EXPECT_FALSE(toFileTime({.year = 2005, .month = 1, .day = 257}));
    EXPECT_FALSE(toFileTime({.year = 2005, .month = 1, .day = 1, .hour = 24}));
    EXPECT_EQ(FILETIME::fromUnixTime(INT64_MIN).ticks, 0U);
    EXPECT_EQ(toSystemTime({UINT64_MAX}).year, 32767);
}

} // namespace
} // namespace Zandrel::platform
