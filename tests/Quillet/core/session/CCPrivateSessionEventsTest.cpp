/*
 * Checks URL parameter parsing and form encoding. It then checks how an activated CCPrivateSession
 * handles outside events: challenge links and their results, pushes and push tokens, launch and
 * opened links, rotation, and the common form fields. The fixture wires a recording delegate and a
 * recording interface into the session, so tests compare the lines they heard. service_ is a local
 * service that records requests, and runUntil waits for sent posts to reach it. Reachability is
 * reset after each test so an unreachable provider set by one test does not stay shared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Quillet/core/server/CCDeviceToken.h"
#include "Quillet/core/server/CCUrlServerData.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/session/CCUrlParameters.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/app/Application.h"
#include "platform/foundation/Format.h"
#include "platform/net/ReachabilityProvider.h"
#include "tests/Quillet/core/session/SessionFixture.h"
#include "tests/support/LogCapture.h"

namespace quillet::testing {
namespace {

using platform::Value;
using testsupport::LogCapture;
using namespace datastore_keys;

TEST(CCUrlParametersTest, LinkParametersAreDecodedAndOnlyWholePairsCount) {
    using Dictionary = Value::Dictionary;
    struct Case {
        const char* link;
        std::optional<Dictionary> expected;
    };
    // A link with no query, or with an empty one, gives no dictionary. A part with no = or with
    // two is dropped, and empty keys and values are kept. Percent escapes are decoded as UTF-8,
    // and an invalid escape is left as written.
    const Case cases[] = {
        {"https://host/quillet/page.cuid", std::nullopt},
        {"https://host/quillet/page.cuid?", std::nullopt},
        {"page?x=1&flag", Dictionary{{"x", "1"}}},
        {"page?a=b=c&x=1", Dictionary{{"x", "1"}}},
        {"page?x=&=y", Dictionary{{"x", ""}, {"", "y"}}},
        {"page?challengeID=c%261%23&gameConfigID=Zo%C3%AB&bad=%G1%2",
         Dictionary{{"challengeID", "c&1#"}, {"gameConfigID", "Zoë"}, {"bad", "%G1%2"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(paramDictionaryFromUrlString(c.link), c.expected) << c.link;
}

TEST(CCUrlParametersTest, FormTextEscapesKeysAndValuesAndPrintsNumbersAtFullPrecision) {
    // Numbers print with six decimals, so 16777217 keeps every digit. Arrays and booleans are left
    // out. = and & inside keys or values are escaped so they cannot split pairs.
    const Value::Dictionary form{{"name", "Zoë & Co"},        {"count", 16777217}, {"ratio", 0.1},
                                 {"skipped", Value::Array{}}, {"a=b", "c&d"},      {"flag", true}};
    EXPECT_EQ(urlEncodedDictionary(form),
              "name=Zo%C3%AB%20%26%20Co&count=16777217.000000&ratio=0.100000&a%3Db=c%26d");
    EXPECT_EQ(urlEncodedDictionary({}), "");
}

class CCPrivateSessionEventsTest : public SessionFixture {
protected:
    CCPrivateSessionEventsTest() { activatedSession(&delegate_).setInterface(&interface_); }
    ~CCPrivateSessionEventsTest() override { platform::net::ReachabilityProvider::setShared(nullptr); }

    static CCDataStore& store() { return *CCDataStore::sharedInstance(); }
    /// The URL texts of the posts waiting in the session's queue.
    Lines queuedURLs() {
        Lines urls;
        for (const auto& data : session()._postManager()->serverDataArray())
            urls.push_back(data->_url->absoluteString());
        return urls;
    }
    std::string resultURL(const std::string& escapedId, double result) {
        // Builds the expected result URL from the id as escaped in the link, the result printed
        // with %f, and the signature over the game identity and the result.
        return service_.baseURL() + "challenge_result?challengeID=" + escapedId +
               "&result=" + platform::format("%f", result) +
               "&sig=" + signatures::challengeResult(session().gameIdentity(), result);
    }

    struct Delegate : QuilletSessionDelegate {
        Lines heard;
        void quilletUiDeactivated() override { heard.push_back("closed"); }
        void challengeStartedWithGameConfig(const std::string& config) override {
            heard.push_back("start " + config);
        }
    } delegate_;
    RecordingInterface interface_;
};

TEST_F(CCPrivateSessionEventsTest, AChallengeLinkKeepsItsDecodedIdsAndItsResultGoesBackEscapedAndSigned) {
    // Without gameConfigID the link starts nothing and stores no challenge id.
    EXPECT_EQ(session().notifyStartChallengeWithUrlString(serviceURL("challenges.cuid?challengeID=c1")),
              std::nullopt);
    EXPECT_TRUE(store().valueForKey(kChallengeId).isNull());

    const auto start = session().notifyStartChallengeWithUrlString(
        serviceURL("challenges.cuid?challengeID=c%261&gameConfigID=cfg%201"));
    ASSERT_TRUE(start);
    // The start URL keeps the id escaped, while the store holds the decoded id and config.
    EXPECT_EQ(start->absoluteString(), serviceURL("challenge_start?challengeID=c%261"));
    EXPECT_EQ(store().valueForKey(kChallengeId), Value("c&1"));
    EXPECT_EQ(store().valueForKey(kChallengeConfig), Value("cfg 1"));

    // Confirming closes the interface, resets the pull tab and passes the stored config to the
    // delegate.
    session().notifyStartChallengeConfirmed();
    EXPECT_EQ(interface_.calls, (Lines{"close", "reset pull tab"}));
    EXPECT_EQ(delegate_.heard, Lines{"start cfg 1"});

    interface_.calls.clear();
    // A shown result opens the challenges tab at the signed result URL, asking for login, and
    // queues no post.
    session().postChallengeResult(2.5, true);
    EXPECT_EQ(interface_.calls, Lines{"tab challengestab " + resultURL("c%261", 2.5) + " login"});
    EXPECT_TRUE(queuedURLs().empty());

    // Quietly, it is a bodiless post the service takes once the player is logged in.
    service_.setChecksSignatures(true);
    // Once the UI has been activated, a quiet result is sent to the service, which now checks the
    // signature.
    session().loginHandler().uiHasBeenActivated();
    session().postChallengeResultForLastChallenge(2.5, false);
    ASSERT_TRUE(runUntil([&] { return !service_.received().empty(); }));
    EXPECT_EQ(service_.received()[0].request, "challenge_result");
    EXPECT_EQ(service_.received()[0].id, "c%261");  // as sent: "&" stays inside the id
    EXPECT_EQ(service_.received()[0].value, "2.500000");
}

TEST_F(CCPrivateSessionEventsTest, AResultWithoutAStartedChallengeIsNotPosted) {
    LogCapture log;
    // With no challenge id stored, neither form posts or shows anything, and each call logs one
    // line.
    session().postChallengeResult(1, false);
    session().postChallengeResult(1, true);
    EXPECT_TRUE(queuedURLs().empty());
    EXPECT_TRUE(interface_.calls.empty());
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(CCPrivateSessionEventsTest, TheResultDialogDependsOnReachingTheService) {
    session().postChallengeResultForLastChallenge(7, true);
    // When the service is reachable, the dialog state is 3 and the result 7 is kept for the
    // dialog. When it is unreachable, the state is 4. Both show the Challenge Results dialog and
    // queue nothing.
    EXPECT_EQ(session()._dialogState(), 3);
    EXPECT_EQ(session()._pendingResult(), 7);
    platform::net::ReachabilityProvider::setShared(std::make_shared<Unreachable>());
    session().postChallengeResultForLastChallenge(8, true);
    EXPECT_EQ(session()._dialogState(), 4);
    EXPECT_EQ(interface_.calls, (Lines{"dialog Challenge Results", "dialog Challenge Results"}));
    EXPECT_TRUE(queuedURLs().empty());
}

TEST_F(CCPrivateSessionEventsTest, APushShowsOnTheShownHostOrElseAsAPopup) {
    const std::string base = service_.baseURL();
    struct Case {
        bool shown;
        Value push;
        Lines expected;
    };
    const Value::Dictionary alert{{"alert", "Beat 300!"}};
    // While the UI is shown, a push is handed on only when it has both an href and an alert; the
    // href is joined to the service base URL. While the UI is not shown, the push becomes a popup.
    // Its title is Incoming Challenge Result for challenge_results.cuid and Incoming Challenge
    // otherwise, even for an empty push.
    const Case cases[] = {
        {true,
         Value::Dictionary{{"href", "challenges.cuid?id=1"}, {"aps", alert}},
         {"push Beat 300! " + base + "challenges.cuid?id=1 challengestab"}},
        {true, Value::Dictionary{{"href", "challenges.cuid"}}, {}},
        {true, Value::Dictionary{{"aps", alert}}, {}},
        {false,
         Value::Dictionary{{"href", "challenge_results.cuid"}, {"aps", alert}},
         {"popup Incoming Challenge Result: Please open Quillet for more information"}},
        {false, Value::Dictionary{}, {"popup Incoming Challenge: Please open Quillet for more information"}},
    };
    for (const Case& c : cases) {
        interface_.calls.clear();
        interface_.active = c.shown;
        session().didReceiveRemoteNotification(c.push);
        EXPECT_EQ(interface_.calls, c.expected);
    }
}

TEST_F(CCPrivateSessionEventsTest, PushTokensAndTheirRefusalReachTheService) {
    // Token bytes are sent as lower-case hex, so AB 01 FF becomes ab01ff. A refusal sends apns_off
    // with no value.
    session().didRegisterForRemoteNotificationsWithDeviceToken({0xAB, 0x01, 0xFF});
    session().didFailToRegisterForRemoteNotificationsWithError(platform::Error("push", 3, "no push here"));
    ASSERT_TRUE(runUntil([&] { return service_.received().size() == 2; }));
    // Both are sent at once, so they may arrive in either order.
    Lines taken;
    for (const auto& received : service_.received()) taken.push_back(received.request + " " + received.value);
    std::ranges::sort(taken);
    EXPECT_EQ(taken, (Lines{"apns_device_token.apns ab01ff", "apns_off.apns "}));
}

TEST_F(CCPrivateSessionEventsTest, TheLaunchLinkAndAnOpenedLinkBecomePending) {
    EXPECT_FALSE(session().appWasStartedFromPendingUrl());
    EXPECT_TRUE(session().didFinishLaunchingWithOptions(Value::Dictionary{
        {kLaunchOptionsRemoteNotificationKey, Value::Dictionary{{"href", "challenges.cuid"}}}}));
    EXPECT_EQ(session()._pendingIncomingUrlString(), "challenges.cuid");
    // With both a push link and a launch URL present, the launch URL becomes pending.
    EXPECT_TRUE(session().didFinishLaunchingWithOptions(Value::Dictionary{
        {kLaunchOptionsRemoteNotificationKey, Value::Dictionary{{"href", "challenges.cuid"}}},
        {kLaunchOptionsURLKey, "quillet://open?tab=1"}}));
    EXPECT_EQ(session()._pendingIncomingUrlString(), "quillet://open?tab=1");
    // An opened URL is accepted, but a one-character URL does not count as the app being started
    // from a link.
    EXPECT_TRUE(session().handleOpenUrl("x"));
    EXPECT_FALSE(session().appWasStartedFromPendingUrl());  // one character is no link
    session().handleOpenUrl("quillet://leaderboards");
    EXPECT_TRUE(session().appWasStartedFromPendingUrl());
}

TEST_F(CCPrivateSessionEventsTest, OnlyAllowedRotationsChangeTheOrientationAndAreAnnounced) {
    Lines announced;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, std::nullopt, &session(),
        [&](const platform::Notification& n) { announced.push_back(n.name); });
    platform::Application::sharedApplication().setStatusBarOrientation(1, false);
    // The status bar is at 1, which is outside the list {3, 4}, so the device orientation becomes
    // 3, the first allowed.
    session().lockToOrientationList({3, 4});
    EXPECT_EQ(session().currentDeviceOrientation(), 3);  // the status bar's is not allowed
    interface_.active = true;

    // Before any rotation is accepted, a did-rotate is ignored. Will-rotate ignores 1 as not
    // allowed and 3 as already current.
    session().didRotateFromInterfaceOrientation(1);      // nothing was accepted
    session().willRotateToInterfaceOrientation(1, 0.3);  // not allowed
    session().willRotateToInterfaceOrientation(3, 0.3);  // already so
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(interface_.calls.empty());

    // Rotating to 4 announces will, and the first did-rotate then announces did. A second
    // did-rotate has nothing pending and is ignored.
    session().willRotateToInterfaceOrientation(4, 0.3);
    EXPECT_EQ(session().currentDeviceOrientation(), 4);
    session().didRotateFromInterfaceOrientation(3);
    session().didRotateFromInterfaceOrientation(3);  // only once
    EXPECT_EQ(announced, (Lines{kOrientationWillChangeNotification, kOrientationDidChangeNotification}));
    EXPECT_EQ(interface_.calls, (Lines{"will 4", "did 3"}));
    EXPECT_EQ(session().currentInterfaceOrientation(), 4);
    // For orientation 4 the transform has a near 0 and b near -1, a quarter turn.
    const platform::CGAffineTransform turned = session().workaroundTransformForCurrentDeviceOrientation();
    EXPECT_NEAR(turned.a, 0, 1e-6);
    EXPECT_NEAR(turned.b, -1, 1e-6);

    LogCapture log;
    // An empty list and orientation 7 are each refused with a log line, and the list stays {3, 4}.
    session().lockToOrientationList({});
    session().lockToOrientation(7);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(session().deviceOrientationLockList(), (std::vector<int>{3, 4}));
    // The observer's lambda holds the local list by reference, so it is removed before that list
    // goes out of scope.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(CCPrivateSessionEventsTest, FormsGetTheCommonFields) {
    Value::Dictionary form{{"j_username", "ann"}};
    // Existing fields stay. Latitude and longitude read unavailable, and remember-me is set to
    // true.
    session().addCommonFieldsToFormModel(form);
    EXPECT_EQ(form, (Value::Dictionary{{"j_username", "ann"},
                                       {"quillet-latitude", "unavailable"},
                                       {"quillet-longitude", "unavailable"},
                                       {"_spring_security_remember_me", "true"}}));
}

}  // namespace
}  // namespace quillet::testing
