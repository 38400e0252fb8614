// Whatever either date parser accepts is a real moment, and reads back the same from both written forms.

#include "Require.h"
#include "base/DateParser.h"
#include "base/StringBuffer.h"
#include "platform/Calendar.h"
#include "support/FakeClock.h"

#include <cstring>

using namespace Zandrel;

namespace {

void checkAccepted(SYSTEMTIME time) {
    require(platform::toUnixSeconds(time).has_value());
    StringBuffer text;
    SYSTEMTIME again;

    // A shorter year would be read as an abbreviation.
    if (time.year >= 1000) {
        DateParser::formatRfc822(time, text);
        require(DateParser::parseRfc822Date(text.getString(), again) && again == time);
    }

    DateParser::formatIso8601Utc(time, text);
    require(DateParser::parseIso8601Date(text, again));
    again.dayOfWeek = time.dayOfWeek;
    require(again == time);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const test::FakeClock utc;
    const StringBuffer text(asText({data, size}));
    SYSTEMTIME time;
    if (DateParser::parseRfc822Date(text.getString(), time))
        checkAccepted(time);
    if (DateParser::parseIso8601Date(text, time))
        checkAccepted(time);

    if (double date = 0; size >= sizeof date) {
        std::memcpy(&date, data, sizeof date);
        DateParser::variantToSystemTime(date, time);
        checkAccepted(time);
    }
    return 0;
}
