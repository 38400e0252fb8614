#pragma once

#include "platform/TimeRecords.h"

#include <cstdint>

namespace Zandrel::platform {

/// The time, the local zone, and waiting.
class Clock {
public:
    /// What stands behind the clock: the system, unless a test supplies its own.
    class Source {
    public:
        virtual ~Source() = default;
        virtual std::uint64_t tickCount() = 0;
        virtual FILETIME now() = 0;
        virtual int zoneBiasAt(FILETIME utc) = 0;
        virtual void sleep(std::uint32_t milliseconds) = 0;
    };

    /// Makes the calling thread use `source`, which is borrowed; null means the system. Gives the previous one.
    static Source* exchangeSource(Source* source);

    /// The milliseconds since the system started. Never goes back.
    static std::uint64_t tickCount();

    static FILETIME now();
    static SYSTEMTIME utcTime();
    static SYSTEMTIME localTime();

    /// The minutes to add to the present local time to get UTC, daylight saving included: -60 in a Paris winter.
    static int zoneBias();

    /// The conversions use the bias that was in force at that moment.
    static FILETIME toLocal(FILETIME utc);
    static FILETIME toUtc(FILETIME local);

    static void sleep(std::uint32_t milliseconds);
};

} // namespace Zandrel::platform
