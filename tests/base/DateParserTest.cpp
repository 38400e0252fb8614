/*
 * Parses mail and ISO 8601 dates to UTC, formats them back and converts them to automation dates
 * and file times. Small helpers turn each parsed result into one line of text with its weekday, or
 * the word refused, so tables of strings can state the expectations. A fake clock fixes the
 * current time and the zone wherever local time matters. A larger run compares the parsers and the
 * automation conversions with dates produced by Python.
 */
#include "base/DateParser.h"

#include "base/StringBuffer.h"
#include "support/FakeClock.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace Zandrel {
namespace {

using Case = std::pair<const char*, const char*>;

constexpr std::int64_t kSundayMorning = 1'104'660'309; // 2005-01-02 10:05:09 UTC

/// "2005-01-02T10:05:09Z Sun"
std::string shown(const SYSTEMTIME& time) {
    // The old text shows that the formatter replaces the content of its output instead of adding
    // to it.
    StringBuffer text("stale");
    DateParser::formatIso8601Utc(time, text);
    return text.detachBuffer() + ' ' + DateParser::kDayNames.at(time.dayOfWeek);
}

std::string fromRfc822(const char* text) {
    SYSTEMTIME time;
    return DateParser::parseRfc822Date(text, time) ? shown(time) : "refused";
}

std::string fromIso8601(const char* text) {
    SYSTEMTIME time;
    return DateParser::parseIso8601Date(StringBuffer(text), time) ? shown(time) : "refused";
}

std::string fromVariant(double date) {
    SYSTEMTIME time;
    DateParser::variantToSystemTime(date, time);
    return shown(time);
}

// Takes the writer as a function pointer so the three current-time formats share the same check
// for leftover text.
std::string stamp(void (*write)(StringBuffer&)) {
    StringBuffer text("stale");
    write(text);
    return text.detachBuffer();
}

TEST(DateParser, ReadsRfc822DatesAsUtc) {
    // Offsets are subtracted: 23:30 at -0500 is 04:30 the next day. Year 99 means 1999, 05 means
    // 2005 and 105 means 1900 + 105. An unknown zone such as EST5EDT counts as UTC. A weekday in
    // the text is kept, so Fri stands for 2 May 2005 although that was a Monday; without one it is
    // computed. Hour 24 is midnight of the next day, and a leap second keeps its 60 through the
    // shift.
    const Case cases[] = {
        {"Sun, 02 Jan 2005 10:05:09 GMT", "2005-01-02T10:05:09Z Sun"},
        {"Sun, 02 Jan 2005 23:30:00 -0500", "2005-01-03T04:30:00Z Mon"},
        {"2 Jan 05 01:00 +0200", "2005-01-01T23:00:00Z Sat"},
        {" \tTUESDAY , 10 JUNE 2003 04:00:00 PDT\r\n", "2003-06-10T11:00:00Z Tue"},
        {"10 Jun 2003 04:00:00 EST5EDT", "2003-06-10T04:00:00Z Tue"},
        {"10 Jun 2003 04:00:00.5 +05:30", "2003-06-09T22:30:00Z Mon"},
        {"10 Jun 2003 04:00 -3", "2003-06-10T07:00:00Z Tue"},
        {"10 Jun 2003 04:00 N", "2003-06-10T03:00:00Z Tue"},
        {"02 Mai 2005 10:00:00", "2005-05-02T10:00:00Z Mon"},
        {"Fri, 02 May 2005 10:00:00", "2005-05-02T10:00:00Z Fri"},
        {"31 Dec 99 24:00:00", "2000-01-01T00:00:00Z Sat"},
        {"1 Jan 105 00:00", "2005-01-01T00:00:00Z Sat"},
        {"Mon, 01 Jan 1601 00:00:00 GMT", "1601-01-01T00:00:00Z Mon"},
        {"01 Jan 2017 00:59:60 +0100", "2016-12-31T23:59:60Z Sat"},
        {"30 Dec 9999 23:00:00 -2359", "9999-12-31T22:59:00Z Fri"},
        {"2005-01-02T10:00:00-05:00", "2005-01-02T15:00:00Z Sun"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(fromRfc822(text), expected) << text;
}

TEST(DateParser, ReadsIso8601DatesAsUtc) {
    // Separators may be missing, fractions of a second are dropped, and the offset can be whole
    // hours. Shifting can cross a leap day: 00:10 on 1 March 2004 at +0530 is 18:40 on 29
    // February.
    const Case cases[] = {
        {"2005-01-02T10:00:00Z", "2005-01-02T10:00:00Z Sun"},
        {"20050102T10:00:00", "2005-01-02T10:00:00Z Sun"},
        {"\n  2004-03-01T00:10:00.999+0530\n", "2004-02-29T18:40:00Z Sun"},
        {"2005-12-31T20:00:00-08", "2006-01-01T04:00:00Z Sun"},
        {"2005-01-02T24:00:00-23:59", "2005-01-03T23:59:00Z Mon"},
        {"1990-12-31T15:59:60-08:00", "1990-12-31T23:59:60Z Mon"},
        {"9999-12-31T23:59:59Z", "9999-12-31T23:59:59Z Fri"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(fromIso8601(text), expected) << text;
}

TEST(DateParser, RefusesWhatIsMalformedOrDoesNotExist) {
    EXPECT_EQ(fromRfc822(nullptr), "refused");
    // Day 65538 is 2 modulo 65536, so it would look valid if it were narrowed to 16 bits before
    // the range check. Hour 24 is accepted only with zero minutes and seconds.
    for (const char* text :
         {"", "Sun,", "Jan 2 2005 10:00", "2 Foo 2005 10:00", "2 Jan 2005", "2 Jan 2005 10", "99 Jan 2005 10:00",
          "29 Feb 1900 10:00", "65538 Jan 2005 10:00", "2 Jan 99999999999999 10:00", "2 Jan 2005 24:01",
          "2 Jan 2005 10:60", "2 Jan 2005 10:00:61", "2 Jan 2005 10:00:-1", "2 Jan 2005 -1:00",
          "2 Jan 2005 10:00 +2400", "2 Jan 2005 10:00 -x"})
        EXPECT_EQ(fromRfc822(text), "refused") << text;
    // Month 257 is 1 modulo 256, the same trap for a byte. The last entry is a valid local time
    // whose UTC value would fall in the year 10000.
    for (const char* text : {"", "2005-01T10:00:00", "2005-01-02T10:00", "2005-13-02T10:00:00", "2005-257-02T10:00:00",
                             "2005-04-31T10:00:00", "00000000T00:00:00", "2005-01-02T24:00:01", "2005-01-02T10:00:00+",
                             "2005-01-02T10:00:00-24:00", "9999-12-31T23:00:00-01:00"})
        EXPECT_EQ(fromIso8601(text), "refused") << text;
}

TEST(DateParser, StoresAnIsoDateWithoutATimeButGivesFalse) {
    SYSTEMTIME time;
    // A false result does not mean the output is unchanged: the date is stored with midnight as
    // its time.
    EXPECT_FALSE(DateParser::parseIso8601Date("2005-01-03", time));
    EXPECT_EQ(shown(time), "2005-01-03T00:00:00Z Mon");
}

TEST(DateParser, AgreesWithPythonAcrossTheCenturies) {
    // The seed gives the same 500 instants on each run, from 1900 on, with offsets just short of a
    // day either way. Each line holds the mail form, the ISO form, the automation date and the
    // expected text, split by bars.
    std::istringstream lines(test::outputOf(test::python(R"(
import datetime as d, email.utils, random
random.seed(1)
for _ in range(500):
    utc = d.datetime(1900, 1, 2, tzinfo=d.timezone.utc) + d.timedelta(seconds=random.randrange(250_000_000_000))
    local = utc.astimezone(d.timezone(d.timedelta(minutes=random.randint(-1439, 1439))))
    days = (utc.replace(tzinfo=None) - d.datetime(1899, 12, 30)) / d.timedelta(days=1)
    print(email.utils.format_datetime(local), local.isoformat(), days, utc.strftime('%Y-%m-%dT%H:%M:%SZ %a'), sep='|')
)")));
    int count = 0;
    for (std::string rfc822, iso, days, expected; std::getline(lines, rfc822, '|'); ++count) {
        // The calls run from the inside out, because getline returns its stream. The last one
        // reads to the end of the line, which sets up the next row.
        std::getline(std::getline(std::getline(lines, iso, '|'), days, '|'), expected);
        ASSERT_EQ(fromRfc822(rfc822.c_str()), expected) << rfc822;
        ASSERT_EQ(fromVariant(std::stod(days)), expected) << days;
        SYSTEMTIME time;
        ASSERT_TRUE(DateParser::parseIso8601Date(iso, time));
        ASSERT_EQ(shown(time), expected) << iso;
        ASSERT_DOUBLE_EQ(DateParser::systemTimeToVariant(time), std::stod(days)) << iso;
    }
    // Without this count, a script that printed nothing would let the test pass.
    EXPECT_EQ(count, 500);
}

TEST(DateParser, AppendsTheLocalOffsetWithoutConverting) {
    // The bias is in minutes and is what must be added to local time to get UTC, so its sign is
    // the reverse of the printed offset. A bias of 30 keeps its minus although the hour is 00.
    const std::pair<int, std::string> zones[] = {{0, "+0000"}, {-60, "+0100"}, {210, "-0330"}, {30, "-0030"}};
    for (const auto& [bias, offset] : zones) {
        const test::FakeClock clock(kSundayMorning, bias);
        // Month 13 and weekday 7 are out of range on purpose; they come out as January and Sunday.
        // The month is also corrected in the caller's structure, so the argument is not read-only.
        SYSTEMTIME time = {.year = 2005, .month = 13, .dayOfWeek = 7, .day = 2, .hour = 10, .minute = 5, .second = 9};
        StringBuffer text("stale");
        DateParser::formatRfc822(time, text);
        EXPECT_EQ(text.view(), "Sun, 02 Jan 2005 10:05:09 " + offset);
        EXPECT_EQ(time.month, 1);
    }
}

TEST(DateParser, WritesAnIsoYearWithFourDigits) {
    StringBuffer text;
    DateParser::formatIso8601Utc({.year = 1, .month = 1, .dayOfWeek = 1, .day = 1}, text);
    EXPECT_EQ(text.view(), "0001-01-01T00:00:00Z");
    EXPECT_EQ(fromIso8601(text.getString()), "0001-01-01T00:00:00Z Mon");
}

TEST(DateParser, StampsTheLocalTime) {
    // A bias of 690 minutes takes 10:05:09 back to 22:35:09 on the previous day, so the weekday
    // and date must change along with the hour.
    const test::FakeClock clock(kSundayMorning, 11 * 60 + 30);
    EXPECT_EQ(stamp(DateParser::currentTimeRfc822), "Sat, 01 Jan 2005 22:35:09 -1130");
    EXPECT_EQ(stamp(DateParser::currentTimeAsc), "Sat Jan 01 2005 22:35:09 -1130");
    EXPECT_EQ(stamp(DateParser::currentTimeIso8601), "2005-01-01T22:35:09-11:30");
}

TEST(DateParser, ReadsAutomationDatesAtTheirEdges) {
    const test::FakeClock clock(kSundayMorning, -60);
    const char* now = "2005-01-02T10:05:09Z Sun";
    // Before 30 December 1899 the fraction still counts forward: -1.25 is one day back, then
    // 06:00. Rounding to the second may carry into the next day, except at the end of 9999, where
    // it stops at 23:59:59. Values outside the range and NaN give the current time in UTC; the
    // local hour would be 11.
    const std::pair<double, const char*> cases[] = {
        {-1.25, "1899-12-29T06:00:00Z Fri"},
        {-1.9999999, "1899-12-30T00:00:00Z Sat"},
        {-657434, "0100-01-01T00:00:00Z Fri"},
        {2958465.75, "9999-12-31T18:00:00Z Fri"},
        {2958465.9999999, "9999-12-31T23:59:59Z Fri"},
        {2958466, now},
        {-657435, now},
        {std::nan(""), now},
    };
    for (const auto& [date, expected] : cases)
        EXPECT_EQ(fromVariant(date), expected) << date;
}

TEST(DateParser, MakesAutomationDatesOnlyOfRealDates) {
    double date = 0;
    EXPECT_TRUE(DateParser::fieldsToVariant(1899, 12, 29, 6, 0, 0, date));
    EXPECT_FALSE(DateParser::fieldsToVariant(1900, 2, 29, 0, 0, 0, date));
    EXPECT_FALSE(DateParser::fieldsToVariant(10000, 1, 1, 0, 0, 0, date));
    EXPECT_FALSE(DateParser::fieldsToVariant(2000, 1, 1, 0, 0, 60, date));
    // The refused calls above must leave the first result in place.
    EXPECT_EQ(date, -1.25);

    // An impossible month gives 0, which is also the value of 30 December 1899 at midnight, so 0
    // alone does not prove failure.
    EXPECT_EQ(DateParser::systemTimeToVariant({.year = 2005, .month = 13, .day = 1}), 0);
    // Automation dates have no second 60, so the leap second becomes 59 instead of rolling into
    // 2017.
    const SYSTEMTIME leapSecond = {.year = 2016, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 60};
    EXPECT_EQ(fromVariant(DateParser::systemTimeToVariant(leapSecond)), "2016-12-31T23:59:59Z Sat");
}

TEST(DateParser, KnowsLeapYearsAndWeekdays) {
    // The running sum grows only after the comparison, so it counts leap years strictly before the
    // year tested, with year 0 among them. That gives 97 for year 400.
    for (int year = 0, leapDays = 0; year <= 2400; leapDays += DateParser::isLeapYear(year++) ? 1 : 0)
        ASSERT_EQ(DateParser::leapDaysBefore(year), leapDays) << year;
    EXPECT_EQ(DateParser::leapDaysBefore(400), 97);
    EXPECT_EQ(DateParser::dayOfWeek(2000, 2, 29), 2);
    EXPECT_EQ(DateParser::dayOfWeek(2000, 13, 1), -1);
}

TEST(DateParser, ConvertsFileTimesBefore1970AndAfter2038) {
    // Ticks are 100 ns, so 799 ns is stored as 7 ticks and read back as 700. For -1 the fraction
    // still counts upwards from the whole second, and 5,000,000,000 needs more than 32 bits.
    const std::pair<std::int64_t, std::uint64_t> cases[] = {
        {0, 116'444'736'000'000'007}, {-1, 116'444'735'990'000'007}, {5'000'000'000, 166'444'736'000'000'007}};
    for (const auto& [seconds, ticks] : cases) {
        FILETIME time;
        DateParser::timeToFileTime(seconds, 799, time);
        EXPECT_EQ(time.ticks, ticks);
        std::uint32_t nanoseconds = 0;
        EXPECT_EQ(DateParser::fileTimeToTime(time, &nanoseconds), seconds);
        EXPECT_EQ(nanoseconds, 700U);
    }
}

} // namespace
} // namespace Zandrel
