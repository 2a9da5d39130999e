#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/location/LocationManager.h"
#include "tests/support/FakeGeoClueService.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace platform::location {
namespace {

using testsupport::FakeGeoClueService;
using Events = std::vector<std::string>;

/// Writes down what a manager tells, in order.
class LocationEvents : public LocationManagerDelegate {
public:
    void locationManagerDidUpdateToLocation(LocationManager& manager, const Location& newLocation,
                                            const std::optional<Location>& oldLocation) override {
        EXPECT_TRUE(RunLoop::main().isLoopThread()) << "told on the starting loop";
        EXPECT_EQ(manager.location(), newLocation);
        events.push_back(text(newLocation) + " after " + (oldLocation ? text(*oldLocation) : "none"));
    }
    void locationManagerDidFailWithError(LocationManager&, const std::string& reason) override {
        events.push_back("failed: " + reason);
    }
    static std::string text(const Location& location) {
        return platform::format("%g %g ~%g", location.latitude, location.longitude,
                                location.horizontalAccuracy);
    }

    Events events;
};

/// A system message bus that takes connections and never says a word: its socket listens and
/// accepts nobody, so a client's greeting waits for ever. It is the program's system bus while it
/// lives.
class SilentBus {
public:
    SilentBus() : previous_(std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) {
        const std::string path = (folder_.path() / "bus").string();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        listening_ = socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_EQ(bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(listening_, 16), 0);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
    }
    ~SilentBus() {
        release();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", previous_.c_str(), 1);
    }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    /// Runs `work`; should it still be running after a minute, the bus lets its clients go (they
    /// read the end of their connections) so that it ends. True when it had to.
    bool hadToLetGoFor(const std::function<void()>& work) {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false, letGo = false;
        std::thread watch([&] {
            std::unique_lock lock(mutex);
            if (ended.wait_for(lock, std::chrono::minutes(1), [&] { return done; })) return;
            letGo = true;
            release();
        });
        work();
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_one();
        watch.join();
        return letGo;
    }

private:
    void release() {
        if (listening_ >= 0) close(listening_);
        listening_ = -1;
    }

    const std::string previous_;
    testsupport::TempFolder folder_;
    int listening_ = -1;
};

class LocationManagerTest : public ::testing::Test {
protected:
    LocationManagerTest() {
        // The program's system bus is the test binary's own, before any client reaches for it.
        testsupport::PrivateSystemBus::address();
        manager_->setDesiredAccuracy(1000);
        manager_->setDelegate(&events_);
    }

    /// Runs the main loop until the delegate heard `count` events in all.
    void waitForEvents(std::size_t count) {
        ASSERT_TRUE(testsupport::waitUntil([&] {
            RunLoop::main().runOnce();
            return events_.events.size() >= count;
        })) << events_.events.size();
    }
    void waitFor(const std::function<bool()>& done) {
        ASSERT_TRUE(testsupport::waitUntil([&] {
            RunLoop::main().runOnce();
            return done();
        }));
    }

