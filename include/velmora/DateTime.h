#pragma once

namespace Velmora {

/// A date in the Gregorian calendar and a time of day. The member that takes or gives one says in which zone.
struct DateTime {
    int year = 1;        ///< 1 to 9999
    int month = 1;       ///< 1 to 12
    int day = 1;         ///< 1 to 31
    int hour = 0;        ///< 0 to 23
    int minute = 0;      ///< 0 to 59
    int second = 0;      ///< 0 to 59
    int millisecond = 0; ///< 0 to 999; never written to a document

#ifndef SWIG
    friend bool operator==(const DateTime&, const DateTime&) = default;
#endif
};

} // namespace Velmora
