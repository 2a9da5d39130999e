/*
 * Gives calendar time from an installed source when one is set, else from the system clock shifted
 * to the 2001 reference date; the source is swapped under a mutex.
 */
#include "platform/foundation/CalendarClock.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace platform {

namespace {
std::mutex sourceMutex;
CalendarClock::Source installedSource;
}  // namespace

double CalendarClock::secondsSince2001() {
    Source source;
    {
        std::lock_guard lock(sourceMutex);
        // Copied under the lock and called after it is released, so a source that itself calls
        // setSource cannot deadlock.
        source = installedSource;
    }
    if (source) return source();
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count() - kSecondsFrom1970To2001;
}

CalendarClock::Source CalendarClock::setSource(Source secondsSince2001) {
    std::lock_guard lock(sourceMutex);
    return std::exchange(installedSource, std::move(secondsSince2001));
}

}  // namespace platform
