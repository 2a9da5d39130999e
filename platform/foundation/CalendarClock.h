#pragma once

#include <functional>

namespace platform {

/// Seconds from 1970-01-01 to the platform's reference date, 2001-01-01 (both UTC).
inline constexpr double kSecondsFrom1970To2001 = 978307200;

/// The time of day and date, for what is stored or compared across runs (the run loop's clock is
/// monotonic and says nothing about the calendar). Tests replace its source to move time by hand.
class CalendarClock {
public:
    /// Now, in seconds since the reference date.
    static double secondsSince2001();
    /// Now, in seconds since 1970.
    static double secondsSince1970() { return secondsSince2001() + kSecondsFrom1970To2001; }

    /// Replaces where the time comes from (an empty function: the system's real time); returns the
    /// previous source. Safe from any thread.
    using Source = std::function<double()>;
    static Source setSource(Source secondsSince2001);
};

}  // namespace platform
