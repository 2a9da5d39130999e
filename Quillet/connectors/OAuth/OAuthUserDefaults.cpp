// The client's token in the user's preferences.
#include "Quillet/connectors/OAuth/OAuth.h"
#include "platform/foundation/Preferences.h"

namespace quillet {

using platform::Preferences;

// A missing token or secret loads as an empty string, and the flag is true for any nonzero stored
// integer.
void OAuth::loadOAuthContextFromUserDefaults() {
    Preferences& preferences = Preferences::standard();
    oauth_token_ = preferences.stringForKey("oauth_token").value_or("");
    oauth_token_secret_ = preferences.stringForKey("oauth_token_secret").value_or("");
    oauth_token_authorized_ = preferences.integerForKey("oauth_token_authorized") != 0;
}

// The base context is loaded first, then the user's id and screen name, each empty when absent.
void OAuth::loadOAuthTwitterContextFromUserDefaults() {
    loadOAuthContextFromUserDefaults();
    Preferences& preferences = Preferences::standard();
    user_id_ = preferences.stringForKey("user_id").value_or("");
    screen_name_ = preferences.stringForKey("screen_name").value_or("");
}

void OAuth::saveOAuthContextToUserDefaults() const {
    Preferences& preferences = Preferences::standard();
    preferences.setObject("oauth_token", oauth_token_);
    preferences.setObject("oauth_token_secret", oauth_token_secret_);
    // The flag is stored as 1 or 0, the form loadOAuthContextFromUserDefaults reads back.
    preferences.setObject("oauth_token_authorized", oauth_token_authorized_ ? 1 : 0);
    // A sign-in is not lost to a program that ends without closing.
    preferences.synchronize();
}

// The user fields are set before the base save, so its synchronize writes them as well.
void OAuth::saveOAuthTwitterContextToUserDefaults() const {
    Preferences& preferences = Preferences::standard();
    preferences.setObject("user_id", user_id_);
    preferences.setObject("screen_name", screen_name_);
    saveOAuthContextToUserDefaults();
}

}  // namespace quillet
