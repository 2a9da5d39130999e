#pragma once

#include <string>
#include <string_view>

namespace quillet {

/// The game's identity at the service: what every signature is keyed with.
struct CCGameIdentity {
    std::string appId;
    std::string secretKey;
};

/// MD5 of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
std::string hexHashForString(std::string_view text);

/// The service's request signatures. Each is the lower-case hex MD5 of the lower-cased text made of
/// the request's own inputs, the application id, the secret key and the library's two salts. The
/// service checks exactly this text, so the formats ("%f" six decimals, "%d" plain) are fixed.
namespace signatures {
/// The "x-quillet-secret" header of a device.
std::string sessionSecret(const CCGameIdentity& game, const std::string& udid);
std::string challengeResult(const CCGameIdentity& game, double result);
/// `value` is 1 for obtained, 0 for not.
std::string achievementObtained(const CCGameIdentity& game, int value);
std::string leaderboardScore(const CCGameIdentity& game, double score);
std::string leaderboardData(const CCGameIdentity& game, const std::string& leaderboardId);
std::string playerInfo(const CCGameIdentity& game);
std::string achievementData(const CCGameIdentity& game);
/// The "sig" of an application install offer.
std::string installOffer(const CCGameIdentity& game);
/// The "x-quillet-gcsecret" header of a Game Center player on a device.
std::string gameCenterSecret(const CCGameIdentity& game, const std::string& playerId,
                             const std::string& deviceUdid);
}  // namespace signatures

}  // namespace quillet
