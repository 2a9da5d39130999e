#pragma once

#include <optional>
#include <string>

#include "Quillet/core/session/CCSignatures.h"
#include "platform/net/URLRequest.h"

namespace quillet {

/// The library version every request names.
inline constexpr const char* kQuilletLibraryVersion = "2.3 build 0241";

/// The service's word for a reachability status: "cell" (1), "wifi" (2), else "none".
const char* connectionName(int reachabilityStatus);

/// What the headers of a request depend on when it is sent.
struct CCRequestHeaderState {
    /// The data store's device-id override, sent instead of the device identifier.
    std::optional<std::string> spoofUdid;
    /// 0 not reachable, 1 over the cellular network, 2 over Wi-Fi.
    int reachabilityStatus = 0;
    /// The theme's capability words.
    std::string themeCaps;
    struct GameCenterPlayer {
        std::string id;
        std::string alias;
        std::string secret;
    };
    /// Only when Game Center support is on and its player is known.
    std::optional<GameCenterPlayer> gameCenterPlayer;
};

/// The "x-quillet-" headers every request to the service carries, in the service's order. They are
/// bound to the service's origin, so a redirect elsewhere does not carry the device's secret.
class CCRequestHeaders {
public:
    CCRequestHeaders(CCGameIdentity game, double version, std::string deviceIdentifier);

    void addTo(platform::net::URLRequest& request, const CCRequestHeaderState& state);

private:
    const CCGameIdentity game_;
    const double version_;
    const std::string deviceIdentifier_;
    /// Made from the device id of the first request and kept for the run: the service pairs the
    /// secret with the session it started, even when the override changes later.
    std::optional<std::string> secret_;
};

}  // namespace quillet
