#pragma once

#include "platform/TimeRecords.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Zandrel {

class StringBuffer;

/// Dates as text, as calendar records, as automation dates and as file times.
/// An automation date counts days from 1899-12-30; the size of its fraction is the time of day.
class DateParser {
public:
    static constexpr int kLastYear = 9999;

    /// As RFC 822 spells them. The days start with Sunday.
    static constexpr std::array<const char*, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

    /// Reads "[Sun,] 2 Jan 2005 10:05[:09] [zone]", or an ISO 8601 date with dashes, and gives it in UTC.
    /// A zone name that is not known counts as UTC. False unless the date exists in the years 1 to 9999, the time is
    /// valid (second 60 and 24:00:00 are) and the offset is under 24 hours; `out` may then be partly filled.
    [[nodiscard]] static bool parseRfc822Date(const char* text, SYSTEMTIME& out);

    /// Reads "2005-01-02T10:05:09[.123][zone]", or the same with "20050102", and gives it in UTC.
    /// The fraction is dropped. Fails as `parseRfc822Date` does; a date alone is stored, but gives false.
    [[nodiscard]] static bool parseIso8601Date(std::string_view text, SYSTEMTIME& out);
    [[nodiscard]] static bool parseIso8601Date(const StringBuffer& text, SYSTEMTIME& out);

    /// Sets `out` to the fields as they stand and the local zone's present offset: "Sun, 02 Jan 2005 10:05:09 +0100".
    /// An impossible month or day of the week is changed, in `time` too, to January or Sunday.
    static void formatRfc822(SYSTEMTIME& time, StringBuffer& out);

    /// Sets `out` to the fields as they stand: "2005-01-02T10:05:09Z". The year has at least four digits.
    static void formatIso8601Utc(const SYSTEMTIME& time, StringBuffer& out);

    /// These set `out` to the local time with its offset.
    static void currentTimeRfc822(StringBuffer& out);  ///< "Sun, 02 Jan 2005 10:05:09 +0100"
    static void currentTimeAsc(StringBuffer& out);     ///< "Sun Jan 02 2005 10:05:09 +0100"
    static void currentTimeIso8601(StringBuffer& out); ///< "2005-01-02T10:05:09+01:00"

    /// 0 for a record that is no date. Milliseconds are dropped, and a leap second counts as second 59.
    static double systemTimeToVariant(const SYSTEMTIME& time);

    /// Rounds to the second. A value outside the years 100 to 9999 gives the current UTC time.
    static void variantToSystemTime(double date, SYSTEMTIME& out);

    /// False, with `out` unchanged, unless the fields are a date up to the year 9999 and a time up to 23:59:59.
    [[nodiscard]] static bool fieldsToVariant(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                                              std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                                              double& out);

    /// 0 for Sunday to 6 for Saturday; -1 when there is no such date.
    static int dayOfWeek(int year, int month, int day);

    static bool isLeapYear(int year);

    /// The leap days from the start of the year 0, which has one, to the start of `year`.
    static int leapDaysBefore(int year);

    /// `seconds` counts from 1970-01-01 UTC.
    static void timeToFileTime(std::int64_t seconds, std::uint32_t nanoseconds, FILETIME& out);
    static std::int64_t fileTimeToTime(const FILETIME& time, std::uint32_t* nanoseconds = nullptr);
};

} // namespace Zandrel
