/*
 * Checks how NotificationCenter matches, delivers and removes registrations, including during a
 * post and across threads, using a private centre in each fixture. Observers are identified by the
 * addresses of int members, so removeObserver can target one registrant's entries. Callbacks made
 * by logAs append "who:name" to log_, and the tests compare that log with the expected order of
 * deliveries. In a registration, a null sender or a std::nullopt name matches any sender or any
 * name.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace platform {
namespace {

/// A private centre, two senders, and a log of "observer:name" deliveries.
class NotificationCenterTest : public testing::Test {
protected:
    NotificationCenter::Callback logAs(std::string who) {
        // who is captured by value because the callback outlives this call; this is captured so
        // each delivery lands in the fixture's log_.
        return [this, who](const Notification& n) { log_.push_back(who + ":" + n.name); };
    }

    NotificationCenter center_;
    Ref<Object> senderA_ = makeRef<Object>();
    Ref<Object> senderB_ = makeRef<Object>();
    // Only the addresses of these ints are used, as observer identities; their values are never
    // read.
    int observer1_ = 0, observer2_ = 0, observer3_ = 0;
    std::vector<std::string> log_;
};

TEST_F(NotificationCenterTest, MatchesByNameAndSenderWithMissingOnesMatchingAll) {
    center_.addObserver(&observer1_, "done", nullptr, logAs("anySender"));
    center_.addObserver(&observer2_, "done", senderA_, logAs("fromA"));
    center_.addObserver(&observer3_, std::nullopt, senderB_, logAs("allOfB"));

    // Traced post by post. done/A reaches anySender and fromA. done/B reaches anySender and
    // allOfB. other/B reaches allOfB only. other/A reaches no one. done with no sender reaches
    // only anySender, because fromA needs senderA_. Within one post, calls follow registration
    // order.
    center_.postNotification("done", senderA_);
    center_.postNotification("done", senderB_);
    center_.postNotification("other", senderB_);
    center_.postNotification("other", senderA_);
    center_.postNotification("done");
    EXPECT_EQ((std::vector<std::string>{"anySender:done", "fromA:done", "anySender:done", "allOfB:done",
                                        "allOfB:other", "anySender:done"}),
              log_);
}

TEST_F(NotificationCenterTest, DeliversSenderAndUserInfo) {
    Notification received;
    center_.addObserver(&observer1_, "loaded", nullptr, [&](const Notification& n) { received = n; });
    center_.postNotification("loaded", senderA_, Value(Value::Dictionary{{"url", "http://x/"}}));
    EXPECT_EQ(senderA_.get(), received.sender);
    EXPECT_EQ("http://x/", received.userInfo["url"].asString());
}

TEST_F(NotificationCenterTest, RemovesAllOrMatchingRegistrationsOfOneObserver) {
    center_.addObserver(&observer1_, "a", nullptr, logAs("1"));
    center_.addObserver(&observer1_, "b", senderA_, logAs("1"));
    center_.addObserver(&observer1_, "b", senderB_, logAs("1"));
    center_.addObserver(&observer2_, "b", nullptr, logAs("2"));

    // Only the registration matching both name b and senderA_ is dropped. So b/A reaches observer
    // 2 alone, while b/B still reaches observer 1 and then observer 2.
    center_.removeObserver(&observer1_, "b", senderA_);
    center_.postNotification("b", senderA_);
    center_.postNotification("b", senderB_);
    EXPECT_EQ((std::vector<std::string>{"2:b", "1:b", "2:b"}), log_);

    log_.clear();
    center_.removeObserver(&observer1_, std::nullopt, nullptr);  // every name, every sender
    // With all of observer1_'s registrations gone, a reaches no one and b from senderB_ reaches
    // only observer 2.
    center_.postNotification("a");
    center_.postNotification("b", senderB_);
    EXPECT_EQ((std::vector<std::string>{"2:b"}), log_);

    log_.clear();
    // Called with just the observer, this removes every remaining registration, as the
    // nullopt/nullptr form above does.
    center_.removeObserver(&observer2_);
    center_.postNotification("b");
    EXPECT_TRUE(log_.empty());
}

TEST_F(NotificationCenterTest, ObserversRemovedDuringAPostAreNotCalledAndAddedOnesWaitForTheNext) {
    // In the first post this callback removes observer 2 before it is called, removes itself, and
    // adds observer 3, which is not called in that post. The second post therefore reaches
    // observer 3 only.
    center_.addObserver(&observer1_, "go", nullptr, [&](const Notification& n) {
        log_.push_back("1:" + n.name);
        center_.removeObserver(&observer2_);
        center_.removeObserver(&observer1_);  // itself, while running
        center_.addObserver(&observer3_, "go", nullptr, logAs("3"));
    });
    center_.addObserver(&observer2_, "go", nullptr, logAs("2"));
    center_.postNotification("go");
    EXPECT_EQ((std::vector<std::string>{"1:go"}), log_);
    center_.postNotification("go");
    EXPECT_EQ((std::vector<std::string>{"1:go", "3:go"}), log_);
}

TEST_F(NotificationCenterTest, PostsFromOtherThreadsAreDeliveredOnThem) {
    // Atomics because four poster threads run the callback at the same time. Each posts 100 times.
    // Callbacks run on the posting thread, so all 400 deliveries are counted off the main thread.
    // Observer 2's empty callback adds nothing to either count.
    std::atomic<int> delivered = 0;
    std::atomic<int> offMainThread = 0;
    const auto mainThread = std::this_thread::get_id();
    center_.addObserver(&observer1_, "ping", nullptr, [&](const Notification&) {
        ++delivered;
        if (std::this_thread::get_id() != mainThread) ++offMainThread;
    });
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 100; ++i) center_.postNotification("ping");
        });
    for (int i = 0; i < 100; ++i) {  // registrations change while they post
        center_.addObserver(&observer2_, "ping", nullptr, [](const Notification&) {});
        center_.removeObserver(&observer2_);
    }
    for (auto& poster : posters) poster.join();
    EXPECT_EQ(400, delivered);
    EXPECT_EQ(400, offMainThread);
}

TEST(DefaultNotificationCenter, IsOneSharedCentre) {
    // The same object is returned on every call. The test removes its observer before ending, so
    // the shared centre is left with no trace of it and the second post reaches no one.
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
    int observer = 0;
    int calls = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, "shared-test", nullptr,
                                                    [&](const Notification&) { ++calls; });
    NotificationCenter::defaultCenter().postNotification("shared-test");
    NotificationCenter::defaultCenter().removeObserver(&observer);
    NotificationCenter::defaultCenter().postNotification("shared-test");
    EXPECT_EQ(1, calls);
}

}  // namespace
}  // namespace platform
