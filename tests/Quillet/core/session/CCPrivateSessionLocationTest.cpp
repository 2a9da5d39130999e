/*
 * Tests how a CCPrivateSession writes location fields into form models, and how its location
 * manager starts and stops against a FakeGeoClueService. The fixture pumps the main run loop while
 * it waits, so service answers that arrive later reach the session before assertions read them.
 * The tests cover the position over a start/stop cycle, a missing or refusing service that logs
 * exactly one error line, the JSON written for valid and invalid coordinates, and printing session
 * cookies, which leaves the shared cookie storage unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPCookieStorage.h"
#include "tests/Quillet/core/session/SessionFixture.h"
#include "tests/support/FakeGeoClueService.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"

namespace quillet::testing {
namespace {

using platform::Value;
using testsupport::FakeGeoClueService;

class CCPrivateSessionLocationTest : public SessionFixture {
protected:
    // Calls PrivateSystemBus::address() before any test body creates a fake service or starts the
    // location manager.
    CCPrivateSessionLocationTest() { testsupport::PrivateSystemBus::address(); }

    // Each poll runs one main run loop iteration before checking done, so fake service callbacks
    // get delivered. ASSERT_TRUE in a void helper returns only from this helper, not from the
    // calling test.
    void waitFor(const std::function<bool()>& done) {
        ASSERT_TRUE(testsupport::waitUntil([&] {
            platform::RunLoop::main().runOnce();
            return done();
        }));
    }
    /// The location fields a form gets now.
    std::string formLocation() {
        // Builds a fresh form on every call, so the result reflects the session's state now. No
        // fix gives "unavailable unavailable", and a fix at 41.9, 12.5 gives "41.9 12.5". Each
        // call also checks that the remember-me field is the text "true".
        Value::Dictionary form;
        session().addCommonFieldsToFormModel(form);
        EXPECT_EQ(form["_spring_security_remember_me"], Value("true"));
        return form["quillet-latitude"].stringValue() + " " + form["quillet-longitude"].stringValue();
    }
};

TEST_F(CCPrivateSessionLocationTest, FormsCarryTheLastPositionOnceTheServiceAnswers) {
    FakeGeoClueService service;
    // The position is queued before the manager exists, and the next checks show it has no effect
    // until startLocationManager runs and the loop is pumped.
    service.deliver(41.9, 12.5, 1000);
    EXPECT_EQ(formLocation(), "unavailable unavailable");
    // The manager is created lazily by startLocationManager, not when the session is made.
    EXPECT_FALSE(session()._locationManager()) << "made on the first start";

    session().startLocationManager();
    ASSERT_TRUE(session()._locationManager());
    EXPECT_EQ(session()._locationManager()->desiredAccuracy(), 1000);
    EXPECT_EQ(formLocation(), "unavailable unavailable") << "nothing waits for the service";
    // startLocationManager returns before any fix arrives, and the fix is only seen after the run
    // loop turns.
    waitFor([&] { return session()._currentLocation().has_value(); });
    EXPECT_TRUE(session().locationServicesAvailable());
    EXPECT_EQ(formLocation(), "41.9 12.5");
    Value::Dictionary form;
    session().addCommonFieldsToFormModel(form);
    // The coordinates are stored as real values, which is why the written JSON in the third test
    // shows them unquoted.
    EXPECT_TRUE(form["quillet-latitude"].isReal()) << "numbers, not texts";

    service.deliver(-33.9, 151.2, 1000);
    // The second fix is told apart from the first by its negative latitude.
    waitFor([&] { return session()._currentLocation()->latitude < 0; });
    EXPECT_EQ(formLocation(), "-33.9 151.2");

    // The raw pointer is kept only to compare identity after the restart below.
    platform::location::LocationManager* manager = session()._locationManager();
    session().stopLocationManager();
    // stops() counts the service's stop calls, which arrive through the run loop.
    waitFor([&] { return service.stops() == 1; });
    EXPECT_EQ(formLocation(), "-33.9 151.2") << "the last position stays";
    session().startLocationManager();
    // The count of two covers both the first start and this restart.
    waitFor([&] { return service.starts() == 2; });
    EXPECT_EQ(session()._locationManager(), manager) << "made once";
}

TEST_F(CCPrivateSessionLocationTest, AServiceThatCannotBeUsedLeavesFormsUnavailableAndOneLine) {
    // Runs twice, first with no service at all and then with one that refuses. Each round gets its
    // own log capture.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "refused" : "absent");
        std::optional<FakeGeoClueService> service;
        if (present) service.emplace(FakeGeoClueService::Behaviour::Refusing);
        testsupport::LogCapture log;
        session().startLocationManager();
        waitFor([&] { return !log.lines().empty(); });
        // runFor(0) drains work already queued, so a second error line would be counted by the
        // size check that follows.
        platform::RunLoop::main().runFor(0);
        ASSERT_EQ(log.lines().size(), 1u);
        // rfind with position 0 matches only at the start, which makes this a prefix test.
        EXPECT_EQ(log.lines()[0].rfind("Quillet Error: location services are unavailable - ", 0), 0u)
            << log.lines()[0];
        EXPECT_FALSE(session().locationServicesAvailable());
        EXPECT_EQ(formLocation(), "unavailable unavailable");
        // Stopping ends each round with the manager stopped before the next round starts it again.
        session().stopLocationManager();
    }
}

// Whatever position a form is given, it is written: one that is no place on the earth is sent as
// no position at all.
TEST_F(CCPrivateSessionLocationTest, EveryPositionLeavesAFormThatIsWrittenAndOnlyPlacesAreSent) {
    // The invalid cases are NaN, infinity, latitude 91, longitude -181 and 1e308. The bounds -90
    // and -180 are accepted.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const struct {
        std::optional<platform::location::Location> location;
        const char* sent;  // latitude and longitude in the written form
    } cases[] = {
        {platform::location::Location{41.9, 12.5, 10}, R"("quillet-latitude":41.9,"quillet-longitude":12.5)"},
        {platform::location::Location{-90, -180, 10}, R"("quillet-latitude":-90,"quillet-longitude":-180)"},
        {std::nullopt, R"("quillet-latitude":"unavailable","quillet-longitude":"unavailable")"},
        {platform::location::Location{kNaN, 12.5, 10},
         R"("quillet-latitude":"unavailable","quillet-longitude":"unavailable")"},
        {platform::location::Location{41.9, kInfinity, 10},
         R"("quillet-latitude":"unavailable","quillet-longitude":"unavailable")"},
        {platform::location::Location{91, 12.5, 10},
         R"("quillet-latitude":"unavailable","quillet-longitude":"unavailable")"},
        {platform::location::Location{41.9, -181, 10},
         R"("quillet-latitude":"unavailable","quillet-longitude":"unavailable")"},
        {platform::location::Location{1e308, 1e308, 10},
         R"("quillet-latitude":"unavailable","quillet-longitude":"unavailable")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        // The existing "name" entry shows that the location fields are added alongside what the
        // form already holds.
        Value::Dictionary form{{"name", Value("ann")}};
        // The static addLocationFields takes an optional position, and std::nullopt gives the same
        // output as an invalid one.
        CCPrivateSession::addLocationFields(form, c.location);
        const std::optional<std::string> written = JSONRepresentation(Value(form));
        // Every case, NaN and infinity included, must leave a form that JSONRepresentation can
        // write.
        ASSERT_TRUE(written);
        EXPECT_EQ(*written, std::string(R"({"name":"ann",)") + c.sent + "}");
    }
}

TEST_F(CCPrivateSessionLocationTest, PrintingTheSessionCookiesChangesNothing) {
    const auto storage = platform::net::HTTPCookieStorage::sharedHTTPCookieStorage();
    const platform::net::URL base = *platform::net::URL::parse(session().serviceBaseURL());
    platform::net::HTTPCookie cookie;
    cookie.name = "JSESSIONID";
    cookie.value = "abc";
    // The cookie's domain is the service host taken from the session's base URL.
    cookie.domain = base.host();
    ASSERT_TRUE(storage->setCookies({cookie}));
    const auto before = storage->cookies();
    // linesLoggedBy collects the log lines emitted only during the lambda, and none are expected.
    const auto lines = testsupport::linesLoggedBy([&] { session().TEST_quilletPrintSessionCookies(); });
    EXPECT_EQ(storage->cookies(), before);
    EXPECT_TRUE(lines.empty());
    // deleteCookie succeeding also shows that the cookie was still stored after printing.
    EXPECT_TRUE(storage->deleteCookie(cookie));
}

}  // namespace
}  // namespace quillet::testing
