#pragma once

#include <optional>
#include <string>

#include "Quillet/core/store/CCLoginLinks.h"
#include "platform/foundation/Value.h"

namespace quillet {

/// When a leaderboard document of each id last arrived, kept in the data store under
/// "CCLeaderboardBuffer". Threads: main thread only.
class CCLeaderboardBuffer : public CCBufferControl {
public:
    CCLeaderboardBuffer();

    /// Seconds since the reference date, or nullopt when none arrived.
    std::optional<double> timestampForLeaderboard(const std::string& leaderboardId) const;
    /// Notes now for the id and writes.
    void setTimestampForLeaderboard(const std::string& leaderboardId);

    void clearBuffer() override;
    void loadFromFile();
    void writeToFile();

private:
    platform::Value::Dictionary _leaderboardsDict;
};

}  // namespace quillet
