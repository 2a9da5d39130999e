#pragma once

#include <optional>
#include <string>

#include "Quillet/core/session/CCSignatures.h"
#include "platform/net/URL.h"

namespace quillet {

/// The signed URLs of the service's score and achievement requests, under the service's base URL.
/// Ids are escaped as query values (the service reads them unescaped); a URL that does not parse,
/// as with no base URL known, is nullopt and logged, so nothing is reported for it.
namespace report_urls {
std::optional<platform::net::URL> achievementObtained(const CCGameIdentity& game, const std::string& base,
                                                      const std::string& achievementId, bool obtained);
std::optional<platform::net::URL> leaderboardScore(const CCGameIdentity& game, const std::string& base,
                                                   const std::string& leaderboardId, double score);
/// `categories`: 1 top entries, 2 friends, 4 random entries, 8 the current user's entry.
std::optional<platform::net::URL> leaderboardData(const CCGameIdentity& game, const std::string& base,
                                                  const std::string& leaderboardId, const std::string& type,
                                                  int categories);
std::optional<platform::net::URL> achievementData(const CCGameIdentity& game, const std::string& base);
/// The player document ("user_info").
std::optional<platform::net::URL> playerInfo(const CCGameIdentity& game, const std::string& base);
std::optional<platform::net::URL> installOffer(const CCGameIdentity& game, const std::string& base,
                                               const std::string& offerId);
}  // namespace report_urls

}  // namespace quillet
