#pragma once

#include <optional>
#include <string>

namespace vantorals {

/// The game's identity on the social service, read from the bundle's "VantoralsConfiguration.plist":
/// the application id, the secret key that signs requests, the theme of the service's screens, and
/// the gift id for each device kind.
struct AppConfiguration {
    std::string appId;
    std::string secretKey;
    std::string theme;
    std::string giftIdPhone;
    std::string giftIdTablet;
    /// The social service's base URL ("ServiceBaseURL", optional): a tester's or a player's own
    /// service; nullopt keeps the library's.
    std::optional<std::string> serviceBaseURL;
    /// The social network's Graph interface, where its sign-in page is too ("FacebookGraphURL",
    /// optional, an http(s) URL not ending in /): a tester's own server; nullopt keeps the network's.
    std::optional<std::string> facebookGraphURL;

    /// The configuration from the bundle; nullopt, with each missing or empty value logged by its
    /// key, when the file is unreadable or incomplete.
    static std::optional<AppConfiguration> fromBundle();
    /// The same from a property-list file.
    static std::optional<AppConfiguration> fromFile(const std::string& path);
    /// The gift id of the device the game runs on.
    const std::string& giftId() const;
};

}  // namespace vantorals
