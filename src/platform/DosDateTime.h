#pragma once

#include "platform/TimeRecords.h"

#include <cstdint>

namespace Zandrel::platform {

/// A date and a time of day as archives store them: local time from 1980 to 2107, in steps of two seconds.
struct DosDateTime {
    std::uint16_t date = 0; ///< (year - 1980) * 512 + month * 32 + day
    std::uint16_t time = 0; ///< hour * 2048 + minute * 32 + second / 2

    /// A moment out of range gives the nearest one within it.
    static DosDateTime fromUtc(FILETIME utc);
    static DosDateTime fromLocal(SYSTEMTIME local);

    /// Fields that are out of range, as they are in a stamp of all zeros, count as the nearest that are not.
    FILETIME toUtc() const;

    bool operator==(const DosDateTime&) const = default;
};

} // namespace Zandrel::platform
