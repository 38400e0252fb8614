#include "base/DateParser.h"
#include "base/StringBuffer.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Zandrel {
namespace {

using platform::Clock;
using platform::kMinutesPerHour;

/// `value` in decimal, with zeros in front up to `width` digits.
std::string zeroPadded(int value, std::size_t width) {
    const std::string digits = std::to_string(value);
    return std::string(width - std::min(digits.size(), width), '0') + digits;
}

std::string twoDigits(int value) {
    return zeroPadded(value, 2);
}

/// ISO 8601 and the Atom and XML-RPC dates built on it have a year of four digits.
std::string fourDigitYear(int year) {
    return zeroPadded(year, 4);
}

std::string timeOfDay(const SYSTEMTIME& time) {
    return twoDigits(time.hour) + ':' + twoDigits(time.minute) + ':' + twoDigits(time.second);
}

std::string localOffset(const char* separator) {
    const int bias = Clock::zoneBias();
    const int minutes = std::abs(bias);
    return (bias > 0 ? '-' : '+') + twoDigits(minutes / kMinutesPerHour) + separator +
           twoDigits(minutes % kMinutesPerHour);
}

std::string dayName(const SYSTEMTIME& time) {
    return DateParser::kDayNames[time.dayOfWeek];
}

std::string monthName(const SYSTEMTIME& time) {
    return DateParser::kMonthNames[time.month - 1U];
}

std::string yearTimeAndOffset(const SYSTEMTIME& time) {
    return std::to_string(time.year) + ' ' + timeOfDay(time) + ' ' + localOffset("");
}

std::string isoDateAndTime(const SYSTEMTIME& time) {
    return fourDigitYear(time.year) + '-' + twoDigits(time.month) + '-' + twoDigits(time.day) + 'T' + timeOfDay(time);
}

} // namespace

void DateParser::formatRfc822(SYSTEMTIME& time, StringBuffer& out) {
    if (time.dayOfWeek >= kDayNames.size())
        time.dayOfWeek = 0;
    if (time.month < 1 || time.month > kMonthNames.size())
        time.month = 1;
    out.setString(dayName(time) + ", " + twoDigits(time.day) + ' ' + monthName(time) + ' ' + yearTimeAndOffset(time));
}

void DateParser::formatIso8601Utc(const SYSTEMTIME& time, StringBuffer& out) {
    out.setString(isoDateAndTime(time) + 'Z');
}

void DateParser::currentTimeRfc822(StringBuffer& out) {
    SYSTEMTIME now = Clock::localTime();
    formatRfc822(now, out);
}

void DateParser::currentTimeAsc(StringBuffer& out) {
    const SYSTEMTIME now = Clock::localTime();
    out.setString(dayName(now) + ' ' + monthName(now) + ' ' + twoDigits(now.day) + ' ' + yearTimeAndOffset(now));
}

void DateParser::currentTimeIso8601(StringBuffer& out) {
    out.setString(isoDateAndTime(Clock::localTime()) + localOffset(":"));
}

} // namespace Zandrel
