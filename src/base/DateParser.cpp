// The conversions of DateParser. It reads text in DateParserReading.cpp and writes it in DateParserWriting.cpp.

#include "base/DateParser.h"

#include "platform/Calendar.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

namespace Zandrel {
namespace {

using platform::kSecondsPerDay;

constexpr std::int64_t kVariantDayOf1970 = 25'569;
constexpr std::int64_t kFirstVariantDay = -657'434;   // 0100-01-01
constexpr std::int64_t kEndOfVariantDays = 2'958'466; // 10000-01-01

} // namespace

double DateParser::systemTimeToVariant(const SYSTEMTIME& time) {
    const std::uint16_t second = time.second == 60 ? 59 : time.second;
    double date = 0;
    return fieldsToVariant(time.year, time.month, time.day, time.hour, time.minute, second, date) ? date : 0;
}

void DateParser::variantToSystemTime(double date, SYSTEMTIME& out) {
    if (std::isnan(date) || date < kFirstVariantDay || date >= kEndOfVariantDays) {
        out = platform::Clock::utcTime();
        return;
    }
    double day = 0;
    const double timeOfDay = std::abs(std::modf(date, &day));
    const std::int64_t seconds = std::llround(day * kSecondsPerDay + timeOfDay * kSecondsPerDay);
    const std::int64_t lastSecond = kEndOfVariantDays * kSecondsPerDay - 1;
    out = platform::fromUnixSeconds(std::min(seconds, lastSecond) - kVariantDayOf1970 * kSecondsPerDay);
}

bool DateParser::fieldsToVariant(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                                 std::uint16_t minute, std::uint16_t second, double& out) {
    const auto unixDays = platform::toUnixDays(year, month, day);
    if (!unixDays || year > kLastYear || hour > 23 || minute > 59 || second > 59)
        return false;
    const auto days = static_cast<double>(*unixDays + kVariantDayOf1970);
    const int seconds = (hour * platform::kMinutesPerHour + minute) * platform::kSecondsPerMinute + second;
    out = days + std::copysign(static_cast<double>(seconds) / kSecondsPerDay, days);
    return true;
}

int DateParser::dayOfWeek(int year, int month, int day) {
    const auto unixDays = platform::toUnixDays(year, month, day);
    return unixDays ? platform::fromUnixSeconds(*unixDays * kSecondsPerDay).dayOfWeek : -1;
}

bool DateParser::isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateParser::leapDaysBefore(int year) {
    const int last = year > 0 ? year - 1 : year;
    return last / 4 - last / 100 + last / 400 + (year > 0 ? 1 : 0);
}

void DateParser::timeToFileTime(std::int64_t seconds, std::uint32_t nanoseconds, FILETIME& out) {
    out = FILETIME::fromUnixTime(seconds, nanoseconds);
}

std::int64_t DateParser::fileTimeToTime(const FILETIME& time, std::uint32_t* nanoseconds) {
    if (nanoseconds)
        *nanoseconds = time.nanoseconds();
    return time.unixSeconds();
}

} // namespace Zandrel
