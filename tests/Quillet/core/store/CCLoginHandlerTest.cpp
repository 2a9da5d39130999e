#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Quillet/core/store/CCLoginHandler.h"
#include "platform/foundation/CalendarClock.h"
#include "tests/support/TempFolder.h"

namespace quillet {
namespace {

using platform::Ref;
using platform::Value;
using namespace datastore_keys;
using Calls = std::vector<std::string>;

/// Records, in order, what the handler asks of the parts around it.
struct Recorder {
    Calls calls;
};

class RecordingQueue : public CCPostQueueControl {
public:
    RecordingQueue(Recorder& recorder, std::string name) : recorder_(recorder), name_(std::move(name)) {}
    void retryAllPosts() override { recorder_.calls.push_back(name_ + ".retryAllPosts"); }
    void startPosting() override { recorder_.calls.push_back(name_ + ".startPosting"); }

private:
    Recorder& recorder_;
    std::string name_;
};

class RecordingBuffer : public CCBufferControl {
public:
    RecordingBuffer(Recorder& recorder, std::string name) : recorder_(recorder), name_(std::move(name)) {}
    void clearBuffer() override { recorder_.calls.push_back(name_ + ".clearBuffer"); }

private:
    Recorder& recorder_;
    std::string name_;
};

class RecordingSession : public CCLoginSession, public CCLoginPlayer {
public:
    explicit RecordingSession(Recorder& recorder) : recorder_(recorder) {}
    CCPostQueueControl& postQueue() override { return posts_; }
    CCPostQueueControl& gameCenterPostQueue() override { return gameCenterPosts_; }
    CCBufferControl& achievementBuffer() override { return achievements_; }
    CCBufferControl& offersBuffer() override { return offers_; }
    CCBufferControl& leaderboardBuffer() override { return leaderboards_; }
    void facebookLogout(bool refresh, bool clientOnly) override {
        recorder_.calls.push_back("facebookLogout(" + std::to_string(refresh) + "," +
                                  std::to_string(clientOnly) + ")");
    }
    void requestHistoricLeaderboardAndAchievementData() override { recorder_.calls.push_back("history"); }
    void pullTabUserSignedInChange() override { recorder_.calls.push_back("pullTab"); }
    void updatePlayerInfo() override { recorder_.calls.push_back("updatePlayerInfo"); }

private:
    Recorder& recorder_;
    RecordingQueue posts_{recorder_, "posts"}, gameCenterPosts_{recorder_, "gcPosts"};
    RecordingBuffer achievements_{recorder_, "achievements"}, offers_{recorder_, "offers"},
        leaderboards_{recorder_, "leaderboards"};
};

class CCLoginHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSource_ = platform::CalendarClock::setSource([this] { return now_; });
    }
    void TearDown() override { platform::CalendarClock::setSource(previousSource_); }

    std::string path() const { return (folder_.path() / "DataStore").string(); }
    Ref<CCLoginHandler> makeHandler() {
        return platform::makeRef<CCLoginHandler>(*store_, session_, session_, fetchManager_.get());
    }
    /// Whether a store write happened since the last call.
    bool wrote() { return std::filesystem::remove(path()); }

    testsupport::TempFolder folder_;
    Ref<CCDataStore> store_ = platform::makeRef<CCDataStore>(path());
    Recorder recorder_;
    RecordingSession session_{recorder_};
    Ref<platform::Object> fetchManager_ = platform::makeRef<platform::Object>();
    double now_ = 300000000;
    platform::CalendarClock::Source previousSource_;
};

TEST_F(CCLoginHandlerTest, TheCacheIsFilledOnFirstReadAndAnUnchangedValueWritesNothing) {
    Ref<CCLoginHandler> handler = makeHandler();
    EXPECT_FALSE(handler->isUserLoggedIn());
    handler->setActivatedUiProxy(false);
    EXPECT_FALSE(wrote());
    EXPECT_FALSE(store_->valueForKey(kLoginUiActivated).isBoolean());

    handler->setTosAcceptedProxy(true);
    EXPECT_TRUE(wrote());
    handler->setTosAcceptedProxy(true);
    EXPECT_FALSE(wrote());
    handler->setTosAcceptedProxy(false);
    EXPECT_TRUE(wrote());
    EXPECT_FALSE(handler->isUserTOSAccepted());
    EXPECT_EQ(Value(false), store_->valueForKey(kLoginTosAccepted));
    EXPECT_TRUE(store_->valueForKey(kLoginTosAccepted).isBoolean());

    // A later run reads what was stored.
    store_->setValueForKey(kLoginUiActivated, Value(true));
    EXPECT_TRUE(makeHandler()->isUserLoggedIn());
    EXPECT_FALSE(handler->isUserLoggedIn());  // this run's cache holds
}

