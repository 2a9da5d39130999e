/*
 * Builds the service's "x-quillet-" request headers from the game identity, version and device id
 * fixed at construction, plus the per-request state. The secret is derived on the first addTo and
 * reused for later requests. Each value is set origin-bound.
 */
#include "Quillet/core/session/CCRequestHeaders.h"

#include <sys/utsname.h>

#include <utility>

#include "Quillet/core/store/URLString.h"
#include "platform/foundation/Format.h"

namespace quillet {
namespace {

std::string machineName() {
    utsname name{};
    // If uname fails, the header is sent with an empty value.
    return uname(&name) == 0 ? name.machine : "";
}

}  // namespace

const char* connectionName(int reachabilityStatus) {
    switch (reachabilityStatus) {
        case 1:
            return "cell";
        case 2:
            return "wifi";
        default:
            return "none";
    }
}

CCRequestHeaders::CCRequestHeaders(CCGameIdentity game, double version, std::string deviceIdentifier)
    : game_(std::move(game)), version_(version), deviceIdentifier_(std::move(deviceIdentifier)) {}

void CCRequestHeaders::addTo(platform::net::URLRequest& request, const CCRequestHeaderState& state) {
    // The override is read on every request, but the secret is derived only once, from the udid of
    // the first call.
    const std::string udid = state.spoofUdid.value_or(deviceIdentifier_);
    if (!secret_) secret_ = signatures::sessionSecret(game_, udid);
    request.setOriginBoundValue(game_.appId, "x-quillet-appid");
    request.setOriginBoundValue(udid, "x-quillet-udid");
    request.setOriginBoundValue(machineName(), "x-quillet-uname");
    request.setOriginBoundValue(*secret_, "x-quillet-secret");
    // Four decimal places, so 2.5 is sent as "2.5000".
    request.setOriginBoundValue(platform::format("%4.4f", version_), "x-quillet-appversion");
    request.setOriginBoundValue(kQuilletLibraryVersion, "x-quillet-quilletversion");
    // The three Game Center headers are sent only when a player is given. The alias is
    // percent-escaped because it is free text.
    if (const auto& player = state.gameCenterPlayer) {
        request.setOriginBoundValue(player->id, "x-quillet-gcid");
        request.setOriginBoundValue(percentEscapedComponent(player->alias), "x-quillet-gcalias");
        request.setOriginBoundValue(player->secret, "x-quillet-gcsecret");
    }
    // The themecaps header is left out entirely when the theme gives no capabilities.
    if (!state.themeCaps.empty()) request.setOriginBoundValue(state.themeCaps, "x-quillet-themecaps");
    request.setOriginBoundValue(connectionName(state.reachabilityStatus), "x-quillet-connection");
}

}  // namespace quillet
