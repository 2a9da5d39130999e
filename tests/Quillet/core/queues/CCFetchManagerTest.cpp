/*
 * Tests the shared CCFetchManager: queueing pages and other server data, the statuses announced
 * for each URL, the permanent and temporary caches, retries and priority, redirects, answers of
 * 410, cleaning, tab prefetch, cookies, stopping, and saving the "FetchManager" file. The helpers
 * build a CCUIDescription for a URL, send each path to a canned reply wrapped in
 * envelope("uidesc", ...), and fetch until nothing is in flight, returning what FetchNotifications
 * heard. Tests read state through fetchQueue, statusForURL, serverDataForURL and the two cache
 * lists. The file tests release the singleton between runs, so the next manager() call builds a
 * manager that loads what was saved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/server/CCImageData.h"
#include "Quillet/core/server/CCPlayerData.h"
#include "Quillet/core/server/CCUIDescription.h"
#include "Quillet/core/server/CCUrlServerData.h"
#include "Quillet/system/Reachability/Reachability.h"
#include "platform/net/HTTPCookieStorage.h"
#include "tests/Quillet/core/queues/QueueFixture.h"
#include "tests/support/LogCapture.h"

namespace quillet::testing {
namespace {

using platform::Ref;
using platform::net::URL;
using testsupport::HttpReply;
using testsupport::HttpRequest;

Ref<CCUIDescription> page(const std::string& url) {
    auto* made = new CCUIDescription;
    made->initWithURL(URL::parse(url), 100, 0);
    // adopt takes ownership of the object just made with new.
    return Ref<CCUIDescription>::adopt(made);
}

std::string title(const CCAbstractServerData* data) {
    // Gives an empty string when there is no data or no main dictionary, so missing pages compare
    // as "".
    return data && data->_mainDataDictionary ? (*data->_mainDataDictionary)["title"].stringValue() : "";
}

class CCFetchManagerTest : public QueueFixture {
protected:
    CCFetchManager* manager() { return CCFetchManager::sharedInstance(); }
    // Counts only the items in flight; items that failed and wait still sit in the queue.
    std::size_t running() {
        const auto& queue = manager()->fetchQueue();
        return std::count_if(queue.begin(), queue.end(),
                             [](const auto& data) { return data->_networkOpInProgress; });
    }
    // Idle does not mean an empty queue: failed fetches can still wait there.
    bool idle() { return running() == 0; }
    /// Fetches a page to its end; the statuses announced for it.
    std::vector<int> fetch(const std::string& path, int priority = 100) {
        FetchNotifications heard(serviceURL(path));
        manager()->queueServerData(page(serviceURL(path)), priority, 0);
        // An expectation rather than an assertion, so the statuses heard so far are still returned
        // on timeout.
        EXPECT_TRUE(runUntil([&] { return idle(); }));
        return heard.statuses();
    }
    void replyPage(const std::string& path, const std::string& data) {
        // Every later request to this path gets the same reply until it is replaced, whatever the
        // query.
        server_.reply("/quillet/" + path, HttpReply::withStatus(200, envelope("uidesc", data)));
    }
};

TEST_F(CCFetchManagerTest, AnsweredPagesAreCachedAndAnnouncedUnderTheirExactURL) {
    // The escaped slash and the capital key check that the request target and the cache key keep
    // the URL exactly as written.
    const std::string path = "Page.cuid?tab=%2Fnews&Z=1";
    replyPage("Page.cuid", R"({"title":"first"})");
    EXPECT_EQ(fetch(path), std::vector<int>{1});
    const URL url = parsedServiceURL(path);
    EXPECT_EQ(title(manager()->serverDataForURL(url)), "first");
    // Answered during this run, unlike pages loaded from the file of an earlier run.
    EXPECT_TRUE(manager()->serverDataForURL(url)->_freshThisSession);
    EXPECT_EQ(server_.requests()[0].target, "/quillet/" + path);

    // Asked for again, the page is cached and queued until the new answer replaces the old.
    replyPage("Page.cuid", R"({"title":"second"})");
    FetchNotifications heard(url.absoluteString());
    // Status 2 means cached with a new fetch queued; after the answer the status returns to 1 and
    // the single cache entry holds the new title.
    EXPECT_EQ(manager()->queueServerData(page(url.absoluteString()), 100, 0), 2);
    EXPECT_EQ(manager()->statusForURL(url), 2);
    ASSERT_TRUE(runUntil([&] { return idle(); }));
    EXPECT_EQ(heard.statuses(), std::vector<int>{1});
    EXPECT_EQ(manager()->statusForURL(url), 1);
    EXPECT_EQ(manager()->temporaryDataCache().size(), 1u);
    EXPECT_EQ(title(manager()->serverDataForURL(url)), "second");
}

TEST_F(CCFetchManagerTest, APageThatMovedDropsWhatWasCachedAtItsNewAddress) {
    replyPage("new.cuid", R"({"title":"stale"})");
    fetch("new.cuid");
    // old.cuid now answers with a permanent redirect to new.cuid.
    server_.reply("/quillet/old.cuid", HttpReply::redirect(301, "/quillet/new.cuid"));
    replyPage("new.cuid", R"({"title":"moved"})");
    Ref<CCUIDescription> moving = page(serviceURL("old.cuid"));
    manager()->queueServerData(moving, 100, 0);
    ASSERT_TRUE(runUntil([&] { return idle(); }));
    // The queued item takes the redirect target as its URL.
    EXPECT_EQ(moving->_url, parsedServiceURL("new.cuid"));
    // What was cached at new.cuid is dropped (status 0), while the moved answer is found under the
    // old URL.
    EXPECT_EQ(manager()->statusForURL(parsedServiceURL("new.cuid")), 0);
    EXPECT_EQ(title(manager()->serverDataForURL(parsedServiceURL("old.cuid"))), "moved");
}

TEST_F(CCFetchManagerTest, AQueuedURLQueuedAgainTakesTheNewPriorityAndFreshAttempts) {
    // Every attempt fails, so the item keeps waiting in the queue.
    server_.reply("/quillet/broken.cuid", HttpReply::withStatus(500));
    FetchNotifications heard(serviceURL("broken.cuid"));
    Ref<CCUIDescription> first = page(serviceURL("broken.cuid"));
    manager()->queueServerData(first, 100, 0);
    ASSERT_TRUE(runUntil([&] { return heard.heard().size() == 1; }));
    // Tried twice at once; the second failure of an uncached page is announced with status 0.
    EXPECT_EQ(heard.statuses(), std::vector<int>{0});
    EXPECT_EQ(server_.requests().size(), 2u);
    // Both attempts belong to the same item object.
    EXPECT_EQ(first->_networkOpAttemptCount, 2);

    // Queueing an equal URL returns 0 (not cached) and keeps the first object; called with 5 and
    // 3, its priority becomes 8, and it gets two new attempts, 4 requests in all.
    EXPECT_EQ(manager()->queueServerData(page(serviceURL("broken.cuid")), 5, 3), 0);
    ASSERT_EQ(manager()->fetchQueue().size(), 1u);
    EXPECT_EQ(manager()->fetchQueue()[0].get(), first.get());
    EXPECT_EQ(first->_fetchPriority, 8);
    ASSERT_TRUE(runUntil([&] { return heard.heard().size() == 2; }));
    EXPECT_EQ(server_.requests().size(), 4u);
    EXPECT_EQ(manager()->fetchQueue().size(), 1u);  // failed fetches wait for a change of network
}

TEST_F(CCFetchManagerTest, APassStartsSixFetchesBesidesThoseOfPriorityTenOrLess) {
    // Fetches that failed twice wait; a change of reachability starts them again in one pass.
    std::atomic<bool> failing = true;
    // The route runs on the server's thread, hence the atomic flag.
    server_.route("/quillet/doc", [&](const HttpRequest&) {
        if (failing) return HttpReply::withStatus(500);
        HttpReply slow = HttpReply::withStatus(200, envelope("leaderboard", "{}"));
        // The delay keeps successful fetches in flight long enough to be counted right after the
        // notification.
        slow.delaySeconds = 0.2;
        return slow;
    });
    struct Case {
        int ordinary;  // fetches of priority 100
        int urgent;    // fetches of priority 5, queued after them
        std::size_t running;
    };
    // With 8 ordinary and 1 urgent fetch, 6 are in flight and the urgent one is among them; with 8
    // urgent fetches, all 8 are, more than six.
    for (const Case& c : {Case{8, 1, 6}, Case{0, 8, 8}}) {
        SCOPED_TRACE(c.ordinary);
        failing = true;
        std::vector<Ref<CCUIDescription>> urgent;
        for (int i = 0; i < c.ordinary + c.urgent; ++i) {
            Ref<CCUIDescription> item = page(serviceURL("doc?n=" + std::to_string(i)));
            manager()->queueServerData(item, i < c.ordinary ? 100 : 5, 0);
            if (i >= c.ordinary) urgent.push_back(item);
        }
        // Waits until each item has failed twice and none is in flight, so every one is waiting
        // for a change of network.
        ASSERT_TRUE(runUntil([&] {
            const auto& queue = manager()->fetchQueue();
            return idle() && std::all_of(queue.begin(), queue.end(),
                                         [](const auto& data) { return data->_networkOpAttemptCount == 2; });
        }));
        failing = false;
        platform::NotificationCenter::defaultCenter().postNotification(kReachabilityChangedNotification);
        // Counted right after the notification, before the loop turns, so this is what one pass
        // started.
        EXPECT_EQ(running(), c.running);
        for (const auto& item : urgent) EXPECT_TRUE(item->_networkOpInProgress);
        ASSERT_TRUE(runUntil([&] { return manager()->fetchQueue().empty(); }));
    }
}

TEST_F(CCFetchManagerTest, AGonePageLeavesWithoutWordButAGoneChallengeIsAnnounced) {
    replyPage("old.cuid", R"({"title":"old"})");
    // replyPage serves any query on old.cuid, so both URLs are cached with status 1 first.
    fetch("old.cuid");
    fetch("old.cuid?part=2");
    server_.reply("/quillet/old.cuid", HttpReply::withStatus(410));
    FetchNotifications heard(serviceURL("old.cuid"));
    manager()->queueServerData(page(serviceURL("old.cuid")), 100, 0);
    // A 410 on old.cuid empties the queue without announcing anything and leaves both URLs
    // uncached.
    ASSERT_TRUE(runUntil([&] { return manager()->fetchQueue().empty(); }));
    EXPECT_TRUE(heard.heard().empty());
    EXPECT_EQ(manager()->statusForURL(parsedServiceURL("old.cuid")), 0);
    EXPECT_EQ(manager()->statusForURL(parsedServiceURL("old.cuid?part=2")), 0);

    const std::string challenge = "challenge_start?challengeID=7";
    // A 410 that carries a page body is announced and cached like a normal answer.
    server_.reply("/quillet/challenge_start",
                  HttpReply::withStatus(410, envelope("uidesc", R"({"title":"over"})")));
    EXPECT_EQ(fetch(challenge), std::vector<int>{1});
    EXPECT_EQ(title(manager()->serverDataForURL(parsedServiceURL(challenge))), "over");
    // Only the challenge remains in the temporary cache, since the old pages were dropped.
    EXPECT_EQ(manager()->temporaryDataCache().size(), 1u);
    EXPECT_EQ(manager()->fetchQueue().size(), 1u);
}

TEST_F(CCFetchManagerTest, AFetchThatEndsWithoutAnAnswerSaysSo) {
    struct Case {
        const char* name;
        HttpReply reply;
        bool unanswered;
    };
    const Case cases[] = {
        {"gone", HttpReply::withStatus(410), true},
        {"empty", HttpReply::withStatus(200), true},
        {"a page", HttpReply::withStatus(200, envelope("uidesc", R"({"title":"here"})")), false},
    };
    std::vector<std::string> unanswered;
    // The observer is keyed to this test and the manager, and records the URL from each
    // notification's userInfo.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kFetchEndedUnansweredNotification, manager(), [&](const platform::Notification& notification) {
            unanswered.push_back(notification.userInfo["url"].stringValue());
        });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unanswered.clear();
        server_.reply("/quillet/maybe.cuid", c.reply);
        manager()->queueServerData(page(serviceURL("maybe.cuid")), 100, 0);
        EXPECT_TRUE(runUntil([&] { return manager()->fetchQueue().empty(); }));
        // A 410 and an empty 200 both end without an answer; only a reply carrying a page does
        // not.
        EXPECT_EQ(unanswered, c.unanswered ? std::vector<std::string>{serviceURL("maybe.cuid")}
                                           : std::vector<std::string>{});
    }
    // The observer's lambda refers to a local vector, so it is removed before the vector goes out
    // of scope.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(CCFetchManagerTest, AnswersGoToTheCacheOfTheirKind) {
    enum class Cache { Permanent, Temporary, None };
    struct Case {
        const char* path;
        std::string body;
        Cache cache;
    };
    // The answer's envelope decides: "basedata" pages go to the permanent cache, other pages,
    // leaderboards, player data and achievements go to the temporary one, and null posts,
    // analytics and unparsable bodies go to neither.
    const Case cases[] = {
        {"base.cuid", envelope("uidesc", R"({"cache":"basedata"})"), Cache::Permanent},
        {"plain.cuid", envelope("uidesc", R"({"cache":"mutable"})"), Cache::Temporary},
        {"board", envelope("leaderboard", "{}"), Cache::Temporary},
        {"user_info", envelope("playerdata", R"({"badge":1})"), Cache::Temporary},
        {"achievement_data", envelope("achievement", "{}"), Cache::Temporary},
        {"null", envelope("nullpost", "{}"), Cache::None},
        {"usage", envelope("analytic", "{}"), Cache::None},
        {"garbage", "<html>", Cache::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server_.reply(std::string("/quillet/") + c.path, HttpReply::withStatus(200, c.body));
        Ref<CCLeaderboardData> request = Ref<CCLeaderboardData>::adopt(new CCLeaderboardData);
        request->initWithUrl(parsedServiceURL(c.path));
        request->_dataType = 0;  // a request of no kind: only the answer's kind counts
        manager()->queueServerData(request, 100, 0);
        ASSERT_TRUE(runUntil([&] { return manager()->fetchQueue().empty(); }));
        const URL url = parsedServiceURL(c.path);
        const auto& permanent = manager()->permanentDataCache();
        const auto& temporary = manager()->temporaryDataCache();
        // Matches cache entries by URL only.
        const auto holds = [&](const CCServerDataList& cache) {
            return std::any_of(cache.begin(), cache.end(),
                               [&](const auto& data) { return *data->_url == url; });
        };
        EXPECT_EQ(holds(permanent), c.cache == Cache::Permanent);
        EXPECT_EQ(holds(temporary), c.cache == Cache::Temporary);
    }
}

TEST_F(CCFetchManagerTest, OnlyTheGlobalAdvertMarkedToLastIsAPermanentImage) {
    server_.reply("/quillet/advert_global.img", HttpReply::withStatus(200, "image bytes"));
    server_.reply("/quillet/other.img", HttpReply::withStatus(200, "image bytes"));
    struct Case {
        const char* path;
        bool marked;
        bool permanent;
    };
    // Only the exact advert_global.img URL, marked for the permanent cache, lands there; a query
    // on it, or another image even when marked, goes to the temporary cache.
    for (const Case c : {Case{"advert_global.img", true, true}, Case{"advert_global.img?x=1", false, false},
                         Case{"other.img", true, false}}) {
        SCOPED_TRACE(c.path);
        Ref<CCImageData> image = Ref<CCImageData>::adopt(new CCImageData);
        image->initWithURL(parsedServiceURL(c.path));
        image->_placeInPermanentCache = c.marked;
        // Both caches are emptied each case, so the sizes reflect this image alone.
        manager()->clearDataWithCompleteClean(true);
        manager()->queueServerData(image, 400, 0);
        ASSERT_TRUE(runUntil([&] { return manager()->fetchQueue().empty(); }));
        EXPECT_EQ(manager()->permanentDataCache().size(), c.permanent ? 1u : 0u);
        EXPECT_EQ(manager()->temporaryDataCache().size(), c.permanent ? 0u : 1u);
    }
}

TEST_F(CCFetchManagerTest, CleaningKeepsWhatTheServiceMarkedAsLasting) {
    replyPage("base.cuid", R"({"cache":"basedata"})");
    for (const char* path : {"splash.cuid", "news.cuid", "newsroom.cuid"})
        replyPage(path, R"({"cache":"x"})");
    for (const char* path : {"base.cuid", "splash.cuid", "news.cuid", "news.cuid?page=2", "newsroom.cuid"})
        fetch(path);
    const auto cached = [&](const char* path) {
        // Status 1 means the URL is cached.
        return manager()->statusForURL(parsedServiceURL(path)) == 1;
    };

    // Removes news.cuid and its query variants but not newsroom.cuid, so a longer path with the
    // same start does not match.
    manager()->clearUrlFromCache(parsedServiceURL("news.cuid"));
    EXPECT_FALSE(cached("news.cuid"));
    EXPECT_FALSE(cached("news.cuid?page=2"));
    EXPECT_TRUE(cached("newsroom.cuid"));

    // A partial clean keeps base.cuid, marked "basedata", and splash.cuid, though its cache field
    // is "x", and drops the rest; a complete clean drops those too.
    manager()->clearDataWithCompleteClean(false);
    EXPECT_TRUE(cached("base.cuid"));
    EXPECT_TRUE(cached("splash.cuid"));
    EXPECT_FALSE(cached("newsroom.cuid"));

    manager()->clearDataWithCompleteClean(true);
    EXPECT_FALSE(cached("base.cuid"));
    EXPECT_FALSE(cached("splash.cuid"));
}

TEST_F(CCFetchManagerTest, TheFirstSuccessAfterArmingStartsFromEmptyCaches) {
    replyPage("a.cuid", "{}");
    replyPage("b.cuid", "{}");
    fetch("a.cuid");
    // Arms a one-time clear: the next successful answer empties the caches before b.cuid is
    // stored, so a.cuid is gone.
    manager()->clearDataOnFirstConnection();
    fetch("b.cuid");
    EXPECT_EQ(manager()->statusForURL(parsedServiceURL("a.cuid")), 0);
    EXPECT_EQ(manager()->statusForURL(parsedServiceURL("b.cuid")), 1);
    manager()->clearDataOnFirstConnection();  // done once only
    fetch("a.cuid");
    // b.cuid survives because the second arming does not clear again.
    EXPECT_EQ(manager()->statusForURL(parsedServiceURL("b.cuid")), 1);
}

TEST_F(CCFetchManagerTest, TabsArePrefetchedAsTheThemeAllowsAndFreshPagesAreNotFetchedAgain) {
    for (const char* path : {"profile.cuid", "leaderboard.cuid", "achievements.cuid", "challenges.cuid",
                             "gifts_and_market.cuid"})
        replyPage(path, "{}");
    struct Case {
        std::optional<std::string> capabilities;
        std::vector<std::string> fetched;
    };
    // Without capabilities, three tabs are prefetched; with "challengestab giftingtab", the
    // challenge and gift tabs are added, while the first three, answered this run, are not fetched
    // again.
    const Case cases[] = {
        {std::nullopt, {"profile.cuid", "leaderboard.cuid", "achievements.cuid"}},
        {"skin challengestab giftingtab",
         {"challenges.cuid", "gifts_and_market.cuid"}},  // the others are fresh by now
    };
    std::size_t seen = 0;
    for (const Case& c : cases) {
        session_->capabilities = c.capabilities;
        manager()->attemptToPrefetchTabs();
        ASSERT_TRUE(runUntil([&] { return manager()->fetchQueue().empty(); }));
        const auto requests = server_.requests();
        std::vector<std::string> fetched;
        // substr(9) strips the "/quillet/" prefix, which is nine characters.
        for (std::size_t i = seen; i < requests.size(); ++i) fetched.push_back(requests[i].target.substr(9));
        std::sort(fetched.begin(), fetched.end());
        std::vector<std::string> expected = c.fetched;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(fetched, expected);
        seen = requests.size();
    }
}

TEST_F(CCFetchManagerTest, APostThroughTheFetchQueueIsAnnouncedAsAPost) {
    server_.reply("/quillet/user_info", HttpReply::withStatus(200, envelope("playerdata", R"({"badge":2})")));
    Ref<CCPlayerData> player = Ref<CCPlayerData>::adopt(new CCPlayerData);
    player->initWithUrl(parsedServiceURL("user_info?sig=S"));
    player->setGoods(platform::Value::Dictionary{{"gem", 1}});
    FetchNotifications heard(serviceURL("user_info?sig=S"));
    // A post through the fetch queue is sent as a POST with the goods as its JSON body, announced
    // with wasPost, and its answer is cached as a CCPlayerData.
    manager()->queueServerDataForPost(player);
    ASSERT_TRUE(runUntil([&] { return !heard.heard().empty(); }));
    EXPECT_TRUE(heard.heard()[0].wasPost);
    EXPECT_EQ(server_.requests()[0].method, "POST");
    EXPECT_EQ(server_.requests()[0].body, R"({"goods":{"gem":1}})");
    auto* answer =
        dynamic_cast<CCPlayerData*>(manager()->serverDataForURL(parsedServiceURL("user_info?sig=S")));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->badge(), 2);
}

TEST_F(CCFetchManagerTest, CookiesOfTheServiceAreKnown) {
    EXPECT_FALSE(manager()->cookiesDefinedForServer());
    server_.reply(
        "/quillet/login",
        HttpReply::withStatus(200, envelope("uidesc", "{}")).header("Set-Cookie", "s=1; Path=/quillet"));
    fetch("login");
    EXPECT_TRUE(manager()->cookiesDefinedForServer());
}

TEST_F(CCFetchManagerTest, AFinishedFetchTakesOnlyItsOwnURLFromTheQueue) {
    // A page cached earlier holds the same data as another; the other failed twice and waits.
    server_.reply("/quillet/failing.cuid", HttpReply::withStatus(500));
    replyPage("fine.cuid", R"({"title":"fine"})");
    Ref<CCUIDescription> waiting = page(serviceURL("failing.cuid"));
    // Gives the waiting item the same data the finished one will carry, so a removal by data would
    // take it too.
    waiting->_mainDataDictionary = platform::Value::Dictionary{{"title", "same"}};
    manager()->queueServerData(waiting, 100, 0);
    ASSERT_TRUE(runUntil([&] { return idle() && waiting->_networkOpAttemptCount == 2; }));
    Ref<CCUIDescription> refreshed = page(serviceURL("fine.cuid"));
    refreshed->_mainDataDictionary = waiting->_mainDataDictionary;
    manager()->queueServerData(refreshed, 100, 0);
    ASSERT_TRUE(runUntil([&] { return idle(); }));
    ASSERT_EQ(manager()->fetchQueue().size(), 1u);
    // The finished fetch removed only its own URL; the failing one still waits.
    EXPECT_EQ(manager()->fetchQueue()[0].get(), waiting.get());
}

TEST_F(CCFetchManagerTest, StoppingForgetsTheQueueAndItsExchanges) {
    HttpReply slow = HttpReply::withStatus(200, envelope("uidesc", "{}"));
    // The delay keeps the first page in flight when stopFetching is called.
    slow.delaySeconds = 0.2;
    server_.reply("/quillet/slow.cuid", slow);
    server_.reply("/quillet/witness.cuid", slow);
    FetchNotifications heard(serviceURL("slow.cuid"));
    Ref<CCUIDescription> item = page(serviceURL("slow.cuid"));
    manager()->startFetching();
    manager()->queueServerData(item, 100, 0);
    ASSERT_TRUE(item->_networkOpInProgress);
    // Stopping empties the queue and clears the in-flight flag at once, without turning the loop.
    manager()->stopFetching();
    EXPECT_TRUE(manager()->fetchQueue().empty());
    EXPECT_FALSE(item->_networkOpInProgress);
    // A page as slow, asked for after the stop: once it is back, the forgotten answer would be too.
    FetchNotifications witnessed(serviceURL("witness.cuid"));
    manager()->startFetching();
    manager()->queueServerData(page(serviceURL("witness.cuid")), 100, 0);
    ASSERT_TRUE(runUntil([&] { return !witnessed.heard().empty(); }));
    // The slow page's late answer was neither announced nor cached, so the stop also forgot its
    // exchange.
    EXPECT_TRUE(heard.heard().empty());
    EXPECT_EQ(manager()->statusForURL(parsedServiceURL("slow.cuid")), 0);
}

class CCFetchManagerFileTest : public CCFetchManagerTest {
protected:
    /// The titles of the pages the file "FetchManager" holds now.
    std::vector<std::string> savedTitles() {
        std::vector<std::string> titles;
        // A missing or unreadable file reads as an empty list.
        for (const auto& data : CCServerDataFile("FetchManager").read().value_or(CCServerDataList{}))
            titles.push_back(title(data));
        return titles;
    }
};

TEST_F(CCFetchManagerFileTest, ARefreshedLastingPageIsSavedWhileFetching) {
    // While fetching, a refreshed lasting page is saved right away, replacing the earlier copy in
    // the file.
    manager()->startFetching();
    replyPage("base.cuid", R"({"cache":"basedata","title":"first"})");
    fetch("base.cuid");
    replyPage("base.cuid", R"({"cache":"basedata","title":"second"})");
    fetch("base.cuid");
    EXPECT_EQ(savedTitles(), std::vector<std::string>{"second"});
}

TEST_F(CCFetchManagerFileTest, SavesWhileNotFetchingWaitThreeSecondsAndComeTogether) {
    replyPage("one.cuid", R"({"cache":"basedata","title":"one"})");
    replyPage("two.cuid", R"({"cache":"basedata","title":"two"})");
    fetch("one.cuid");
    fetch("two.cuid");
    // Not fetching, the save is deferred: the background thread is running but no file exists yet.
    EXPECT_TRUE(manager()->backgroundThreadRunning());
    EXPECT_FALSE(hasFile("FetchManager"));
    // After three seconds the save begins, with both pages in one write.
    runFor(3.0);
    // What is written is the cache as it was when the save began, whatever the main thread does next.
    manager()->clearDataWithCompleteClean(true);
    manager()->waitForBackgroundWrite();
    EXPECT_FALSE(manager()->backgroundThreadRunning());
    EXPECT_EQ(savedTitles(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(CCFetchManagerFileTest, AnUnreadableFileIsKeptAsideAndTheCacheStartsEmpty) {
    documents_.writeText("FetchManager", "not an archive");
    testsupport::LogCapture log;
    // The first use of the manager loads the file, which is when the unreadable copy is kept and
    // two lines are logged.
    EXPECT_TRUE(manager()->permanentDataCache().empty());
    const std::vector<std::string> copies = documents_.unreadableCopiesOf("FetchManager");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(documents_.read(copies[0]), "not an archive");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].rfind("Quillet Error: the queue file", 0), 0u);
    EXPECT_EQ(log.lines()[1], "Quillet Error: the queue file kept the unreadable file as " + copies[0]);

    manager()->startFetching();
    replyPage("base.cuid", R"({"cache":"basedata","title":"kept"})");
    fetch("base.cuid");
    EXPECT_EQ(savedTitles(), std::vector<std::string>{"kept"});
    EXPECT_EQ(documents_.unreadableCopiesOf("FetchManager"), copies) << "the next write leaves it alone";
    EXPECT_EQ(documents_.read(copies[0]), "not an archive");
}

TEST_F(CCFetchManagerFileTest, PagesOfTheLastRunAreServedAndFetchedAgainWhenPrefetched) {
    manager()->startFetching();
    replyPage("profile.cuid", R"({"cache":"basedata","title":"last run"})");
    fetch("profile.cuid");
    // The next manager() call builds a new manager that reads the file saved here.
    CCFetchManager::releaseSharedInstance();

    replyPage("profile.cuid", R"({"cache":"basedata","title":"this run"})");
    const URL url = parsedServiceURL("profile.cuid");
    EXPECT_EQ(title(manager()->serverDataForURL(url)), "last run");
    // A page loaded from the file is not fresh this run, so prefetchURL fetches it again; once
    // refreshed, a second prefetch queues nothing.
    EXPECT_FALSE(manager()->serverDataForURL(url)->_freshThisSession);
    FetchNotifications heard(url.absoluteString());
    manager()->prefetchURL(url);
    ASSERT_TRUE(runUntil([&] { return !heard.heard().empty(); }));
    EXPECT_EQ(title(manager()->serverDataForURL(url)), "this run");
    manager()->prefetchURL(url);
    EXPECT_TRUE(manager()->fetchQueue().empty());
}

TEST_F(CCFetchManagerFileTest, AFreshStartIgnoresTheSavedCache) {
    manager()->startFetching();
    replyPage("base.cuid", R"({"cache":"basedata","title":"saved"})");
    fetch("base.cuid");
    CCFetchManager::releaseSharedInstance();
    EXPECT_EQ(savedTitles(), std::vector<std::string>{"saved"});
    // The file still holds the page, but a manager made this way starts with an empty permanent
    // cache.
    EXPECT_TRUE(CCFetchManager::sharedInstanceWithClearDataOnStart()->permanentDataCache().empty());
}

}  // namespace
}  // namespace quillet::testing