    LocationEvents events_;
    std::unique_ptr<LocationManager> manager_ = std::make_unique<LocationManager>();
};

// The system bus a process connected to is the one its later clients share: these run first, in a
// process of their own under CTest, before any client reached the test binary's bus.
class LocationManagerOnASilentBusTest : public LocationManagerTest {};

// A bus that takes the connection and never answers is given up on after the answer time, and a
// manager still connecting to it goes at once.
TEST_F(LocationManagerOnASilentBusTest, ABusThatNeverAnswersIsGivenUpOnAndHoldsNoManagerBack) {
    SilentBus silent;
    manager_->setAnswerSeconds(0.3);
    manager_->startUpdatingLocation();
    waitForEvents(1);
    // The silent bus gives no service to find: a manager that found none reached a bus connected
    // before (the suite run again in one process).
    if (events_.events[0].rfind("failed: the location service could not be used", 0) == 0)
        GTEST_SKIP() << "the process's system bus was connected before";
    EXPECT_EQ(events_.events, Events{"failed: the location service did not answer"});

    auto connecting = std::make_unique<LocationManager>();
    connecting->startUpdatingLocation();
    RunLoop::main().runFor(0.2);
    EXPECT_FALSE(silent.hadToLetGoFor([&] {
        connecting.reset();
        manager_.reset();
    }));
}

TEST_F(LocationManagerTest, APositionThenTheNextReachTheDelegateUntilStopped) {
    FakeGeoClueService service;
    service.deliver(41.9, 12.5, 1000);
    manager_->startUpdatingLocation();
    EXPECT_TRUE(manager_->isUpdatingLocation());
    EXPECT_FALSE(manager_->locationServicesEnabled()) << "no answer yet";
    EXPECT_TRUE(events_.events.empty()) << "the service is asked on the manager's thread";
    waitForEvents(1);
    EXPECT_EQ(events_.events, Events{"41.9 12.5 ~1000 after none"});
    EXPECT_TRUE(manager_->locationServicesEnabled());
    EXPECT_EQ(service.desktopId(), LocationManager::kDesktopId);
    EXPECT_EQ(service.requestedAccuracyLevel(), 4u) << "a kilometre is a city";

    service.deliver(48.85, 2.35, 200);
    waitForEvents(2);
    EXPECT_EQ(events_.events[1], "48.85 2.35 ~200 after 41.9 12.5 ~1000");
    EXPECT_EQ(manager_->location(), (Location{48.85, 2.35, 200}));

    manager_->stopUpdatingLocation();
    waitFor([&] { return service.stops() == 1; });
    service.deliver(51.5, -0.12, 50);
    manager_->stopUpdatingLocation();
    // A new start is the next client: it hears the position the service knows now.
    manager_->startUpdatingLocation();
    manager_->startUpdatingLocation();
    waitForEvents(3);
    EXPECT_EQ(events_.events[2], "51.5 -0.12 ~50 after 48.85 2.35 ~200");
    EXPECT_EQ(service.starts(), 2);
    EXPECT_EQ(service.stops(), 1);
    manager_.reset();
    EXPECT_EQ(service.stops(), 2) << "a manager that goes stops its client";
    EXPECT_EQ(service.unknownCalls(), Events{});
}

// A reading that is no place on the earth, or whose numbers cannot be had, is no position: the
// delegate hears of the next good one as if it had not come.
TEST_F(LocationManagerTest, AReadingThatIsNoPlaceOnTheEarthIsNoPosition) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const std::function<void(FakeGeoClueService&)> readings[] = {
        [&](FakeGeoClueService& service) { service.deliver(kNaN, 12.5, 1000); },
        [&](FakeGeoClueService& service) { service.deliver(41.9, kNaN, 1000); },
        [&](FakeGeoClueService& service) { service.deliver(kInfinity, 12.5, 1000); },
        [&](FakeGeoClueService& service) { service.deliver(41.9, -kInfinity, 1000); },
        [](FakeGeoClueService& service) { service.deliver(91, 12.5, 1000); },
        [](FakeGeoClueService& service) { service.deliver(-90.5, 12.5, 1000); },
        [](FakeGeoClueService& service) { service.deliver(41.9, -181, 1000); },
        [](FakeGeoClueService& service) { service.deliver(1e308, 1e308, 1000); },
        [](FakeGeoClueService& service) {
            service.deliverMalformed(FakeGeoClueService::Malformed::NoLocationObject);
        },
        [](FakeGeoClueService& service) {
            service.deliverMalformed(FakeGeoClueService::Malformed::LatitudeAsText);
        },
    };
    FakeGeoClueService service;
    manager_->startUpdatingLocation();
    Events expected;
    double good = 10;
    for (const auto& deliverBad : readings) {
        deliverBad(service);
        good += 1;
        service.deliver(good, -good, 5);
        expected.push_back(LocationEvents::text({good, -good, 5}) + " after " +
                           (expected.empty() ? "none" : LocationEvents::text({good - 1, 1 - good, 5})));
        waitForEvents(expected.size());
        EXPECT_EQ(events_.events, expected);
    }
    // Edges of the earth are places on it.
    service.deliver(-90, 180, 5);
    waitForEvents(expected.size() + 1);
    EXPECT_EQ(manager_->location(), (Location{-90, 180, 5}));
}

TEST_F(LocationManagerTest, TheAccuracyWantedIsAskedAsTheServicesNearestLevel) {
    FakeGeoClueService service;
    service.deliver(0, 0, 10);
    const struct {
        double metres;
        unsigned level;
    } cases[] = {{-1, 8}, {10, 8}, {100, 6}, {999, 6}, {1000, 4}, {3000, 4}, {100000, 4}, {500000, 1}};
    for (const auto& c : cases) {
        manager_->setDesiredAccuracy(c.metres);
        manager_->startUpdatingLocation();
        waitFor([&] { return manager_->locationServicesEnabled(); });
        EXPECT_EQ(service.requestedAccuracyLevel(), c.level) << c.metres;
        manager_->stopUpdatingLocation();
        manager_ = std::make_unique<LocationManager>();
    }
}

