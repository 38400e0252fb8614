#include "platform/DosDateTime.h"

#include "platform/Calendar.h"
#include "platform/Clock.h"

#include <algorithm>

namespace Zandrel::platform {
namespace {

constexpr SYSTEMTIME kFirst{.year = 1980, .month = 1, .day = 1};
constexpr SYSTEMTIME kLast{.year = 2107, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 59};

std::uint16_t within(int value, int least, int most) {
    return static_cast<std::uint16_t>(std::clamp(value, least, most));
}

} // namespace

DosDateTime DosDateTime::fromUtc(FILETIME utc) {
    return fromLocal(toSystemTime(Clock::toLocal(utc)));
}

DosDateTime DosDateTime::fromLocal(SYSTEMTIME local) {
    if (local.year < kFirst.year)
        local = kFirst;
    else if (local.year > kLast.year)
        local = kLast;
    return {static_cast<std::uint16_t>((local.year - kFirst.year) << 9 | local.month << 5 | local.day),
            static_cast<std::uint16_t>(local.hour << 11 | local.minute << 5 | local.second / 2)};
}

FILETIME DosDateTime::toUtc() const {
    SYSTEMTIME local{.year = static_cast<std::uint16_t>(kFirst.year + (date >> 9)),
                     .month = within(date >> 5 & 0x0F, kFirst.month, kLast.month),
                     .day = within(date & 0x1F, kFirst.day, kLast.day),
                     .hour = within(time >> 11, 0, kLast.hour),
                     .minute = within(time >> 5 & 0x3F, 0, kLast.minute),
                     .second = within((time & 0x1F) * 2, 0, kLast.second)};
    while (!toUnixDays(local.year, local.month, local.day))
        --local.day;
    return Clock::toUtc(toFileTime(local).value_or(FILETIME{}));
}

} // namespace Zandrel::platform
