/*
 * Tests Reachability. The fixture installs a FakeReachabilityProvider as the shared provider, so
 * the flags for each host come from fake_->set. The cases check how flags map to a network status
 * and to the yes-or-no questions, the local WiFi object, a target the fake knows nothing of, keys
 * and equality, and notifications on the run loop. The last test removes the provider and asks the
 * real system about loopback and about a name that cannot resolve.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Quillet/system/Reachability/Reachability.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"
#include "tests/Quillet/system/FakeReachabilityProvider.h"

namespace quillet {
namespace {

using namespace platform::net;
using testsupport::FakeReachabilityProvider;

class ReachabilityTest : public ::testing::Test {
protected:
    // The destructor sets the provider back to null, so nothing left over reaches later tests.
    ReachabilityTest() { ReachabilityProvider::setShared(fake_); }
    ~ReachabilityTest() override { ReachabilityProvider::setShared(nullptr); }

    std::shared_ptr<FakeReachabilityProvider> fake_ = std::make_shared<FakeReachabilityProvider>();
    platform::AutoreleasePool pool_;
};

// From the cases: without the reachable flag the status is NotReachable. With it,
// connection-on-traffic or intervention-required gives NotReachable. Connection-required and
// transient together give NotReachable, though either alone gives WiFi. The WWAN flag gives WWAN
// even with both set.
TEST_F(ReachabilityTest, StatusFromFlags) {
    struct Case {
        std::uint32_t flags;
        NetworkStatus status;
    };
    const Case cases[] = {
        {0, NotReachable},
        {kReachabilityConnectionRequired, NotReachable},
        {kReachabilityReachable, ReachableViaWiFi},
        {kReachabilityReachable | kReachabilityIsLocalAddress | kReachabilityIsDirect, ReachableViaWiFi},
        {kReachabilityReachable | kReachabilityConnectionRequired | kReachabilityTransientConnection,
         NotReachable},
        {kReachabilityReachable | kReachabilityConnectionRequired | kReachabilityTransientConnection |
             kReachabilityIsLocalAddress | kReachabilityIsDirect,
         NotReachable},
        {kReachabilityReachable | kReachabilityConnectionRequired, ReachableViaWiFi},
        {kReachabilityReachable | kReachabilityTransientConnection, ReachableViaWiFi},
        {kReachabilityReachable | kReachabilityConnectionOnTraffic, NotReachable},
        {kReachabilityReachable | kReachabilityInterventionRequired, NotReachable},
        {kReachabilityReachable | kReachabilityIsWWAN | kReachabilityConnectionRequired |
             kReachabilityTransientConnection,
         ReachableViaWWAN},
    };
    Reachability* host = Reachability::reachabilityWithHostName("example.test");
    // Each case checks both the pure mapping and the status read through the fake for the same
    // flags.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.flags);
        fake_->set("example.test", c.flags);
        EXPECT_EQ(c.status, host->networkStatusForFlags(c.flags));
        EXPECT_EQ(c.status, host->currentReachabilityStatus());
        EXPECT_EQ(c.status != NotReachable, host->isReachable());
        EXPECT_EQ(c.status == ReachableViaWWAN, host->isReachableViaWWAN());
        EXPECT_EQ(c.status == ReachableViaWiFi, host->isReachableViaWiFi());
    }
}

// The local WiFi object needs both the reachable and direct flags; any other mix is NotReachable.
TEST_F(ReachabilityTest, TheLocalWiFiObjectCountsOnlyADirectPath) {
    Reachability* wifi = Reachability::reachabilityForLocalWiFi();
    EXPECT_EQ("LocalWiFiConnection", wifi->key());
    EXPECT_EQ(ReachableViaWiFi, wifi->networkStatusForFlags(kReachabilityReachable | kReachabilityIsDirect));
    EXPECT_EQ(NotReachable, wifi->networkStatusForFlags(kReachabilityReachable));
    EXPECT_EQ(NotReachable, wifi->networkStatusForFlags(kReachabilityReachable | kReachabilityIsWWAN));
    EXPECT_EQ(NotReachable, wifi->networkStatusForFlags(kReachabilityIsDirect));
}

// A name the fake was never given reads as flags 0, so every question answers no.
TEST_F(ReachabilityTest, AnUnreadableTargetAnswersNoToEverything) {
    Reachability* host = Reachability::reachabilityWithHostName("unknown.test");
    EXPECT_EQ(NotReachable, host->currentReachabilityStatus());
    EXPECT_EQ(0u, host->reachabilityFlags());
    EXPECT_FALSE(host->isReachable());
    EXPECT_FALSE(host->isConnectionRequired());
}

// On demand counts only when a connection is required, as the last check shows.
// Intervention-required is told apart from on-traffic.
TEST_F(ReachabilityTest, ConnectionQuestionsReadTheFlags) {
    Reachability* host = Reachability::reachabilityWithHostName("example.test");
    const std::uint32_t required = kReachabilityReachable | kReachabilityConnectionRequired;
    fake_->set("example.test", required | kReachabilityConnectionOnTraffic);
    EXPECT_TRUE(host->isConnectionRequired());
    EXPECT_TRUE(host->isConnectionOnDemand());
    EXPECT_FALSE(host->isInterventionRequired());
    fake_->set("example.test", required | kReachabilityInterventionRequired);
    EXPECT_FALSE(host->isConnectionOnDemand());
    EXPECT_TRUE(host->isInterventionRequired());
    fake_->set("example.test", kReachabilityReachable | kReachabilityConnectionOnDemand);
    EXPECT_FALSE(host->isConnectionOnDemand());  // on demand only counts when a connection is required
}

// Two objects are equal when their keys match. An empty host name gives no object. An address's
// key is its dotted form.
TEST_F(ReachabilityTest, KeysNameTheTargetAndDecideEquality) {
    EXPECT_TRUE(Reachability::reachabilityWithHostName("a.test")->isEqual(
        Reachability::reachabilityWithHostName("a.test")));
    EXPECT_FALSE(Reachability::reachabilityWithHostName("a.test")->isEqual(
        Reachability::reachabilityWithHostName("b.test")));
    EXPECT_EQ(nullptr, Reachability::reachabilityWithHostName(""));
    EXPECT_EQ("192.168.1.20", Reachability::reachabilityWithAddress(inet_addr("192.168.1.20"))->key());
    EXPECT_EQ("InternetConnection", Reachability::reachabilityForInternetConnection()->key());
}

// A change is posted only when the loop that started the notifier runs, with the host as sender.
// After stopNotifier a change posts nothing. A provider that refuses watching makes startNotifier
// return false.
TEST_F(ReachabilityTest, TheNotifierPostsEachChangeOnTheLoopThatStartedItUntilStopped) {
    platform::Ref<Reachability> host(Reachability::reachabilityWithHostName("example.test"));
    std::vector<const platform::Object*> senders;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kReachabilityChangedNotification, nullptr,
        [&](const platform::Notification& note) { senders.push_back(note.sender); });
    ASSERT_TRUE(host->startNotifier());
    fake_->set("example.test", kReachabilityReachable);
    EXPECT_TRUE(senders.empty());  // not before the loop runs
    platform::RunLoop::main().runOnce();
    EXPECT_EQ((std::vector<const platform::Object*>{host.get()}), senders);

    host->stopNotifier();
    fake_->set("example.test", 0);
    platform::RunLoop::main().runOnce();
    EXPECT_EQ(1u, senders.size());
    platform::NotificationCenter::defaultCenter().removeObserver(this);

    fake_->refuseWatching = true;
    EXPECT_FALSE(host->startNotifier());
    // The fake's flags were last set to 0, so the status is NotReachable.
    EXPECT_EQ(NotReachable, host->currentReachabilityStatus());
}

// With no fake installed, the system itself answers: loopback by address or by name counts as
// WiFi, and an unresolvable name as NotReachable.
TEST(SystemReachability, LoopbackIsReachableByWiFiAndAnUnknownNameIsNot) {
    ReachabilityProvider::setShared(nullptr);
    platform::AutoreleasePool pool;
    EXPECT_EQ(ReachableViaWiFi,
              Reachability::reachabilityWithAddress(inet_addr("127.0.0.1"))->currentReachabilityStatus());
    EXPECT_EQ(ReachableViaWiFi,
              Reachability::reachabilityWithHostName("localhost")->currentReachabilityStatus());
    EXPECT_EQ(NotReachable,
              Reachability::reachabilityWithHostName("no-such-host.invalid")->currentReachabilityStatus());
}

}  // namespace
}  // namespace quillet
