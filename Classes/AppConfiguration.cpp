#include "Classes/AppConfiguration.h"

#include "Classes/Vantorals/oMacros.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace vantorals {

namespace {
constexpr const char* kFileName = "VantoralsConfiguration.plist";
}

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
    bool complete = true;
    auto take = [&](const char* key, std::string& into) {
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
    if (!complete) return std::nullopt;
    return configuration;
}

const std::string& AppConfiguration::giftId() const {
    return *oMacros::m_ONE_COORD_IPHONE_IPAD_ID_X(&giftIdPhone, &giftIdTablet);
}

}  // namespace vantorals
