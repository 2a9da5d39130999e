#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/location/LocationManager.h"
#include "tests/support/FakeGeoClueService.h"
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

}  // namespace
}  // namespace platform::location
