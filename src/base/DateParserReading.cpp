#include "base/Ascii.h"
#include "base/DateParser.h"
#include "base/StringBuffer.h"
#include "platform/Calendar.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>

namespace Zandrel {
namespace {

using platform::kMinutesPerDay;
using platform::kMinutesPerHour;

constexpr std::size_t kLongestRfc822Date = 199;
constexpr std::size_t kAnyWidth = std::string_view::npos;

/// Met in feeds whose dates were written under another language.
constexpr std::array<const char*, 12> kForeignMonthNames = {"ian", "fev", "mar", "apr", "mai", "jun",
                                                            "jul", "aug", "set", "okt", "nov", "dez"};

struct Zone {
    std::string_view name;
    int hoursAheadOfUtc;
};

/// Every other name, "UT", "GMT" and "Z" among them, is UTC.
constexpr Zone kZones[] = {
    {"est", -5}, {"edt", -4}, {"cst", -6}, {"cdt", -5}, {"mst", -7}, {"mdt", -6},
    {"pst", -8}, {"pdt", -7}, {"a", -1},   {"m", -12},  {"n", 1},    {"y", 12},
};

/// What a text says, before any of it is checked.
struct Fields {
    std::optional<int> dayOfWeek;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int minutesAheadOfUtc = 0;
};

/// Takes numbers and words off the front of a text, passing over the white space before them.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_rest(text) {}

    std::string_view rest() const { return m_rest; }

    void skipAnyOf(std::string_view set) { m_rest = ascii::trimLeft(m_rest, set); }

    bool skip(char c) {
        if (!m_rest.starts_with(c))
            return false;
        m_rest.remove_prefix(1);
        return true;
    }

    /// Empty at the end of the text.
    std::string_view word() {
        skipAnyOf(ascii::kWhitespace);
        const std::string_view found = m_rest.substr(0, m_rest.find_first_of(ascii::kWhitespace));
        m_rest.remove_prefix(found.size());
        return found;
    }

    /// No field of a date is negative or huge, so a minus sign is refused and a huge value is capped.
    bool number(int& value, std::size_t maxDigits = kAnyWidth) {
        constexpr int kCap = 1'000'000;
        skipAnyOf(ascii::kWhitespace);
        skip('+');
        std::size_t digits = 0;
        for (value = 0; digits < std::min(maxDigits, m_rest.size()) && ascii::isDigit(m_rest[digits]); ++digits)
            value = std::min(value * 10 + (m_rest[digits] - '0'), kCap);
        m_rest.remove_prefix(digits);
        return digits > 0;
    }

