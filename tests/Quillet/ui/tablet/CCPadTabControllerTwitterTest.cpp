/*
 * Checks that the tablet host passes Twitter sign-in, sign-out and PIN commands on to the
 * session's Twitter object, and that Twitter page changes replace the shown page. RecordingTwitter
 * appends each call it receives to a caller-owned vector as a string, so the first test can
 * compare the host's calls in one assertion. The second test runs a table of cases. Each case
 * opens a fresh host, clears the fixture's navigation records, applies one change and checks the
 * top page, whether a "drop" of that page was recorded, and whether a fetch was queued for it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/session/CCSessionTwitter.h"
#include "tests/Quillet/ui/tablet/TabletFixture.h"

namespace tablettest {
namespace {

using Calls = std::vector<std::string>;

/// The session's Twitter half as the host reaches it: what it was asked.
class RecordingTwitter : public quillet::CCSessionTwitter {
public:
    // Only a reference to the log is kept, so the vector must outlive this object while the
    // session holds it.
    explicit RecordingTwitter(Calls& calls) : calls_(calls) {}
    void twitterLogin() override { calls_.push_back("login"); }
    // Flags are encoded as suffixes: refresh true and clientOnly false records "logout refresh",
    // which is what the host's sign-out is expected to send.
    void twitterLogout(bool refresh, bool clientOnly) override {
        calls_.push_back(std::string("logout") + (refresh ? " refresh" : "") + (clientOnly ? " client" : ""));
    }
    void twitterProcessManualPinEntry(const std::optional<std::string>& pin) override {
        // An absent PIN is logged as "pin (none)", so a nullopt call still shows up in the log.
        calls_.push_back("pin " + pin.value_or("(none)"));
    }
    // Token syncing records nothing, so it can never add an entry to the expected log.
    void twitterSyncClientTokenWithServerToken(const std::optional<std::string>&,
                                               const std::optional<std::string>&) override {}

private:
    Calls& calls_;
};

TEST_F(TabletTest, TheTwitterCommandsGoToTheSessionsTwitterHalf) {
    Calls calls;
    session().setTwitter(std::make_unique<RecordingTwitter>(calls));
    quillet::CCPadTabController& host = open();
    host.initiateTwitterLogin();
    host.initiateTwitterLogout("/anything");
    host.initiateTwitterProcessPin("7654321");
    host.initiateTwitterProcessPin(std::nullopt);
    EXPECT_EQ(calls, (Calls{"login", "logout refresh", "pin 7654321", "pin (none)"}));
    // The session must drop the recorder here, before `calls` goes out of scope.
    session().setTwitter(nullptr);
}

TEST_F(TabletTest, TwitterPageChangesShowThePageAfreshInPlaceOfTheShownOne) {
    const std::string settings = std::string(kBase) + "twitter_settings.cuid";
    const std::string signedIn = settings + "?twitterToken=1-aT&twitterSecretToken=as%2F1";
    const std::string pin = std::string(kBase) + "twitter_pin.cuid";
    // Each case gives one delegate call and its URL argument (ignored by the plain refresh), the
    // page expected on top afterwards, and whether that page's cached copy should be dropped
    // first.
    const struct {
        const char* name;
        void (*change)(quillet::CCTwitterDelegate&, const std::string&);
        std::string url;
        std::string shown;
        bool dropped;
    } cases[] = {
        {"refresh: the settings page",
         [](quillet::CCTwitterDelegate& host, const std::string&) {
             host.twitterSessionRequiredPageRefresh();
         },
         "", settings, true},
        {"refresh with a URL",
         [](quillet::CCTwitterDelegate& host, const std::string& url) {
             host.twitterSessionRequiredPageRefreshWithUrl(url);
         },
         pin, pin, true},
        {"signed in: fetched first",
         [](quillet::CCTwitterDelegate& host, const std::string& url) { host.twitterUserLogin(url); },
         signedIn, signedIn, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quillet::CCPadTabController& host = open();
        const std::string before = topPage();
        // The records are cleared so the checks below see only what this change caused.
        navSession_.calls.clear();
        navSession_.fetch.queued.clear();
        c.change(host, c.url);
        run(0.5);
        EXPECT_EQ(topPage(), c.shown);
        // A refresh records "drop <page>" before showing the page again. Signing in shows a new
        // link, so nothing is dropped.
        const bool dropped = std::find(navSession_.calls.begin(), navSession_.calls.end(),
                                       "drop " + c.shown) != navSession_.calls.end();
        EXPECT_EQ(dropped, c.dropped);
        const bool queued = std::any_of(
            navSession_.fetch.queued.begin(), navSession_.fetch.queued.end(), [&](const auto& entry) {
                // The page must be queued at priority 10, sub-priority 0.
                return entry.url == c.shown && entry.priority == 10 && entry.subPriority == 0;
            });
        // Every page shown is asked for; a new link's before it is shown.
        EXPECT_TRUE(queued);
        EXPECT_NE(before, topPage());
        // The host is torn down after each case so the next `open()` starts from its first page
        // again.
        host_->removeFromWindow();
        host_ = nullptr;
        run(1);
    }
}

}  // namespace
}  // namespace tablettest
