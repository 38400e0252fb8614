#include "api/Boundary.h"

#include "base/DateParser.h"
#include "foundation/ClsStringArray.h"
#include "platform/Calendar.h"

#include <algorithm>
#include <utility>

namespace Velmora {

using namespace Zandrel;

std::optional<std::vector<std::string>> toList(std::unique_ptr<ClsStringArray> list) {
    if (!list)
        return std::nullopt;
    std::vector<std::string> texts;
    XString text;
    for (int index = 0; list->GetStringX(index, text); ++index)
        texts.push_back(toText(text));
    return texts;
}

std::optional<SYSTEMTIME> toSystemTime(const DateTime& date) {
    const auto fields = {date.year, date.month, date.day, date.hour, date.minute, date.second};
    if (date.year < 1 || date.year > DateParser::kLastYear ||
        !std::ranges::all_of(fields, [](int field) { return std::in_range<std::uint16_t>(field); }))
        return std::nullopt;
    const auto narrow = [](int field) { return static_cast<std::uint16_t>(field); };
    const SYSTEMTIME time{.year = narrow(date.year),
                          .month = narrow(date.month),
                          .dayOfWeek = narrow(DateParser::dayOfWeek(date.year, date.month, date.day)),
                          .day = narrow(date.day),
                          .hour = narrow(date.hour),
                          .minute = narrow(date.minute),
                          .second = narrow(date.second)};
    return platform::toUnixSeconds(time) ? std::optional(time) : std::nullopt;
}

std::optional<DateTime> toDate(const SYSTEMTIME& time) {
    if (time.year == 0)
        return std::nullopt;
    return DateTime{time.year, time.month, time.day, time.hour, time.minute, time.second, time.milliseconds};
}

} // namespace Velmora
