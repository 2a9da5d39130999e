/*
 * Builds the signed request URLs for achievements, leaderboard scores and data, player info and
 * offer installs. Each one formats the base URL with a path, escaped ids and a signature, then
 * parses the text; text that fails to parse is logged and gives nullopt.
 */
#include "Quillet/core/scores/CCReportURLs.h"

#include "Quillet/core/store/URLString.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

namespace quillet::report_urls {

namespace {
std::optional<platform::net::URL> parsed(const std::string& text) {
    std::optional<platform::net::URL> url = platform::net::URL::parse(text);
    // Every builder except installOffer's empty case ends here, so each bad URL is logged with its
    // text.
    if (!url) platform::logMessage("Quillet Error: %s is not a URL; nothing is sent for it", text.c_str());
    return url;
}

std::string escaped(const std::string& id) { return percentEscapedComponent(id); }
}  // namespace

std::optional<platform::net::URL> achievementObtained(const CCGameIdentity& game, const std::string& base,
                                                      const std::string& achievementId, bool obtained) {
    // The flag goes into both the URL and its signature as 1 or 0.
    const int value = obtained ? 1 : 0;
    return parsed(platform::format("%sachievement_obtained?achievementID=%s&value=%d&sig=%s", base.c_str(),
                                   escaped(achievementId).c_str(), value,
                                   signatures::achievementObtained(game, value).c_str()));
}

std::optional<platform::net::URL> leaderboardScore(const CCGameIdentity& game, const std::string& base,
                                                   const std::string& leaderboardId, double score) {
    // %f prints six decimals, so a score of 12.5 is sent as value=12.500000.
    return parsed(platform::format("%sleaderboard_score_obtained?leaderboardID=%s&value=%f&sig=%s",
                                   base.c_str(), escaped(leaderboardId).c_str(), score,
                                   signatures::leaderboardScore(game, score).c_str()));
}

std::optional<platform::net::URL> leaderboardData(const CCGameIdentity& game, const std::string& base,
                                                  const std::string& leaderboardId, const std::string& type,
                                                  int categories) {
    std::string text = platform::format(
        "%sleaderboard_data?gameConfigID=%s&sig=%s&type=%s", base.c_str(), escaped(leaderboardId).c_str(),
        signatures::leaderboardData(game, leaderboardId).c_str(), escaped(type).c_str());
    // Each bit of categories adds one flag. Example: 9 adds &top=1&curUser=1, and 0 adds none.
    if (categories & 1) text += "&top=1";
    if (categories & 2) text += "&frds=1";
    if (categories & 4) text += "&rand=1";
    if (categories & 8) text += "&curUser=1";
    return parsed(text);
}

std::optional<platform::net::URL> achievementData(const CCGameIdentity& game, const std::string& base) {
    return parsed(base + "achievement_data?sig=" + signatures::achievementData(game));
}

std::optional<platform::net::URL> playerInfo(const CCGameIdentity& game, const std::string& base) {
    return parsed(base + "user_info?sig=" + signatures::playerInfo(game));
}

std::optional<platform::net::URL> installOffer(const CCGameIdentity& game, const std::string& base,
                                               const std::string& offerId) {
    const platform::Value params(platform::Value::Dictionary{
        {"offerID", platform::Value(offerId)},
        {"value", platform::Value("1")},
        {"sig", platform::Value(signatures::installOffer(game))},
    });
    // urlStringUsingDomain builds the query from the dictionary. When it yields nothing, nullopt
    // is returned without parsing or logging here.
    std::optional<std::string> text = urlStringUsingDomain(base, "post_app_install", params);
    return text ? parsed(*text) : std::nullopt;
}

}  // namespace quillet::report_urls
