/*
 * Adds an authorize page to a fake OAuth provider's loopback server: each visit records the
 * oauth_token it was given and returns an HTML page. Whether the page shows the PIN or a help link
 * is set by setShowsPin() and read under the same mutex as the token list, because the route runs
 * on the server's threads.
 */
#include "tests/support/FakeMicroblogService.h"

namespace testsupport {

FakeMicroblogService::FakeMicroblogService(FakeOAuthProvider::Consumer consumer)
    : oauth_(std::move(consumer)) {
    oauth_.http().route(kAuthorizePath, [this](const HttpRequest& request) {
        {
            std::lock_guard lock(mutex_);
            authorizedTokens_.push_back(request.query("oauth_token"));
        }
        HttpReply reply = HttpReply::withStatus(200, authorizePage());
        reply.header("Content-Type", "text/html; charset=utf-8");
        return reply;
    });
}

void FakeMicroblogService::setShowsPin(bool shows) {
    std::lock_guard lock(mutex_);
    showsPin_ = shows;
}

std::string FakeMicroblogService::pageText(bool showsPin) {
    return showsPin ? std::string("Your PIN is ") + FakeOAuthProvider::kPin + "."
                    : "You allowed the game. Type the number we sent you in the game.";
}

std::string FakeMicroblogService::authorizePage() const {
    std::lock_guard lock(mutex_);
    // The help link appears only when no PIN is shown.
    const std::string help =
        showsPin_ ? "" : std::string("<a id=\"help\" href=\"") + kHelpLink + "\">Help</a>";
    return "<!DOCTYPE html><html><head><title>Authorize</title></head><body><p>" + pageText(showsPin_) +
           "</p>" + help + "</body></html>";
}

std::vector<std::string> FakeMicroblogService::authorizedTokens() const {
    std::lock_guard lock(mutex_);
    return authorizedTokens_;
}

}  // namespace testsupport
