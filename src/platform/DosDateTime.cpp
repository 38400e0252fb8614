#include "platform/DosDateTime.h"

#include "platform/Calendar.h"
#include "platform/Clock.h"

namespace Zandrel::platform {

DosDateTime DosDateTime::fromUtc(FILETIME utc) {
    constexpr SYSTEMTIME kFirst{.year = 1980, .month = 1, .day = 1};
    constexpr SYSTEMTIME kLast{.year = 2107, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 59};

    SYSTEMTIME local = toSystemTime(Clock::toLocal(utc));
    if (local.year < kFirst.year)
        local = kFirst;
    else if (local.year > kLast.year)
        local = kLast;
    return {static_cast<std::uint16_t>((local.year - kFirst.year) << 9 | local.month << 5 | local.day),
            static_cast<std::uint16_t>(local.hour << 11 | local.minute << 5 | local.second / 2)};
}

} // namespace Zandrel::platform
