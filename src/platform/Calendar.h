#pragma once

#include "platform/TimeRecords.h"

#include <cstdint>
#include <optional>

/// Gregorian calendar arithmetic. No zone is applied, and a record's day of the week is never read.
namespace Zandrel::platform {

constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerDay = 24 * kMinutesPerHour;
constexpr int kSecondsPerDay = kMinutesPerDay * kSecondsPerMinute;

/// The days since 1970-01-01. Nothing when there is no such date in the years 0 to 32767.
std::optional<std::int64_t> toUnixDays(int year, int month, int day);

/// The seconds since 1970-01-01. Nothing when there is no such date or time; a leap second counts as second 59.
std::optional<std::int64_t> toUnixSeconds(const SYSTEMTIME& time);

/// The record of a moment, which is first brought within the years 0 to 32767.
SYSTEMTIME fromUnixSeconds(std::int64_t seconds);

/// Nothing when there is no such date or time, or it lies before 1601.
std::optional<FILETIME> toFileTime(const SYSTEMTIME& time);

SYSTEMTIME toSystemTime(FILETIME time);

} // namespace Zandrel::platform