TEST_F(LocationManagerTest, AServiceThatCannotBeUsedIsToldOnceAndTheManagerCanStartAgain) {
    // No service on the bus at all.
    manager_->startUpdatingLocation();
    waitForEvents(1);
    EXPECT_EQ(events_.events[0].rfind("failed: the location service could not be used: ", 0), 0u)
        << events_.events[0];
    EXPECT_FALSE(manager_->locationServicesEnabled());
    EXPECT_FALSE(manager_->isUpdatingLocation());

    // The desktop's agent says no.
    {
        FakeGeoClueService refusing(FakeGeoClueService::Behaviour::Refusing);
        manager_->startUpdatingLocation();
        waitForEvents(2);
        EXPECT_EQ(events_.events[1].rfind("failed: the location service could not be used: ", 0), 0u)
            << events_.events[1];
        EXPECT_EQ(refusing.starts(), 1);
        EXPECT_FALSE(manager_->locationServicesEnabled());
    }

    // Then a service that answers.
    FakeGeoClueService service;
    service.deliver(1, 2, 3);
    manager_->startUpdatingLocation();
    waitForEvents(3);
    EXPECT_EQ(events_.events[2], "1 2 ~3 after none");
    EXPECT_TRUE(manager_->locationServicesEnabled());
    EXPECT_EQ(events_.events.size(), 3u);
}

TEST_F(LocationManagerTest, AServiceThatNeverAnswersIsGivenUpOnWithoutWaiting) {
    FakeGeoClueService silent(FakeGeoClueService::Behaviour::Silent);
    manager_->setAnswerSeconds(0.5);
    manager_->startUpdatingLocation();
    EXPECT_TRUE(events_.events.empty());
    waitForEvents(1);
    EXPECT_EQ(events_.events, Events{"failed: the location service did not answer"});
    EXPECT_FALSE(manager_->locationServicesEnabled());

    // A manager that goes while its start waits tells nothing, and leaves nothing running.
    auto waiting = std::make_unique<LocationManager>();
    waiting->setDelegate(&events_);
    waiting->startUpdatingLocation();
    waiting.reset();
    manager_->setAnswerSeconds(0.2);
    manager_->startUpdatingLocation();
    waitForEvents(2);
    EXPECT_EQ(events_.events, (Events{"failed: the location service did not answer",
                                      "failed: the location service did not answer"}));
}

/// The warnings GLib's libraries log while it lives (the client library warns this way of news
/// that reached a client it no longer has).
class GLibWarnings {
public:
    GLibWarnings()
        : previous_(g_log_set_default_handler(
              [](const gchar*, GLogLevelFlags level, const gchar* message, gpointer lines) {
                  if (!(level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))) return;
                  const std::lock_guard lock(mutex_);
                  static_cast<std::vector<std::string>*>(lines)->push_back(message ? message : "");
              },
              &lines_)) {}
    ~GLibWarnings() { g_log_set_default_handler(previous_, nullptr); }
    GLibWarnings(const GLibWarnings&) = delete;
    GLibWarnings& operator=(const GLibWarnings&) = delete;

    std::vector<std::string> lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    static inline std::mutex mutex_;
    std::vector<std::string> lines_;
    const GLogFunc previous_;
};

// Stops and starts while the service floods positions, and a start stopped while its client is
// being made: the client library's news still on its way to a stopped client reaches a client that
// is still there, and the manager goes in a flood too.
TEST_F(LocationManagerTest, StopsAmidAFloodOfPositionsLeaveNoNewsForAClientThatIsGone) {
    FakeGeoClueService service;
    GLibWarnings warnings;
    // The process's bus connection is made first: the manager's bus is the process's.
    service.deliver(1, 1, 5);
    manager_->startUpdatingLocation();
    waitFor([&] { return manager_->locationServicesEnabled(); });
    manager_->stopUpdatingLocation();
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        manager_->startUpdatingLocation();
        manager_->stopUpdatingLocation();
        manager_->startUpdatingLocation();
        const Location marker{45, double(round), 5};
        service.deliver(marker.latitude, marker.longitude, marker.horizontalAccuracy);
        waitFor([&] { return manager_->location() == marker; });
        for (int position = 0; position < 300; ++position) service.deliver(position % 90, round, 5);
        RunLoop::main().runFor(0.05);
        if (round < 5) manager_->stopUpdatingLocation();
    }
    manager_.reset();
    EXPECT_EQ(warnings.lines(), Events{});
}

}  // namespace
}  // namespace platform::location
