/*
 * Keeps the time each leaderboard document last arrived, as dates in a dictionary. The dictionary
 * is loaded from the data store when the buffer is built and written back whole after each change.
 */
#include "Quillet/core/scores/CCLeaderboardBuffer.h"

#include "Quillet/core/scores/CCBufferStorage.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/foundation/CalendarClock.h"

namespace quillet {

using platform::Value;

CCLeaderboardBuffer::CCLeaderboardBuffer() { loadFromFile(); }

std::optional<double> CCLeaderboardBuffer::timestampForLeaderboard(const std::string& leaderboardId) const {
    const Value& stamp = _leaderboardsDict[leaderboardId];
    // Any entry that is not a date yields nullopt.
    if (!stamp.isDate()) return std::nullopt;
    return stamp.asDate().secondsSince2001;
}

void CCLeaderboardBuffer::setTimestampForLeaderboard(const std::string& leaderboardId) {
    // Replaces any earlier date for the id.
    _leaderboardsDict.set(leaderboardId, Value(Value::Date{platform::CalendarClock::secondsSince2001()}));
    writeToFile();
}

void CCLeaderboardBuffer::clearBuffer() {
    _leaderboardsDict.clear();
    writeToFile();
}

void CCLeaderboardBuffer::loadFromFile() {
    _leaderboardsDict = storedBufferDictionary(datastore_keys::kLeaderboardBuffer);
}

void CCLeaderboardBuffer::writeToFile() {
    writeBufferDictionary(datastore_keys::kLeaderboardBuffer, _leaderboardsDict);
}

}  // namespace quillet
