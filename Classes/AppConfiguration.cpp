/*
 * Reads the game's configuration property list and checks it. fromBundle finds the file among the
 * bundle's resources and hands its path to fromFile, which copies five required string values and
 * then reads two optional URLs through webURLFrom. Every required key is checked before the result
 * is decided, so one run logs each missing key. A bad URL is only logged and left out; it never
 * fails the load.
 */
#include "Classes/AppConfiguration.h"

#include "Classes/Vantorals/oMacros.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/URL.h"

namespace vantorals {

namespace {
constexpr const char* kFileName = "VantoralsConfiguration.plist";

/// The value of `key` when it is an http(s) URL that ends in "/" when `endsInSlash` (page names
/// are appended to it) and otherwise does not (paths beginning with "/" are); anything else is
/// logged and left out.
std::optional<std::string> webURLFrom(const platform::Value& value, const char* key, bool endsInSlash) {
    // A missing key is not an error: it gives nullopt with no log line.
    if (value.isNull()) return std::nullopt;
    const std::string text = value.isString() ? value.asString() : "";
    const std::optional<platform::net::URL> url = platform::net::URL::parse(text);
    // Scheme and a non-empty host are both required, so a parsed relative path is refused.
    const bool web = url && (url->scheme() == "http" || url->scheme() == "https") && !url->host().empty();
    // The last character must be "/" exactly when endsInSlash is true. ServiceBaseURL passes true
    // and FacebookGraphURL passes false, so one text ending in "/" suits only the first.
    if (!web || (text.back() == '/') != endsInSlash) {
        platform::logMessage("Configuration: %s has a \"%s\" that is no http(s) URL %s in /", kFileName, key,
                             endsInSlash ? "ending" : "not ending");
        return std::nullopt;
    }
    return text;
}
}  // namespace

std::optional<AppConfiguration> AppConfiguration::fromBundle() {
    std::string path = platform::FileLocations::pathForResource(kFileName);
    if (path.empty()) {
        platform::logMessage("Configuration: no %s in the bundle", kFileName);
        return std::nullopt;
    }
    return fromFile(path);
}

std::optional<AppConfiguration> AppConfiguration::fromFile(const std::string& path) {
    std::string error;
    std::optional<platform::Value> plist = platform::PropertyList::readFile(path, &error);
    if (!plist) {
        platform::logMessage("Configuration: %s is unreadable: %s", kFileName, error.c_str());
        return std::nullopt;
    }
    AppConfiguration configuration;
    // This stays true only if each of the five takes finds a non-empty string. It is read after
    // all of them, so each gap is logged, not just the first.
    bool complete = true;
    auto take = [&](const char* key, std::string& into) {
        // A value that is present but not a string counts as missing, the same as an absent or
        // empty one.
        into = (*plist)[key].isString() ? (*plist)[key].asString() : "";
        if (into.empty()) {
            platform::logMessage("Configuration: %s has no \"%s\"", kFileName, key);
            complete = false;
        }
    };
    take("AppID", configuration.appId);
    take("SecretKey", configuration.secretKey);
    take("Theme", configuration.theme);
    take("GiftIDPhone", configuration.giftIdPhone);
    take("GiftIDTablet", configuration.giftIdTablet);
    // The URLs are read only for a complete configuration.
    if (!complete) return std::nullopt;
    // An invalid or absent URL leaves the field nullopt and the configuration is still returned.
    configuration.serviceBaseURL = webURLFrom((*plist)["ServiceBaseURL"], "ServiceBaseURL", true);
    configuration.facebookGraphURL = webURLFrom((*plist)["FacebookGraphURL"], "FacebookGraphURL", false);
    return configuration;
}

const std::string& AppConfiguration::giftId() const {
    // The helper is given the addresses of both ids, and the result is the string its returned
    // pointer refers to.
    return *oMacros::m_ONE_COORD_IPHONE_IPAD_ID_X(&giftIdPhone, &giftIdTablet);
}

}  // namespace vantorals
