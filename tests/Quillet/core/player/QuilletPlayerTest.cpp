/*
 * Drives QuilletPlayer and QuilletVirtualGoods against the scripted service from SessionFixture.
 * The player downloads the user_info document, and each update ends by telling the player delegate
 * and then the goods delegate, which UpdateRecorder writes down as two lines. The tests wait for
 * those two lines through awaitUpdate. Then they check the update state, the values read from the
 * document, and the session-wide effects the document has: icon badge, terms acceptance, and
 * Twitter and Facebook tokens. The fixture resets the badge and the reachability provider around
 * each test, because both are process-wide.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/player/QuilletPlayer.h"
#include "Quillet/core/player/QuilletVirtualGoods.h"
#include "Quillet/core/session/QuilletSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/system/Reachability/Reachability.h"
#include "platform/app/Application.h"
#include "platform/net/ReachabilityProvider.h"
#include "tests/Quillet/core/session/SessionFixture.h"
#include "tests/support/LogCapture.h"

namespace quillet::testing {
namespace {

using platform::Value;
using testsupport::HttpReply;

// The default document. The gift is an integer that must also read back as text, and balances is
// an empty dictionary that the goods report as null.
constexpr const char* kPlayerDocument =
    R"({"quilletuser":"tester","quilletplayerid":42,"badge":0,"gifts":[1234567890],)"
    R"("goods":{"sword":1},"balances":{}})";

/// Writes down what both delegates hear at the end of each update.
class UpdateRecorder : public QuilletPlayerDelegate, public QuilletVirtualGoodsDelegate {
public:
    // Only success is recorded, so the lines stay comparable between tests.
    void quilletPlayerInfoUpdatedWithSuccess(bool success, QuilletPlayer*) override {
        heard.push_back(std::string("player ") + (success ? "YES" : "NO"));
    }
    // Goods and balances are written as compact JSON after the success word, so one line shows
    // what the goods held when the update ended.
    void quilletVirtualGoodsInfoUpdatedWithSuccess(bool success, const Value& goods,
                                                   const Value& balances) override {
        heard.push_back(std::string("goods ") + (success ? "YES " : "NO ") + text(goods) + " " +
                        text(balances));
    }
    // Writes null as "null", and writes "?" for a value JSONRepresentation cannot write.
    static std::string text(const Value& value) {
        return value.isNull() ? "null" : JSONRepresentation(value).value_or("?");
    }
    // Lines in arrival order; awaitUpdate expects two new ones per update, one from each delegate.
    Lines heard;
};

class QuilletPlayerTest : public SessionFixture {
protected:
    // Header and signature checks stay on for every test. The delegates are set right after the
    // player starts, so no update end is missed, and the badge starts at 0 for the badge cases.
    QuilletPlayerTest() {
        service_.setChecksHeaders(true);
        service_.setChecksSignatures(true);
        service_.setPlayerData(kPlayerDocument);
        QuilletPlayer::startWithSession(activatedSession());
        player().setDelegate(&recorder_);
        QuilletVirtualGoods::sharedInstance()->setDelegate(&recorder_);
        platform::Application::sharedApplication().setApplicationIconBadgeNumber(0);
    }
    // Clears the reachability provider, so an Unreachable stub from one test cannot reach the
    // next.
    ~QuilletPlayerTest() override {
        platform::Application::sharedApplication().setApplicationIconBadgeNumber(0);
        platform::net::ReachabilityProvider::setShared(nullptr);
    }

    static QuilletPlayer& player() { return *QuilletPlayer::sharedInstance(); }

    /// The player document requests the service took so far.
    int playerRequests() const {
        int count = 0;
        // Counts only requests for the player document among everything the server took.
        for (const auto& request : server_.requests())
            if (request.path() == "/quillet/user_info") ++count;
        return count;
    }
    /// Runs until both delegates heard the update that is under way.
    void awaitUpdate() {
        // Counting from the current size makes earlier updates irrelevant; the wait ends once both
        // delegates have added their line.
        const std::size_t before = recorder_.heard.size();
        ASSERT_TRUE(runUntil([&] { return recorder_.heard.size() >= before + 2; }));
    }
    /// The player brought up to date with the service's document.
    void holdDocument() {
        // Starts the first download and insists that it succeeded, so later steps have a document
        // to fall back on.
        player().startUpdating();
        awaitUpdate();
        ASSERT_EQ(player().updateState(), QuilletPlayer::kUpToDate);
    }
    void announceReachabilityChange() {
        // Posts the notification the player watches to react to network changes.
        platform::NotificationCenter::defaultCenter().postNotification(kReachabilityChangedNotification);
    }

    UpdateRecorder recorder_;
};

TEST_F(QuilletPlayerTest, TheDocumentArrivesSignedAndAnswersThePlayersQuestions) {
    // The document URL is the service base followed by user_info and the signature of an empty
    // string.
    EXPECT_EQ(player().urlForPlayerData()->absoluteString(),
              service_.baseURL() + "user_info?sig=" + service_.signature(""));
    holdDocument();
    // Balances show as null because the document's empty dictionary counts as none.
    EXPECT_EQ(recorder_.heard, (Lines{"player YES", R"(goods YES {"sword":1} null)"}));
    EXPECT_TRUE(player().playerInfoIsUpToDate());
    EXPECT_EQ(player().gifts(), Value(Value::Array{Value(1234567890)}));
    EXPECT_EQ(player().gifts().asArray()[0].stringValue(), "1234567890");
    EXPECT_EQ(player().alias(), "tester");
    EXPECT_TRUE(player().isQuilletUser());
    EXPECT_EQ(player().quilletPlayerId(), "42");
    EXPECT_EQ(player().numberOfQuilletFriends(), 0u) << "an absent count is none, not -1";
    EXPECT_TRUE(player().giftsLeftToSend().isNull());
    EXPECT_TRUE(QuilletVirtualGoods::sharedInstance()->virtualGoodsInfoIsUpToDate());
    EXPECT_EQ(QuilletVirtualGoods::sharedInstance()->goods(), Value(Value::Dictionary{{"sword", 1}}));
    EXPECT_TRUE(QuilletVirtualGoods::sharedInstance()->balances().isNull()) << "an empty dictionary is none";
    // The session's text form wraps the player document under "data".
    const std::optional<std::string> text = QuilletSession::convertToNSString(player());
    ASSERT_TRUE(text);
    EXPECT_EQ((*JSONValue(*text))["data"]["quilletuser"], Value("tester"));
    // The reads above use the held document, so holdDocument's request stays the only one.
    EXPECT_EQ(playerRequests(), 1);
}

// Whatever the service answers, the update ends: only a player document counts as success, and a
// failed one keeps the older document.
TEST_F(QuilletPlayerTest, EveryEndOfAnUpdateTellsBothDelegates) {
    // The first case replaces the held document with this one, so every later failure must leave
    // gifts as [7]; the order of the cases matters.
    const std::string document = envelope("playerdata", R"({"gifts":[7]})");
    struct Case {
        const char* name;
        std::vector<HttpReply> replies;
        bool success;
    };
    const Case cases[] = {
        {"a new document", {HttpReply::withStatus(200, document)}, true},
        {"server error twice", {HttpReply::withStatus(500), HttpReply::withStatus(500)}, false},
        {"moved twice",
         {HttpReply::redirect(302, "/elsewhere"), HttpReply::redirect(302, "/elsewhere")},
         false},
        {"gone", {HttpReply::withStatus(410)}, false},
        {"empty", {HttpReply::withStatus(200)}, false},
        {"garbage", {HttpReply::withStatus(200, "<html>down for maintenance</html>")}, false},
        {"no envelope", {HttpReply::withStatus(200, R"({"data":{"gifts":[7]}})")}, false},
        {"another document", {HttpReply::withStatus(200, envelope("uidesc", "{}"))}, false},
    };
    // A document is held before the loop, so each failure ends in kFailedWithOldData rather than
    // kFailedWithoutData.
    holdDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_.heard.clear();
        // Cases that script two replies for a 500 or a redirect supply one reply for each request
        // the player might make.
        service_.scriptReplies("user_info", c.replies);
        player().updatePlayerInfo();
        // updatePlayerInfo switches to kUpdating before it returns.
        EXPECT_EQ(player().updateState(), QuilletPlayer::kUpdating);
        awaitUpdate();
        EXPECT_EQ(recorder_.heard[0], c.success ? "player YES" : "player NO");
        // Nine characters cover "goods YES" or "goods NO " with its trailing space, so the JSON
        // after them is ignored.
        EXPECT_EQ(recorder_.heard[1].substr(0, 9), c.success ? "goods YES" : "goods NO ");
        EXPECT_EQ(player().updateState(),
                  c.success ? QuilletPlayer::kUpToDate : QuilletPlayer::kFailedWithOldData);
        EXPECT_EQ(player().gifts(), Value(Value::Array{Value(7)})) << "the older document stays";
    }
}

// A read with no document returns null and starts a download; the state is kUpdating at once.
TEST_F(QuilletPlayerTest, ReadingBeforeAnyDocumentStartsOneDownload) {
    EXPECT_TRUE(player().gifts().isNull());
    EXPECT_EQ(player().updateState(), QuilletPlayer::kUpdating);
    EXPECT_EQ(player().alias(), std::nullopt) << "a second read while it runs starts nothing";
    // The goods read nothing either until the player's document arrives.
    EXPECT_TRUE(QuilletVirtualGoods::sharedInstance()->goods().isNull());
    awaitUpdate();
    EXPECT_EQ(playerRequests(), 1);
    EXPECT_FALSE(player().gifts().isNull());
}

// With the network unreachable, a failed first download sets kFailedWithoutData. After that, start
// and update requests make no new request until a reachability change finds the network back. That
// change returns the player to kIdle, ready for a new start.
TEST_F(QuilletPlayerTest, AFailedFirstDownloadWaitsForTheNetwork) {
    platform::net::ReachabilityProvider::setShared(std::make_shared<Unreachable>());
    service_.scriptReplies("user_info", {HttpReply::withStatus(500), HttpReply::withStatus(500)});
    player().startUpdating();
    awaitUpdate();
    EXPECT_EQ(recorder_.heard, (Lines{"player NO", "goods NO null null"}));
    EXPECT_EQ(player().updateState(), QuilletPlayer::kFailedWithoutData);
    const int tried = playerRequests();
    player().startUpdating();
    player().updatePlayerInfo();
    EXPECT_EQ(player().updateState(), QuilletPlayer::kFailedWithoutData);
    EXPECT_EQ(playerRequests(), tried);
    announceReachabilityChange();
    EXPECT_EQ(player().updateState(), QuilletPlayer::kFailedWithoutData) << "still unreachable";

    platform::net::ReachabilityProvider::setShared(nullptr);
    announceReachabilityChange();
    EXPECT_EQ(player().updateState(), QuilletPlayer::kIdle);
    player().startUpdating();
    awaitUpdate();
    EXPECT_EQ(player().updateState(), QuilletPlayer::kUpToDate);
}

TEST_F(QuilletPlayerTest, TheBadgeGoesOnTheIconUnlessItIsNoneOrTheGameSaysNo) {
    struct Case {
        const char* badge;
        const char* setting7;
        long icon;
    };
    // The icon is set to 5 before each case, so 5 means the badge was not applied. Badges 0 and -2
    // are skipped, setting 7 as "YES" blocks the badge, and "NO" or unset lets 3 through.
    const Case cases[] = {
        {"3", nullptr, 3}, {"0", nullptr, 5}, {"3", "YES", 5}, {"3", "NO", 3}, {"-2", nullptr, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.badge) + " " + (c.setting7 ? c.setting7 : "unset"));
        platform::Application::sharedApplication().setApplicationIconBadgeNumber(5);
        // nullptr stands for setting 7 left unset.
        CCPrivateSession::sharedInstance()->activateQuilletSetting(7, Value(c.setting7));
        service_.setPlayerData(std::string(R"({"badge":)") + c.badge + "}");
        player().updatePlayerInfo();
        awaitUpdate();
        EXPECT_EQ(platform::Application::sharedApplication().applicationIconBadgeNumber(), c.icon);
    }
}

TEST_F(QuilletPlayerTest, TheDocumentSaysWhetherTheTermsWereAccepted) {
    struct Case {
        const char* member;  // "" for none
        bool before;
        bool after;
    };
    // Both the string "true" and a bare true count as accepted, and so does the string "yes,
    // true". Without the member, the earlier acceptance stays as it was.
    const Case cases[] = {
        {R"("true")", false, true}, {R"("false")", true, false},     {"true", false, true},
        {"false", true, false},     {R"("yes, true")", false, true}, {"", true, true},
        {"", false, false},
    };
    CCLoginHandler& login = CCPrivateSession::sharedInstance()->loginHandler();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + (c.before ? " accepted before" : " declined before"));
        login.setTosAcceptedProxy(c.before);
        // An empty member text gives a document without termsAccepted.
        service_.setPlayerData(*c.member ? std::string(R"({"termsAccepted":)") + c.member + "}" : "{}");
        player().updatePlayerInfo();
        awaitUpdate();
        EXPECT_EQ(login.isUserTOSAccepted(), c.after);
    }
}

/// The session's Twitter half as far as the player reaches it: what it was handed.
class RecordingTwitter : public CCSessionTwitter {
public:
    // Keeps a reference to the caller's list, so the list must outlive this object.
    explicit RecordingTwitter(Lines& synced) : synced_(synced) {}
    void twitterLogin() override {}
    void twitterLogout(bool, bool) override {}
    void twitterProcessManualPinEntry(const std::optional<std::string>&) override {}
    void twitterSyncClientTokenWithServerToken(const std::optional<std::string>& token,
                                               const std::optional<std::string>& secret) override {
        // Records the token and the secret, writing "(none)" for either one that is absent.
        synced_.push_back(token.value_or("(none)") + " " + secret.value_or("(none)"));
    }

private:
    Lines& synced_;
};

// A twitterid that is not a string, with no twittertoken, reaches the session as no token and no
// secret.
TEST_F(QuilletPlayerTest, TheDocumentsTwitterTokensGoToTheSessionsTwitterHalf) {
    Lines synced;
    CCPrivateSession::sharedInstance()->setTwitter(std::make_unique<RecordingTwitter>(synced));
    service_.setPlayerData(R"({"twitterid":"42-tok","twittertoken":"s3cret"})");
    player().updatePlayerInfo();
    awaitUpdate();
    service_.setPlayerData(R"({"twitterid":7})");
    player().updatePlayerInfo();
    awaitUpdate();
    EXPECT_EQ(synced, (Lines{"42-tok s3cret", "(none) (none)"}));
    CCPrivateSession::sharedInstance()->setTwitter(nullptr);
}

/// The session's social network half as far as the player reaches it: the tokens it was handed.
class RecordingFacebookTokens : public CCSessionFacebook {
public:
    // Keeps a reference to the caller's list, so the list must outlive this object.
    explicit RecordingFacebookTokens(Lines& synced) : synced_(synced) {}
    void facebookDisplayLoginDialogForMode(int, const std::optional<platform::Value::Dictionary>&) override {}
    void facebookLogout(bool, bool) override {}
    void facebookSyncClientTokenWithServerToken(const std::optional<std::string>& token) override {
        // An absent token is recorded as "(none)".
        synced_.push_back(token.value_or("(none)"));
    }

private:
    Lines& synced_;
};

TEST_F(QuilletPlayerTest, TheDocumentsFacebookTokenGoesToTheSessionsSocialNetworkHalf) {
    Lines synced;
    RecordingFacebookTokens facebook(synced);
    CCPrivateSession::sharedInstance()->setFacebook(&facebook);
    service_.setPlayerData(R"({"facebooktoken":"AAA+b/c"})");
    player().updatePlayerInfo();
    awaitUpdate();
    // A facebooktoken of false reaches the session as no token.
    service_.setPlayerData(R"({"facebooktoken":false})");
    player().updatePlayerInfo();
    awaitUpdate();
    EXPECT_EQ(synced, (Lines{"AAA+b/c", "(none)"}));
    CCPrivateSession::sharedInstance()->setFacebook(nullptr);
}

// Posting goods sends one body holding goods and balances, and the service's reply becomes the
// player document. Both delegates hear the result.
TEST_F(QuilletPlayerTest, GoodsAndBalancesArePostedAndTheAnswerBecomesTheDocument) {
    holdDocument();
    recorder_.heard.clear();
    service_.setPlayerData(R"({"goods":{"shield":2},"balances":{"gold":40}})");
    QuilletVirtualGoods& goods = *QuilletVirtualGoods::sharedInstance();
    goods.postGoods(Value(Value::Dictionary{{"shield", 2}}), Value(Value::Dictionary{{"gold", 40}}));
    goods.postBalances(Value(Value::Dictionary{{"gold", 1}}));  // refused: an update is under way
    awaitUpdate();
    EXPECT_EQ(recorder_.heard, (Lines{"player YES", R"(goods YES {"shield":2} {"gold":40})"}));
    // Only one post reached the service; the refused postBalances sent nothing.
    ASSERT_EQ(service_.received().size(), 1u);
    EXPECT_EQ(*JSONValue(service_.received()[0].value),
              Value(Value::Dictionary{{"goods", Value::Dictionary{{"shield", 2}}},
                                      {"balances", Value::Dictionary{{"gold", 40}}}}));

    // An answer that is no document leaves the posted values out of the player's document.
    service_.scriptReplies("user_info", {HttpReply::withStatus(200)});
    // The scripted reply is an empty 200, so the goods report failure and keep the shield and gold
    // values instead of the posted bow.
    goods.postGoods(Value(Value::Dictionary{{"bow", 1}}));
    awaitUpdate();
    EXPECT_EQ(recorder_.heard.back(), R"(goods NO {"shield":2} {"gold":40})");
}

// Each locked good sets image activation for its name in the data store; a name not in the list
// stays unset.
TEST_F(QuilletPlayerTest, LockedGoodsShowLockedOnTheScreens) {
    QuilletVirtualGoods::sharedInstance()->setLockedGoods({Value("sword"), Value("bow")});
    EXPECT_TRUE(CCDataStore::sharedInstance()->isImageActivationSetForToken("bow"));
    EXPECT_FALSE(CCDataStore::sharedInstance()->isImageActivationSetForToken("shield"));
}

TEST_F(QuilletPlayerTest, TheSessionStartsThePlayerAndASwitchedUserRefreshesIt) {
    // Drops the shared player so that initWithAppID has to create a new one. The delegate is then
    // set again on that new instance.
    QuilletPlayer::releaseSharedInstance();
    QuilletSession::initWithAppID("APP1", nullptr, 1.0, "vantorals_universal_02", "KEY1");
    player().setDelegate(&recorder_);
    holdDocument();
    // A user switch starts a fresh download at once, which brings the count to two requests.
    CCPrivateSession::sharedInstance()->loginHandler().userWasSwitched();
    EXPECT_EQ(player().updateState(), QuilletPlayer::kUpdating);
    awaitUpdate();
    EXPECT_EQ(playerRequests(), 2);
}

TEST_F(QuilletPlayerTest, PublicCallsAreLogged) {
    // Public calls log their class, their method, and any argument written as JSON.
    const Lines lines = testsupport::linesLoggedBy([&] {
        player().playerInfoIsUpToDate();
        QuilletVirtualGoods::sharedInstance()->postBalances(Value(Value::Dictionary{{"gold", 3}}));
    });
    EXPECT_EQ(lines, (Lines{"--> QuilletPlayer playerInfoIsUpToDate",
                            R"(--> QuilletVirtualGoods postBalances: {"gold":3})"}));
}

}  // namespace
}  // namespace quillet::testing