    /// A number behind any run of `separators`.
    bool numberAfter(std::string_view separators, int& value) {
        skipAnyOf(separators);
        return number(value);
    }

private:
    std::string_view m_rest;
};

/// The index of the name with which `word` starts.
std::optional<int> findName(std::span<const char* const> names, std::string_view word) {
    const auto found =
        std::find_if(names.begin(), names.end(), [&](const char* name) { return ascii::startsWithNoCase(word, name); });
    return found == names.end() ? std::nullopt : std::optional(static_cast<int>(found - names.begin()));
}

/// Reads "0130", "01:30" or "01", each with or without a minus sign.
bool readOffset(std::string_view text, Fields& fields) {
    Scanner in(text);
    const int sign = in.skip('-') ? -1 : 1;
    int hours = 0;
    int minutes = 0;
    if (!in.number(hours, 2))
        return false;
    in.skip(':');
    in.number(minutes, 2);
    fields.minutesAheadOfUtc = sign * (hours * kMinutesPerHour + minutes);
    return true;
}

// RFC 822

bool looksLikeIso8601(std::string_view text) {
    return text.size() > 10 && text[4] == '-' && text[7] == '-' && text[10] == 'T';
}

void readDayName(Scanner& in, Fields& fields) {
    in.skipAnyOf(ascii::kBlanks);
    fields.dayOfWeek = findName(DateParser::kDayNames, in.rest());
    if (!fields.dayOfWeek)
        return;
    in.word();
    in.skipAnyOf(ascii::kBlanks);
    in.skip(',');
}

/// Two and three digits are read as RFC 2822 says.
int fullYear(int year) {
    if (year < 50)
        return year + 2000;
    return year < 1000 ? year + 1900 : year;
}

bool readRfc822Day(Scanner& in, Fields& fields) {
    if (!in.number(fields.day))
        return false;
    const std::string_view monthName = in.word();
    auto month = findName(DateParser::kMonthNames, monthName);
    if (!month)
        month = findName(kForeignMonthNames, monthName);
    if (!month || !Scanner(in.word()).number(fields.year))
        return false;
    fields.month = *month + 1;
    fields.year = fullYear(fields.year);
    return true;
}

bool readRfc822Time(std::string_view word, Fields& fields) {
    Scanner in(word);
    if (!in.number(fields.hour) || !in.skip(':') || !in.number(fields.minute))
        return false;
    // Seconds that are missing count as 0, but negative ones are no time.
    return !in.skip(':') || in.number(fields.second) || !in.skip('-');
}

bool readRfc822Zone(Scanner& in, Fields& fields) {
    in.skipAnyOf(ascii::kBlanks);
    in.skip('+');
    const std::string_view word = in.word();
    if (!word.empty() && (word.front() == '-' || ascii::isDigit(word.front())))
        return readOffset(word, fields);
    for (const Zone& zone : kZones) {
        if (ascii::equalsNoCase(word, zone.name))
            fields.minutesAheadOfUtc = zone.hoursAheadOfUtc * kMinutesPerHour;
    }
    return true;
}

// ISO 8601

bool readIsoDay(std::string_view text, Fields& fields) {
    constexpr std::string_view kSeparators = "- \t\r\n";
    Scanner dashed(text);
    if (!dashed.numberAfter(kSeparators, fields.year))
        return false;
    if (dashed.numberAfter(kSeparators, fields.month))
        return dashed.numberAfter(kSeparators, fields.day);
    Scanner compact(text);
    return compact.number(fields.year, 4) && compact.number(fields.month, 2) && compact.number(fields.day, 2);
}

bool readIsoTime(std::string_view text, Fields& fields) {
    constexpr std::string_view kSeparators = ": \t\r\n";
    Scanner in(text.substr(0, text.find_first_of("+-")));
    return in.numberAfter(kSeparators, fields.hour) && in.numberAfter(kSeparators, fields.minute) &&
           in.numberAfter(kSeparators, fields.second);
}

bool readIsoZone(std::string_view time, Fields& fields) {
    if (const auto plus = time.find('+'); plus != std::string_view::npos)
        return readOffset(time.substr(plus + 1), fields);
    const auto minus = time.find('-');
    return minus == std::string_view::npos || readOffset(time.substr(minus), fields);
}

// Checking and storing

/// Stores the date, moved on by `extraDays`, and leaves the time of day alone.
bool storeDay(const Fields& fields, int extraDays, SYSTEMTIME& out) {
    const auto days = platform::toUnixDays(fields.year, fields.month, fields.day);
    if (!days)
        return false;
    const SYSTEMTIME date = platform::fromUnixSeconds((*days + extraDays) * platform::kSecondsPerDay);
    if (date.year < 1 || date.year > DateParser::kLastYear)
        return false;
    out.year = date.year;
    out.month = date.month;
    out.day = date.day;
    out.dayOfWeek = fields.dayOfWeek && extraDays == 0 ? static_cast<std::uint16_t>(*fields.dayOfWeek) : date.dayOfWeek;
    out.milliseconds = 0;
    return true;
}

bool isValidTime(const Fields& fields) {
    if (fields.hour == 24)
        return fields.minute == 0 && fields.second == 0;
    return fields.hour < 24 && fields.minute < 60 && fields.second <= 60;
}

/// Works in whole minutes, so that a leap second survives.
bool storeAsUtc(const Fields& fields, SYSTEMTIME& out) {
    if (!isValidTime(fields) || std::abs(fields.minutesAheadOfUtc) >= kMinutesPerDay)
        return false;
    const int sinceYesterday =
        kMinutesPerDay + fields.hour * kMinutesPerHour + fields.minute - fields.minutesAheadOfUtc;
    if (!storeDay(fields, sinceYesterday / kMinutesPerDay - 1, out))
        return false;
    out.hour = static_cast<std::uint16_t>(sinceYesterday % kMinutesPerDay / kMinutesPerHour);
    out.minute = static_cast<std::uint16_t>(sinceYesterday % kMinutesPerHour);
    out.second = static_cast<std::uint16_t>(fields.second);
    return true;
}

} // namespace

bool DateParser::parseRfc822Date(const char* text, SYSTEMTIME& out) {
    const std::string_view whole = viewOf(text);
    if (looksLikeIso8601(whole))
        return parseIso8601Date(whole, out);
    Scanner in(whole.substr(0, kLongestRfc822Date));
    Fields fields;
    readDayName(in, fields);
    return readRfc822Day(in, fields) && readRfc822Time(in.word(), fields) && readRfc822Zone(in, fields) &&
           storeAsUtc(fields, out);
}

bool DateParser::parseIso8601Date(std::string_view text, SYSTEMTIME& out) {
    const std::size_t separator = text.find('T');
    Fields fields;
    if (!readIsoDay(text.substr(0, separator), fields) || !storeDay(fields, 0, out) ||
        separator == std::string_view::npos)
        return false;
    const std::string_view time = text.substr(separator + 1);
    return readIsoTime(time, fields) && readIsoZone(time, fields) && storeAsUtc(fields, out);
}

bool DateParser::parseIso8601Date(const StringBuffer& text, SYSTEMTIME& out) {
    return parseIso8601Date(text.text(), out);
}

} // namespace Zandrel
