/*
 * Answers each question about time through a source that can be exchanged for the calling thread.
 * The static methods ask `currentSource()` anew on every call, so an exchange takes effect at
 * once. Local times are derived from UTC by the source's bias in minutes, and the records come
 * from the calendar functions.
 */
#include "platform/Clock.h"

#include "platform/Calendar.h"

#include <chrono>
#include <ctime>
#include <thread>
#include <utility>

namespace Zandrel::platform {
namespace {

class SystemSource final : public Clock::Source {
public:
    std::uint64_t tickCount() override {
        const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
        // The steady clock ignores changes to the wall clock, so differences between two counts
        // stay meaningful.
        return static_cast<std::uint64_t>(std::chrono::floor<std::chrono::milliseconds>(sinceStart).count());
    }

    FILETIME now() override {
        std::timespec time{};
        std::timespec_get(&time, TIME_UTC);
        return FILETIME::fromUnixTime(time.tv_sec, static_cast<std::uint32_t>(time.tv_nsec));
    }

    int zoneBiasAt(FILETIME utc) override {
        // localtime_r alone need not notice that the zone has changed.
        ::tzset();
        const std::time_t seconds = utc.unixSeconds();
        std::tm local{};
        if (!::localtime_r(&seconds, &local))
            return 0;
        // `tm_gmtoff` counts seconds east of UTC, and the bias runs the other way: 3600 becomes
        // -60, and -18000 becomes 300.
        return static_cast<int>(-local.tm_gmtoff / kSecondsPerMinute);
    }

    void sleep(std::uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

// One for each thread: a source supplied on one leaves the others, and threads started later, with
// the system.
thread_local Clock::Source* suppliedSource = nullptr;

Clock::Source& currentSource() {
    static SystemSource system;
    return suppliedSource ? *suppliedSource : system;
}

FILETIME addMinutes(FILETIME time, int minutes) {
    return FILETIME::fromUnixTime(time.unixSeconds() + minutes * kSecondsPerMinute, time.nanoseconds());
}

} // namespace

Clock::Source* Clock::exchangeSource(Source* source) {
    return std::exchange(suppliedSource, source);
}

std::uint64_t Clock::tickCount() {
    return currentSource().tickCount();
}

FILETIME Clock::now() {
    return currentSource().now();
}

SYSTEMTIME Clock::utcTime() {
    return toSystemTime(now());
}

SYSTEMTIME Clock::localTime() {
    return toSystemTime(toLocal(now()));
}

int Clock::zoneBias() {
    return currentSource().zoneBiasAt(now());
}

FILETIME Clock::toLocal(FILETIME utc) {
    return addMinutes(utc, -currentSource().zoneBiasAt(utc));
}

FILETIME Clock::toUtc(FILETIME local) {
    // The bias depends on the answer, so a first guess picks the side of a nearby change of the clocks.
    const FILETIME guess = addMinutes(local, currentSource().zoneBiasAt(local));
    // Where Paris goes to summer time at 01:00 UTC, local 01:30 read as UTC gets -120, so the
    // guess is 23:30 UTC. That lies before the change, where the bias is -60, and the answer is
    // 00:30 UTC.
    return addMinutes(local, currentSource().zoneBiasAt(guess));
}

void Clock::sleep(std::uint32_t milliseconds) {
    currentSource().sleep(milliseconds);
}

} // namespace Zandrel::platform
