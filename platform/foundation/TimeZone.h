#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A date and time of day on the Gregorian calendar.
struct CalendarDate {
    int year = 1970;
    int month = 1;  ///< 1-12
    int day = 1;    ///< 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const CalendarDate&) const = default;
};

/// A time zone of the system's zone data (the compiled files under /usr/share/zoneinfo, or $TZDIR):
/// its offsets from UTC with their changes, daylight saving included. Times past the file's last
/// change keep the last offset (the system's files list changes well into the future).
class TimeZone {
public:
    /// A zone with one offset for all time.
    static TimeZone fixed(int secondsFromGMT);
    /// The system's zone of that name ("America/Los_Angeles"); nullopt, with the reason in `error`
    /// when given, when there is no such file or it cannot be read.
    [[nodiscard]] static std::optional<TimeZone> named(const std::string& name, std::string* error = nullptr);
    /// A zone from the bytes of a compiled zone file (versions 1 to 4); nullopt for anything else.
    [[nodiscard]] static std::optional<TimeZone> fromData(std::string_view bytes,
                                                          std::string* error = nullptr);

    /// The offset from UTC, in seconds, at a time given in seconds since 1970.
    int secondsFromGMT(double secondsSince1970) const;
    /// The local date and time at a time given in seconds since 1970.
    CalendarDate dateAt(double secondsSince1970) const;

private:
    TimeZone() = default;

    /// Seconds since 1970 at which the offset changes, ascending, with the offset from then on.
    std::vector<std::int64_t> transitions_;
    std::vector<std::int32_t> offsets_;
    /// The offset before the first change.
    std::int32_t initialOffset_ = 0;
};

}  // namespace platform
