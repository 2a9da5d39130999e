#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/server/CCAbstractServerData.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/FakeSocialServer.h"
#include "tests/support/TempFolder.h"

namespace quillet::testing {

/// A session whose answers the test sets: the service is the loopback server.
class ScriptedSession : public CCServerDataSessionLink {
public:
    std::string base;
    int reachability = 2;
    bool suspended = false;
    bool loggedIn = false;
    bool tosAccepted = false;
    std::optional<std::string> capabilities;
    /// Added to every request.
    std::vector<std::pair<std::string, std::string>> headers;
    int notifierStarts = 0;

    void addHeadersToURLRequest(platform::net::URLRequest& request) override {
        for (const auto& [name, value] : headers) request.setValue(value, name);
    }

    std::string serviceBaseURL() const override { return base; }
    void startReachabilityNotifier() override { ++notifierStarts; }
    int reachabilityStatus() override { return reachability; }
    bool isPostingSuspended() const override { return suspended; }
    bool isUserLoggedIn() override { return loggedIn; }
    bool isUserTOSAccepted() override { return tosAccepted; }
    std::optional<std::string> themeCapsString() override { return capabilities; }
};

/// The fetch notifications posted under one name: their "status" and whether they said "waspost".
class FetchNotifications {
public:
    struct Heard {
        int status;
        bool wasPost;
    };
    explicit FetchNotifications(const std::string& name);
    ~FetchNotifications();
    FetchNotifications(const FetchNotifications&) = delete;
    FetchNotifications& operator=(const FetchNotifications&) = delete;

    const std::vector<Heard>& heard() const { return heard_; }
    std::vector<int> statuses() const;

private:
    std::vector<Heard> heard_;
};

/// Keeps the status an exchange finished with.
class StatusRecorder : public CCServerDataHTTPDelegate {
public:
    void serverDataFinishedNetworkOpWithStatus(CCAbstractServerData*, int finished) override {
        status = finished;
    }
    std::optional<int> status;
};

/// Queues on the main loop under a manual clock, with the documents folder in a fresh temporary
/// folder, a scripted session and the fake service on a loopback server (whose other paths tests
/// may script).
class QueueFixture : public ::testing::Test {
protected:
    QueueFixture();
    ~QueueFixture() override;

    /// Runs the main loop until the condition holds; false after 30 s of waiting.
    bool runUntil(const std::function<bool()>& condition);
    /// Lets `seconds` of the manual clock pass on the main loop.
    void runFor(double seconds);
    /// The service URL of a path under the base ("profile.cuid").
    std::string serviceURL(const std::string& path) const { return session_->base + path; }
    platform::net::URL parsedServiceURL(const std::string& path) const;
    /// Sends a null post (or a GET when `post` is false) to a path under the base and waits for
    /// the exchange's status; -1 when none came.
    int exchangeStatus(const std::string& path, bool post = true);
    /// Whether the documents folder holds the file.
    bool hasFile(const std::string& name) const;

    /// A document of the service: an envelope of the type with the data object's text.
    static std::string envelope(const std::string& type, const std::string& data);

    testsupport::TempFolder documents_;
    testsupport::FakeSocialServer service_;
    testsupport::LoopbackServer& server_ = service_.http();
    std::shared_ptr<ScriptedSession> session_ = std::make_shared<ScriptedSession>();

private:
    std::string previousDocuments_;
    StatusRecorder statusRecorder_;
};

}  // namespace quillet::testing
