#pragma once

#include <optional>
#include <string>

#include "Quillet/core/server/CCAbstractServerData.h"

namespace quillet {

/// What a usage report tells the service about the device, the game and the last runs.
struct CCAnalyticFields {
    std::string osVersion;
    std::string deviceModel;
    /// The hardware's machine name.
    std::string deviceUname;
    /// The first preferred language; nullopt when the device lists none.
    std::optional<std::string> preferredLanguage;
    /// nullopt before the game gave its id.
    std::optional<std::string> appId;
    double appVersion = 0;
    int lastSessionMinutes = 0;
    /// -1 when unknown.
    int minutesSinceLastSession = -1;
    /// "cell", "wifi" or "none".
    std::string connection = "none";
    /// The usage records ready to send, or null.
    platform::Value usage;
    /// Only while Game Center support is on and its player is known.
    std::optional<std::string> gameCenterPlayerId;
};

/// A usage report for the service.
class CCAnalyticData : public CCAbstractServerData {
public:
    PF_FACTORY(CCAnalyticData, serverData)
    bool init();
    /// Fills the report's data with the fields, under the service's member names.
    void populateWithCurrentData(const CCAnalyticFields& fields);

protected:
    ~CCAnalyticData() override = default;
};

}  // namespace quillet
