#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/session/CCThemeStore.h"
#include "platform/foundation/CalendarClock.h"
#include "tests/Quillet/core/queues/QueueFixture.h"

namespace quillet::testing {

/// A theme store whose themes are valid or not as the test says.
class FakeThemeStore : public CCThemeStore {
public:
    bool valid = true;
    std::optional<std::string> capabilities;
    std::vector<std::string> chosen;

    std::string setCurrentTheme(const std::string& name) override {
        chosen.push_back(name);
        return name;
    }
    bool validateTheme(const std::string&, std::string& error) override {
        if (!valid) error = "The theme cannot be unpacked";
        return valid;
    }
    std::optional<std::string> themeCapsString() override { return capabilities; }
};

/// The real session against the fake service on a loopback server, with the run loop on a manual
/// clock and the calendar at a time the test moves.
class SessionFixture : public QueueFixture {
protected:
    SessionFixture();
    ~SessionFixture() override;

    /// The shared session pointed at the fake service, with the fake theme store plugged in.
    CCPrivateSession& session();
    /// The session activated as the game does: "APP1", key "KEY1", version 1.0.
    CCPrivateSession& activatedSession();

    /// Seconds since 1970 on the calendar.
    double calendarNow_ = 1.7e9;
    FakeThemeStore themes_;

private:
    platform::CalendarClock::Source previousCalendar_;
};

}  // namespace quillet::testing
