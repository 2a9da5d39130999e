#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "tests/support/FakeOAuthProvider.h"

namespace testsupport {

/// Twitter on a loopback server: the OAuth provider's token exchanges and status updates, and the
/// authorize page a sign-in dialog shows. By default that page is the one a user sees once they
/// allowed the game: "Your PIN is 1234567." and no form. Without the PIN, the page shows no number
/// and no form, and its one link leaves Twitter's pages.
class FakeMicroblogService {
public:
    static constexpr const char* kAuthorizePath = "/oauth/authorize";
    /// Where the page without a PIN links to: a help page outside Twitter's sign-in pages.
    static constexpr const char* kHelpLink = "http://help.microblog.example/pin";

    explicit FakeMicroblogService(FakeOAuthProvider::Consumer consumer);
    FakeMicroblogService(const FakeMicroblogService&) = delete;
    FakeMicroblogService& operator=(const FakeMicroblogService&) = delete;

    FakeOAuthProvider& oauth() { return oauth_; }
    std::string origin() const { return oauth_.origin(); }

    /// Whether the authorize page shows the PIN.
    void setShowsPin(bool shows);
    /// The authorize page's HTML as it is served now.
    std::string authorizePage() const;
    /// The visible text of the authorize page with and without the PIN.
    static std::string pageText(bool showsPin);
    /// The request token of each authorize page served, in order.
    std::vector<std::string> authorizedTokens() const;

private:
    FakeOAuthProvider oauth_;
    mutable std::mutex mutex_;
    bool showsPin_ = true;
    std::vector<std::string> authorizedTokens_;
};

}  // namespace testsupport
