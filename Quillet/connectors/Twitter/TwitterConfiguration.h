#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Ref.h"
#include "platform/ui/WebView.h"

namespace quillet {

/// The game's registration with Twitter and what the sign-in dialog shows its pages in. The
/// sites of the token exchanges and of the authorize page are the OAuth client's origins.
struct TwitterConfiguration {
    std::string consumerKey = "Vq3kR8sTn2LmWx5YpZa7Cd";
    std::string consumerSecret = "hJ4gF9dS2aQ7wE1rT6yU3iO8pL5kZ0xC2vB7nM4qWe";
    /// The mobile site (scheme, host and port), whose sign-up page the dialog may show.
    std::string mobile = "http://mobile.twitter.com";
    /// A new view for the sign-in dialog's pages.
    std::function<platform::Ref<platform::ui::WebView>()> makeWebView;
};

const TwitterConfiguration& twitterConfiguration();
void setTwitterConfiguration(TwitterConfiguration configuration);

}  // namespace quillet
