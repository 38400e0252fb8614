/*
 * Carries texts, lists and dates between the managed side and the core. Functions that may run out
 * of memory do their work inside `guarded`, so no exception crosses the border. New texts belong
 * to the caller, who gives them back through deleteText, while boxed objects go back through
 * deleteOwned.
 */
#include "Glue.h"

#include "api/Boundary.h"

#include <chrono>

namespace Velmora::glue {
namespace {

namespace chrono = std::chrono;
using Zandrel::XString;

using List = std::vector<std::string>;
using Ticks = chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

constexpr chrono::sys_days kFirstDay = chrono::year(1) / chrono::January / 1;

XString* newText(std::string_view utf8) noexcept {
    return guarded([&] { return std::make_unique<XString>(XString::fromUtf8(utf8)).release(); });
}

} // namespace

// The pointer must be the `Owned*` that toManaged gave out, since the cast from void* adjusts
// nothing. The virtual destructor then destroys the object in the box.
void deleteOwned(void* owned) noexcept {
    delete static_cast<Owned*>(owned);
}

void deleteText(XString* text) noexcept {
    delete text;
}

void setText(XString* text, const char16_t* units, int length) noexcept {
    // Clearing comes first, so the old text is gone even if the new one cannot be set.
    text->clear();
    guarded([&] { text->setFromUnicode2({units, static_cast<std::size_t>(length)}); });
}

void* unitsOf(XString* text) noexcept {
    return guarded([&] { return const_cast<char16_t*>(text->getUnicode()); });
}

XString* textFromAnsi(const char* ansi) noexcept {
    return guarded([&] { return std::make_unique<XString>(XString::fromAnsi(ansi)).release(); });
}

int listSize(Owned* list) noexcept {
    return static_cast<int>(objectOf<List>(list).size());
}

// The index is the caller's duty: from 0 to listSize less one. The item is copied, so it outlives
// the list.
XString* listItem(Owned* list, int index) noexcept {
    return newText(objectOf<List>(list)[index]);
}

bool readText(const char16_t* units, std::string& out) noexcept {
    return guarded([&] {
        out = toText(XString::fromUnicode(units));
        return true;
    });
}

DateTime dateFromTicks(std::int64_t ticks) noexcept {
    // Drops what is finer than a millisecond, which is 10,000 ticks. So 864,012,345,678 ticks, a
    // day and 1.2345678 seconds, become 2 January of year 1, 00:00:01.234.
    const auto moment = kFirstDay + chrono::floor<chrono::milliseconds>(Ticks(ticks));
    const auto midnight = chrono::floor<chrono::days>(moment);
    const chrono::year_month_day day(midnight);
    const chrono::hh_mm_ss time(moment - midnight);
    return {.year = static_cast<int>(day.year()),
            .month = static_cast<int>(static_cast<unsigned>(day.month())),
            .day = static_cast<int>(static_cast<unsigned>(day.day())),
            .hour = static_cast<int>(time.hours().count()),
            .minute = static_cast<int>(time.minutes().count()),
            .second = static_cast<int>(time.seconds().count()),
            .millisecond = static_cast<int>(time.subseconds().count())};
}

std::int64_t toManaged(DateTime date) noexcept {
    const chrono::sys_days day = chrono::year(date.year) / date.month / date.day;
    const Ticks time = chrono::hours(date.hour) + chrono::minutes(date.minute) + chrono::seconds(date.second) +
                       chrono::milliseconds(date.millisecond);
    // The sum takes the finest unit, the tick, so its count needs no scaling. The date above gives
    // 864,012,340,000: the part below a millisecond does not come back.
    return (day - kFirstDay + time).count();
}

XString* toManaged(const std::string& text) noexcept {
    return newText(text);
}

} // namespace Velmora::glue
