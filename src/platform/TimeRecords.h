#pragma once

#include <compare>
#include <cstdint>

namespace Zandrel {

/// A date and a time of day in the Gregorian calendar. The record does not say in which zone.
struct SYSTEMTIME {
    std::uint16_t year = 0;
    std::uint16_t month = 0;     ///< 1 to 12.
    std::uint16_t dayOfWeek = 0; ///< 0 is Sunday.
    std::uint16_t day = 0;       ///< 1 to 31.
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;

    bool operator==(const SYSTEMTIME&) const = default;
};

/// A moment, counted in ticks of 100 nanoseconds since 1601-01-01 UTC.
struct FILETIME {
    static constexpr std::uint64_t kTicksPerSecond = 10'000'000;
    static constexpr std::uint32_t kNanosecondsPerTick = 100;
    static constexpr std::int64_t kSecondsBefore1970 = 11'644'473'600;

    std::uint64_t ticks = 0;

    /// From the seconds since 1970-01-01 UTC. A moment out of range gives the nearest one within it.
    static constexpr FILETIME fromUnixTime(std::int64_t seconds, std::uint32_t nanoseconds = 0) {
        constexpr std::int64_t kLastSecond = std::int64_t{INT64_MAX / kTicksPerSecond} - kSecondsBefore1970;
        if (seconds < -kSecondsBefore1970)
            return {};
        if (seconds > kLastSecond)
            return {INT64_MAX};
        const auto sinceStart = static_cast<std::uint64_t>(seconds + kSecondsBefore1970);
        return {sinceStart * kTicksPerSecond + nanoseconds / kNanosecondsPerTick};
    }

    /// The whole seconds since 1970-01-01 UTC, rounded down; negative before then.
    constexpr std::int64_t unixSeconds() const {
        return static_cast<std::int64_t>(ticks / kTicksPerSecond) - kSecondsBefore1970;
    }

    /// What `unixSeconds` leaves over.
    constexpr std::uint32_t nanoseconds() const {
        return static_cast<std::uint32_t>(ticks % kTicksPerSecond) * kNanosecondsPerTick;
    }

    constexpr bool operator==(const FILETIME&) const = default;
    constexpr auto operator<=>(const FILETIME&) const = default; // NOLINT(modernize-use-nullptr): a false alarm on <=>
};

} // namespace Zandrel
