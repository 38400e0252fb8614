/*
 * Formats the UTC time of day, such as 9:05:07.042, and passes it to the virtual `logData`, so the
 * derived log decides what becomes of it.
 */
#include "base/LogBase.h"

#include "platform/Clock.h"

#include <array>
#include <cstdio>
#include <string>

namespace Zandrel {

bool LogBase::logTimestamp(int n) {
    const SYSTEMTIME now = platform::Clock::utcTime();
    std::array<char, 32> time{};
    std::snprintf(time.data(), time.size(), "%d:%02d:%02d.%03d", now.hour, now.minute, now.second, now.milliseconds);
    return logData(("Timestamp-" + std::to_string(n)).c_str(), time.data());
}

} // namespace Zandrel
