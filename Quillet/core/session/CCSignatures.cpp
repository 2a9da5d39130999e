/*
 * Builds the request signatures the service checks. Each one is a hash of a lower-cased text made
 * of the request's own inputs, the game's id and key, and two fixed salts. Numbers are printed
 * with "%f", so a result of 2.5 is signed as the text "2.500000".
 */
#include "Quillet/core/session/CCSignatures.h"

#include <cctype>
#include <cstdio>

#include "platform/bytes/Text.h"
#include "platform/foundation/Format.h"
#include "platform/net/MD5.h"

namespace quillet {
namespace {

// The salts are appended after the secret key, kSalt1 first. Changing either one, or their order,
// changes every signature.
constexpr const char* kSalt1 = "TidalMoorXI";
constexpr const char* kSalt2 = "Wopz7&";

/// The signature of the request's own inputs, already formatted.
std::string signed_(const std::string& inputs, const CCGameIdentity& game) {
    // The whole text is lower-cased before hashing. The upper-case hex answer of hexHashForString
    // is then lower-cased again.
    return platform::bytes::asciiLowercased(hexHashForString(
        platform::bytes::asciiLowercased(inputs + game.appId + game.secretKey + kSalt1 + kSalt2)));
}

// "%f" always prints six decimals, for example 12 becomes "12.000000", and the service expects
// exactly that.
std::string sixDecimals(double value) { return platform::format("%f", value); }

}  // namespace

std::string hexHashForString(std::string_view text) {
    return platform::bytes::asciiUppercased(platform::net::md5Hex(text));
}

namespace signatures {

std::string sessionSecret(const CCGameIdentity& game, const std::string& udid) { return signed_(udid, game); }

std::string challengeResult(const CCGameIdentity& game, double result) {
    return signed_(sixDecimals(result), game);
}

std::string achievementObtained(const CCGameIdentity& game, int value) {
    return signed_(std::to_string(value), game);
}

std::string leaderboardScore(const CCGameIdentity& game, double score) {
    return signed_(sixDecimals(score), game);
}

std::string leaderboardData(const CCGameIdentity& game, const std::string& leaderboardId) {
    return signed_(leaderboardId, game);
}

// With no inputs, playerInfo and achievementData sign the same text, so they give equal signatures
// for the same game.
std::string playerInfo(const CCGameIdentity& game) { return signed_("", game); }

std::string achievementData(const CCGameIdentity& game) { return signed_("", game); }

std::string installOffer(const CCGameIdentity& game) { return signed_("1", game); }

std::string gameCenterSecret(const CCGameIdentity& game, const std::string& playerId,
                             const std::string& deviceUdid) {
    // The player id and device UDID are joined with no separator before signing.
    return signed_(playerId + deviceUdid, game);
}

}  // namespace signatures
}  // namespace quillet
