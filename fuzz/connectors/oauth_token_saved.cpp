// A token exchange's answer as a provider may send it, taken as the client takes it and saved in the
// preferences: every answer the client accepts is written, and read back at the next start as it
// was; none that the preferences' writer would refuse is accepted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Quillet/connectors/OAuth/OATokenResponse.h"
#include "Quillet/connectors/OAuth/OAuth.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool configured = [] {
        char folder[] = "/tmp/oauth_token_saved.XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        platform::FileLocations::setPreferencesPath(std::string(folder) + "/preferences.plist");
        return true;
    }();
    (void)configured;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<quillet::OATokenAnswer> answer = quillet::readTokenAnswer(text);
    if (!answer) return 0;

    platform::Preferences::resetStandard();
    auto taken = platform::makeRef<quillet::OAuth>("key", "secret");
    taken->setOauth_token(answer->token);
    taken->setOauth_token_secret(answer->secret);
    taken->setUser_id(answer->userID.value_or(""));
    taken->setScreen_name(answer->screenName.value_or(""));
    taken->setOauth_token_authorized(true);
    taken->saveOAuthTwitterContextToUserDefaults();

    platform::Preferences::resetStandard();
    auto loaded = platform::makeRef<quillet::OAuth>("key", "secret");
    loaded->loadOAuthTwitterContextFromUserDefaults();
    if (loaded->oauth_token() != answer->token || loaded->oauth_token_secret() != answer->secret ||
        loaded->user_id() != answer->userID.value_or("") ||
        loaded->screen_name() != answer->screenName.value_or("") || !loaded->oauth_token_authorized())
        std::abort();
    return 0;
}
