/*
 * Tests CCAsyncPostManager, the queue that sends achievement, player-goods, analytics and
 * device-token posts to the fake service. Each test opens a manager, schedules posts built by the
 * fixture helpers, and drives the main loop with runFor or runUntil while changing the session's
 * reachability, suspended, loggedIn and tosAccepted flags. Most tests check what the service took
 * and what stays in serverDataArray. The restart tests let a manager save to the "PostManager"
 * file, waiting for the background write, and then open another manager to read it. holdRepliesFor
 * with release keeps one post in flight, so partial clears and duplicate removal can be seen while
 * a send is still under way.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <vector>

#include "Quillet/core/queues/CCAsyncPostManager.h"
#include "Quillet/core/server/CCAnalyticData.h"
#include "Quillet/core/server/CCDeviceToken.h"
#include "Quillet/core/server/CCPlayerData.h"
#include "Quillet/core/server/CCUrlServerData.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/system/Reachability/Reachability.h"
#include "tests/Quillet/core/queues/QueueFixture.h"
#include "tests/support/LogCapture.h"

namespace quillet::testing {
namespace {

using platform::Ref;
using platform::Value;
using platform::net::URL;
using testsupport::FakeSocialServer;
using testsupport::HttpReply;

class CCAsyncPostManagerTest : public QueueFixture {
protected:
    // Achievement posts wait while the player is not logged in, so logging in here lets them go
    // unless a test turns it off.
    CCAsyncPostManagerTest() { session_->loggedIn = true; }

    static Ref<CCAsyncPostManager> open() {
        // The restart tests call this again after the previous manager's scope has ended and
        // expect the new one to load what was saved.
        return Ref<CCAsyncPostManager>(CCAsyncPostManager::postManager());
    }

    /// The signed report of an obtained achievement.
    Ref<CCNullPost> achievement(const std::string& id) {
        Ref<CCNullPost> post = Ref<CCNullPost>::adopt(new CCNullPost);
        // The sig parameter is the fake service's signature over "1", the same text as the value
        // parameter.
        post->initWithUrl(parsedServiceURL("achievement_obtained?achievementID=" + id +
                                           "&value=1&sig=" + service_.signature("1")));
        return post;
    }
    Ref<CCPlayerData> goods(const std::string& path, int gems) {
        Ref<CCPlayerData> post = Ref<CCPlayerData>::adopt(new CCPlayerData);
        post->initWithUrl(parsedServiceURL(path));
        // The goods become the post body, sent as JSON.
        post->setGoods(Value::Dictionary{{"gem", gems}});
        return post;
    }
    Ref<CCAnalyticData> usage() {
        Ref<CCAnalyticData> post(CCAnalyticData::serverData());
        // The URL is assigned directly because this object is made by serverData() rather than
        // initialised with a URL.
        post->_url = parsedServiceURL("analytics");
        return post;
    }

    /// Answers the path only once `release` is called (or after 10 s), so a post stays in flight.
    void holdRepliesFor(const std::string& path) {
        // The handler holds its own copy of the shared future, so it can wait on the server's
        // thread, then answers 200 once released or after 10 s.
        server_.route("/quillet/" + path, [released = released_](const testsupport::HttpRequest&) {
            released.wait_for(std::chrono::seconds(10));
            return HttpReply::withStatus(200);
        });
    }
    // Call at most once per test: a second set_value on the promise throws.
    void release() { release_.set_value(); }

    /// Runs the loop until no post is being sent.
    void settle(const CCAsyncPostManager& manager) {
        // Holds a reference, so each check of the predicate sees the queue as it is at that
        // moment.
        const auto& queue = manager.serverDataArray();
        ASSERT_TRUE(runUntil([&] {
            return std::none_of(queue.begin(), queue.end(),
                                [](const auto& data) { return data->_networkOpInProgress; });
        }));
    }
    /// What the service took: the request names, or for achievements their ids.
    std::vector<std::string> taken() const {
        std::vector<std::string> taken;
        // An achievement is recorded by its id and anything else by its request name; for example,
        // achievement("a1") gives "a1" and goods("user_info?sig=S", 1) gives "user_info".
        for (const FakeSocialServer::Received& received : service_.received())
            taken.push_back(received.id.empty() ? received.request : received.id);
        return taken;
    }

private:
    std::promise<void> release_;
    // Declared after release_, so the promise exists when this initialiser takes its future.
    std::shared_future<void> released_ = release_.get_future().share();
};

TEST_F(CCAsyncPostManagerTest, PostsWaitForTheNetworkThenGoTwoAtATimeInQueueOrder) {
    // With no network, the scheduled posts stay queued and none is sent.
    session_->reachability = 0;
    Ref<CCAsyncPostManager> manager = open();
    manager->startPosting();
    for (const char* id : {"a1", "a2", "a3"}) manager->scheduleDataForPost(achievement(id));
    runFor(5);
    EXPECT_TRUE(server_.requests().empty());

    session_->reachability = 2;
    // The notification starts a pass at once: the checks that follow run without turning the loop,
    // and they show at most two posts in flight, in queue order.
    platform::NotificationCenter::defaultCenter().postNotification(kReachabilityChangedNotification);
    const auto& queue = manager->serverDataArray();
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_TRUE(queue[0]->_networkOpInProgress);
    EXPECT_TRUE(queue[1]->_networkOpInProgress);
    EXPECT_FALSE(queue[2]->_networkOpInProgress);
    ASSERT_TRUE(runUntil([&] { return manager->serverDataArray().empty(); }));
    std::vector<std::string> ids = taken();
    // The two concurrent posts can finish in either order, so the ids are sorted.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"a1", "a2", "a3"}));
}

TEST_F(CCAsyncPostManagerTest, EachKindOfPostWaitsForItsGate) {
    struct Case {
        const char* name;
        bool suspended, loggedIn, tosAccepted;
        std::vector<std::string> taken;  // sorted
    };
    // The flags gate each kind separately: when not logged in only the achievement waits, when the
    // terms are not accepted only the analytics post waits, and when suspended everything waits.
    const Case cases[] = {
        {"open", false, true, true, {"a1", "analytics", "user_info"}},
        {"suspended", true, true, true, {}},
        {"not logged in", false, false, true, {"analytics", "user_info"}},
        {"terms not accepted", false, true, false, {"a1", "user_info"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The service's record grows across cases, so this marks where the current case begins.
        const std::size_t before = service_.received().size();
        session_->suspended = c.suspended;
        session_->loggedIn = c.loggedIn;
        session_->tosAccepted = c.tosAccepted;
        Ref<CCAsyncPostManager> manager = open();
        // Empties whatever an earlier case left queued, so each case starts with exactly these
        // three posts.
        manager->clearData();
        manager->scheduleDataForPost(achievement("a1"));
        manager->scheduleDataForPost(goods("user_info?sig=S", 1));
        manager->scheduleDataForPost(usage());
        manager->startPosting();
        settle(*manager);
        std::vector<std::string> names = taken();
        names.erase(names.begin(), names.begin() + static_cast<long>(before));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.taken);
        // Every post not taken stays queued; for example, "suspended" takes none and leaves all 3.
        EXPECT_EQ(manager->serverDataArray().size(), 3 - c.taken.size());
    }
}

TEST_F(CCAsyncPostManagerTest, WhilePostingIsSuspendedAPassNeitherSendsNorSaves) {
    session_->reachability = 0;
    {
        Ref<CCAsyncPostManager> saving = open();
        saving->scheduleDataForPost(achievement("a1"));
        runFor(3);
        saving->waitForBackgroundWrite();
    }
    // A save renames a new file over the old one, so an unchanged inode means no save has happened
    // since.
    const auto fileIdentity = [&] {
        struct stat status {};
        ::stat((documents_.path() / "PostManager").c_str(), &status);
        return status.st_ino;  // a save renames a new file over the old one
    };
    const auto saved = fileIdentity();
    session_->reachability = 2;
    session_->suspended = true;
    Ref<CCAsyncPostManager> manager = open();
    manager->startPosting();
    // While suspended, neither startPosting nor a change of reachability may send or rewrite the
    // file.
    platform::NotificationCenter::defaultCenter().postNotification(kReachabilityChangedNotification);
    runFor(3);
    manager->waitForBackgroundWrite();
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(fileIdentity(), saved);

    session_->suspended = false;
    // After unsuspending, a new startPosting is needed to begin the pass.
    manager->startPosting();
    ASSERT_TRUE(runUntil([&] { return manager->serverDataArray().empty(); }));
    EXPECT_EQ(taken(), std::vector<std::string>{"a1"});
}

TEST_F(CCAsyncPostManagerTest, OutcomesDecideWhetherAPostStaysAndIsTriedAgain) {
    // The server closes the connection after the head, so the 404 body never arrives.
    HttpReply cut = HttpReply::withStatus(404, "never sent");
    cut.closeAfterHead = true;
    struct Case {
        const char* name;
        std::vector<HttpReply> replies;
        std::size_t requests;  // in this run, before any retry
        bool stays;
    };
    // For example, two 500s use both attempts of this run and the post stays; a 410 ends it after
    // one request, like a 201.
    const Case cases[] = {
        {"taken", {HttpReply::withStatus(201)}, 1, false},
        {"failing twice", {HttpReply::withStatus(500), HttpReply::withStatus(500)}, 2, true},
        {"bad request", {HttpReply::withStatus(400), HttpReply::withStatus(400)}, 2, true},
        {"cut after not found", {cut}, 1, true},
        {"redirected", {HttpReply::redirect(302, "/quillet/elsewhere")}, 2, true},  // both hops
        {"gone", {HttpReply::withStatus(410)}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<CCAsyncPostManager> manager = open();
        manager->clearData();
        service_.scriptReplies("achievement_obtained", c.replies);
        const std::size_t before = server_.requests().size();
        manager->scheduleDataForPost(achievement("a1"));
        manager->startPosting();
        settle(*manager);
        EXPECT_EQ(server_.requests().size() - before, c.requests);
        EXPECT_EQ(manager->serverDataArray().size(), c.stays ? 1u : 0u);
        if (!c.stays) continue;
        // Parked for this run until asked to retry; the service takes it then.
        manager->startPosting();
        settle(*manager);
        // The request count is unchanged, so startPosting alone does not resend a parked post.
        EXPECT_EQ(server_.requests().size() - before, c.requests);
        // retryAllPosts sends the parked post again; the scripted replies have been used by then.
        manager->retryAllPosts();
        ASSERT_TRUE(runUntil([&] { return manager->serverDataArray().empty(); }));
    }
}

TEST_F(CCAsyncPostManagerTest, ATakenPostRemovesItsDuplicatesButNotOtherPostsWithEqualData) {
    holdRepliesFor("hold");
    Ref<CCAsyncPostManager> manager = open();
    Ref<CCPlayerData> first = goods("user_info?sig=S", 1);
    Ref<CCPlayerData> held = goods("hold", 9);
    Ref<CCPlayerData> duplicate = goods("user_info?sig=S", 1);
    Ref<CCAnalyticData> sameData = usage();
    // sameData shares its data with first but has a different kind and URL.
    sameData->_mainDataDictionary = first->_mainDataDictionary;
    for (CCAbstractServerData* post :
         std::initializer_list<CCAbstractServerData*>{first, held, duplicate, sameData})
        manager->scheduleDataForPost(post);
    manager->startPosting();  // sends the first two; usage data waits for the terms
    // When first is taken, duplicate (equal URL and data) goes with it, while held stays in flight
    // and sameData stays, leaving these two.
    ASSERT_TRUE(runUntil([&] { return manager->serverDataArray().size() == 2; }));
    EXPECT_EQ(manager->serverDataArray()[0].get(), held.get());
    EXPECT_EQ(manager->serverDataArray()[1].get(), sameData.get());

    release();
    // Accepting the terms lets the analytics post go on a later pass, while release lets the held
    // post be answered.
    session_->tosAccepted = true;
    ASSERT_TRUE(runUntil([&] { return manager->serverDataArray().empty(); }));
    // The held post is answered by the route from holdRepliesFor and is not among what the service
    // took.
    EXPECT_EQ(taken(), (std::vector<std::string>{"user_info", "analytics"}));
}

TEST_F(CCAsyncPostManagerTest, PartialClearsLeaveThePostsBeingSent) {
    holdRepliesFor("hold");
    session_->loggedIn = false;  // the achievements wait
    Ref<CCAsyncPostManager> manager = open();
    manager->startPosting();
    // Goods posts do not wait for a login, so this one goes in flight at once and is held by the
    // route.
    manager->scheduleDataForPost(goods("hold?achievementID=a0", 1));
    for (const char* id : {"a1", "a2", "b1"}) manager->scheduleDataForPost(achievement(id));
    ASSERT_TRUE(manager->serverDataArray()[0]->_networkOpInProgress);
    // The partial string matches the goods URL and both "a" achievements, but the goods post in
    // flight stays, leaving it and b1.
    manager->clearPostsWithPartialUrlString("achievementID=a");
    ASSERT_EQ(manager->serverDataArray().size(), 2u);
    EXPECT_TRUE(manager->serverDataArray()[0]->_networkOpInProgress);
    // A new achievement("b1") builds a URL equal to the queued one, and that equality is what
    // matches here.
    manager->removeServerDataFromManagerWithUrl(*achievement("b1")->_url);
    EXPECT_EQ(manager->serverDataArray().size(), 1u);
    release();
    ASSERT_TRUE(runUntil([&] { return manager->serverDataArray().empty(); }));
}

TEST_F(CCAsyncPostManagerTest, WhatLeavesTheQueueStaysGoneAfterARestart) {
    // Offline, so the posts stay queued and are saved rather than sent.
    session_->reachability = 0;
    {
        Ref<CCAsyncPostManager> manager = open();
        for (const char* id : {"a1", "a2", "b1"}) manager->scheduleDataForPost(achievement(id));
        // runFor lets the save start, and waitForBackgroundWrite waits until it has finished
        // before the next step.
        runFor(3);
        manager->waitForBackgroundWrite();
        manager->clearPostsWithPartialUrlString("achievementID=a");
        runFor(3);
        manager->waitForBackgroundWrite();
    }
    {
        Ref<CCAsyncPostManager> manager = open();
        ASSERT_EQ(manager->serverDataArray().size(), 1u);
        EXPECT_EQ(manager->serverDataArray()[0]->_url, achievement("b1")->_url);
        manager->clearData();
        runFor(3);
        manager->waitForBackgroundWrite();
    }
    // clearData is saved as well, so a fresh manager loads an empty queue.
    EXPECT_TRUE(open()->serverDataArray().empty());
}

TEST_F(CCAsyncPostManagerTest, TheProfilePageSeenOnceIsRemembered) {
    {
        Ref<CCAsyncPostManager> manager = open();
        EXPECT_FALSE(manager->haveSeenGlobalNews());
        auto& center = platform::NotificationCenter::defaultCenter();
        // The notification is named by the profile URL; status 0 leaves the flag unset, and only
        // status 1 sets it.
        center.postNotification(serviceURL("profile.cuid"), nullptr, Value::Dictionary{{"status", 0}});
        EXPECT_FALSE(manager->haveSeenGlobalNews());
        center.postNotification(serviceURL("profile.cuid"), nullptr, Value::Dictionary{{"status", 1}});
        EXPECT_TRUE(manager->haveSeenGlobalNews());
        runFor(3);
        manager->waitForBackgroundWrite();
    }
    // The flag persists in CCDataStore under kHaveSeenGlobalNews, which is how the next manager
    // knows it.
    EXPECT_EQ(CCDataStore::sharedInstance()->valueForKey(datastore_keys::kHaveSeenGlobalNews), Value(true));
    EXPECT_TRUE(open()->haveSeenGlobalNews());
}

class CCAsyncPostManagerRestartTest : public CCAsyncPostManagerTest {};

TEST_F(CCAsyncPostManagerRestartTest, SavedPostsReachTheServiceAfterARestart) {
    // The fake service checks signatures, so the saved posts must keep their signed URLs to be
    // taken.
    service_.setChecksSignatures(true);
    session_->reachability = 0;
    {
        Ref<CCAsyncPostManager> first = open();
        first->startPosting();
        first->scheduleDataForPost(achievement("saved1"));
        Ref<CCDeviceToken> token = Ref<CCDeviceToken>::adopt(new CCDeviceToken);
        token->initWithDeviceToken({0xab, 0xcd});
        token->_url = parsedServiceURL("apns_device_token.apns");
        first->scheduleDataForPost(token);
        first->scheduleDataForPost(achievement("saved2"));
        runFor(3);
        first->waitForBackgroundWrite();
        EXPECT_TRUE(hasFile("PostManager"));
    }
    // The second manager does not share the first one's data store instance.
    CCDataStore::releaseSharedInstance();

    session_->reachability = 2;
    Ref<CCAsyncPostManager> second = open();
    ASSERT_EQ(second->serverDataArray().size(), 2u);  // the device token is not kept across runs
    second->startPosting();
    ASSERT_TRUE(runUntil([&] { return second->serverDataArray().empty(); }));
    std::vector<std::string> ids = taken();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"saved1", "saved2"}));
    // Every request the service took, one for each saved achievement, carries a JSON content type.
    for (const auto& request : server_.requests())
        EXPECT_EQ(request.header("Content-Type"), "application/json");

    runFor(3);
    second->waitForBackgroundWrite();
    // After the queue has emptied, it is saved again, so a fresh manager opens with nothing.
    EXPECT_TRUE(open()->serverDataArray().empty());
}

TEST_F(CCAsyncPostManagerRestartTest, AnUnreadableQueueFileIsKeptAsideAndTheQueueStartsEmpty) {
    // Content that cannot be read as a saved queue.
    documents_.writeText("PostManager", "bplist00 broken");
    testsupport::LogCapture log;
    Ref<CCAsyncPostManager> manager = open();
    EXPECT_TRUE(manager->serverDataArray().empty());
    // The unreadable file is kept under a separate name with its contents unchanged.
    const std::vector<std::string> copies = documents_.unreadableCopiesOf("PostManager");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(documents_.read(copies[0]), "bplist00 broken");
    ASSERT_FALSE(log.lines().empty());
    // rfind with position 0 returning 0 tests that the first log line starts with this prefix.
    EXPECT_EQ(log.lines()[0].rfind("Quillet Error: the queue file", 0), 0u);
}

}  // namespace
}  // namespace quillet::testing
