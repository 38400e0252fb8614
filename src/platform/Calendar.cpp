/*
 * Converts between calendar records, seconds since 1970 and `FILETIME` values, leaving the date
 * arithmetic to `std::chrono`. A record on its way in passes through `toUnixDays`, `toUnixSeconds`
 * and `toFileTime`, where each step adds its own checks and hands on an empty result. The way back
 * has no failure to report, because `fromUnixSeconds` clamps the moment instead.
 */
#include "platform/Calendar.h"

#include <algorithm>
#include <chrono>

namespace Zandrel::platform {
namespace {

namespace chrono = std::chrono;

constexpr int kLastYear = static_cast<int>(chrono::year::max());
constexpr std::uint32_t kNanosecondsPerMillisecond = 1'000'000;
constexpr chrono::sys_seconds kFirstMoment = chrono::sys_days(chrono::year(0) / 1 / 1);
constexpr chrono::sys_seconds kLastMoment =
    chrono::sys_days(chrono::year::max() / 12 / 31) + chrono::seconds(kSecondsPerDay - 1);

} // namespace

std::optional<std::int64_t> toUnixDays(int year, int month, int day) {
    // The standard types would wrap a wild field round into their range.
    if (year < 0 || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const chrono::year_month_day date = chrono::year(year) / month / day;
    // Catches the days that a month lacks: 2023-02-29 passes the ranges above and fails here,
    // while 2024-02-29 is a date.
    if (!date.ok())
        return std::nullopt;
    return chrono::sys_days(date).time_since_epoch().count();
}

std::optional<std::int64_t> toUnixSeconds(const SYSTEMTIME& time) {
    const auto days = toUnixDays(time.year, time.month, time.day);
    if (!days || time.hour > 23 || time.minute > 59 || time.second > 60)
        return std::nullopt;
    const int minutes = time.hour * kMinutesPerHour + time.minute;
    // 23:59:60 on 1970-01-01 gives 0 + 1439 * 60 + 59 = 86399, the same as 23:59:59.
    return *days * kSecondsPerDay + minutes * kSecondsPerMinute + std::min<int>(time.second, 59);
}

SYSTEMTIME fromUnixSeconds(std::int64_t seconds) {
    const auto moment = std::clamp(chrono::sys_seconds(chrono::seconds(seconds)), kFirstMoment, kLastMoment);
    // Rounds down, not towards zero, so that moments before 1970 work: -1 gives the midnight of
    // 1969-12-31 and leaves 86399 seconds, which is 23:59:59.
    const auto midnight = chrono::floor<chrono::days>(moment);
    const chrono::year_month_day date(midnight);
    const chrono::hh_mm_ss<chrono::seconds> time(moment - midnight);
    // Whole seconds say nothing of `milliseconds`; `toSystemTime` fills it in afterwards.
    return {
        .year = static_cast<std::uint16_t>(static_cast<int>(date.year())),
        .month = static_cast<std::uint16_t>(static_cast<unsigned>(date.month())),
        .dayOfWeek = static_cast<std::uint16_t>(chrono::weekday(midnight).c_encoding()),
        .day = static_cast<std::uint16_t>(static_cast<unsigned>(date.day())),
        .hour = static_cast<std::uint16_t>(time.hours().count()),
        .minute = static_cast<std::uint16_t>(time.minutes().count()),
        .second = static_cast<std::uint16_t>(time.seconds().count()),
    };
}

std::optional<FILETIME> toFileTime(const SYSTEMTIME& time) {
    const auto seconds = toUnixSeconds(time);
    // `toUnixSeconds` does not look at the milliseconds, so their range is checked here.
    if (!seconds || *seconds < -FILETIME::kSecondsBefore1970 || time.milliseconds > 999)
        return std::nullopt;
    return FILETIME::fromUnixTime(*seconds, time.milliseconds * kNanosecondsPerMillisecond);
}

SYSTEMTIME toSystemTime(FILETIME time) {
    SYSTEMTIME record = fromUnixSeconds(time.unixSeconds());
    record.milliseconds = static_cast<std::uint16_t>(time.nanoseconds() / kNanosecondsPerMillisecond);
    return record;
}

} // namespace Zandrel::platform