TEST_F(CCLoginHandlerTest, TheFirstOpeningOfTheInterfaceLogsInForGood) {
    Ref<CCLoginHandler> handler = makeHandler();
    handler->uiHasBeenActivated();
    EXPECT_EQ((Calls{"posts.retryAllPosts", "posts.startPosting", "gcPosts.retryAllPosts",
                     "gcPosts.startPosting", "history"}),
              recorder_.calls);
    EXPECT_TRUE(handler->isUserLoggedIn());
    recorder_.calls.clear();
    handler->uiHasBeenActivated();
    EXPECT_TRUE(recorder_.calls.empty());
    EXPECT_TRUE(platform::makeRef<CCDataStore>(path())->valueForKey(kLoginUiActivated).asBoolean());
}

TEST_F(CCLoginHandlerTest, FetchesOfTheTermsPageSetTheAcceptance) {
    Ref<CCLoginHandler> handler = makeHandler();
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto post = [&](platform::Object* sender, const char* url, Value status) {
        center.postNotification(url, sender, Value(Value::Dictionary{{"url", url}, {"status", status}}));
    };
    post(fetchManager_.get(), "https://h/quillet/tos?termsAccepted=true", Value(2));
    post(nullptr, "https://h/quillet/tos?termsAccepted=true", Value(1));
    EXPECT_FALSE(handler->isUserTOSAccepted());
    EXPECT_TRUE(recorder_.calls.empty());

    post(fetchManager_.get(), "https://h/quillet/tos?termsAccepted=true", Value(1));
    EXPECT_TRUE(handler->isUserTOSAccepted());
    EXPECT_EQ(
        (Calls{"posts.retryAllPosts", "posts.startPosting", "gcPosts.retryAllPosts", "gcPosts.startPosting"}),
        recorder_.calls);
    post(fetchManager_.get(), "https://h/quillet/tos?termsAccepted=false", Value(1));
    EXPECT_FALSE(handler->isUserTOSAccepted());

    handler = nullptr;  // gone, and no longer observing
    post(fetchManager_.get(), "https://h/quillet/tos?termsAccepted=true", Value(1));
}

TEST_F(CCLoginHandlerTest, ASwitchedOrSignedOutPlayerStartsOver) {
    Ref<CCLoginHandler> handler = makeHandler();
    handler->setTosAcceptedProxy(true);
    handler->userWasSwitched();
    EXPECT_EQ((Calls{"achievements.clearBuffer", "offers.clearBuffer", "leaderboards.clearBuffer",
                     "facebookLogout(0,1)", "history", "updatePlayerInfo", "pullTab"}),
              recorder_.calls);
    EXPECT_FALSE(handler->isUserTOSAccepted());
    EXPECT_FALSE(handler->isFirstUiActivationToday());

    recorder_.calls.clear();
    handler->userWasSignedOut();
    EXPECT_EQ((Calls{"achievements.clearBuffer", "offers.clearBuffer", "leaderboards.clearBuffer",
                     "facebookLogout(0,1)", "updatePlayerInfo", "pullTab"}),
              recorder_.calls);
}

TEST_F(CCLoginHandlerTest, AnActivationCountsAsTheDaysFirstAfterTwelveHours) {
    Ref<CCLoginHandler> handler = makeHandler();
    EXPECT_TRUE(handler->isFirstUiActivationToday());
    handler->setIsFirstUiActivationToday(true);
    EXPECT_FALSE(wrote());

    handler->setIsFirstUiActivationToday(false);
    EXPECT_TRUE(wrote());
    EXPECT_EQ(Value(now_), store_->valueForKey(kLoginUiActivatedTimer));
    now_ += 43200;
    EXPECT_FALSE(handler->isFirstUiActivationToday());
    handler->setIsFirstUiActivationToday(false);
    EXPECT_FALSE(wrote());
    now_ += 1;
    EXPECT_TRUE(handler->isFirstUiActivationToday());

    now_ -= 1;
    handler->setIsFirstUiActivationToday(true);
    EXPECT_TRUE(wrote());
    EXPECT_TRUE(store_->valueForKey(kLoginUiActivatedTimer).isNull());
}

}  // namespace
}  // namespace quillet
