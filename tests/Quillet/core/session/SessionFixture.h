#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/session/CCThemeStore.h"
#include "platform/foundation/CalendarClock.h"
#include "platform/net/ReachabilityProvider.h"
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

using Lines = std::vector<std::string>;

/// No way to the service at all.
class Unreachable : public platform::net::ReachabilityProvider {
public:
    std::optional<std::uint32_t> flags(const platform::net::ReachabilityTarget&) override { return 0; }
    std::unique_ptr<Watch> watch(platform::RunLoop&, std::function<void()>) override { return nullptr; }
};

/// The interface entry as the session sees it, writing down every call.
class RecordingInterface : public CCSessionInterface {
public:
    Lines calls;
    bool active = false;

    bool isQuilletUIActive() const override { return active; }
    void activateQuilletUIOnTabId(const std::optional<std::string>& tabId) override {
        calls.push_back("tab " + tabId.value_or("(default)"));
    }
    void activateQuilletUIOnTabId(const std::string& tabId, const std::string& urlString,
                                  bool loginRequired) override {
        calls.push_back("tab " + tabId + " " + urlString + (loginRequired ? " login" : " no login"));
    }
    void activateQuilletUIAtLeaderboardWithId(const std::string& id) override {
        calls.push_back("leaderboard " + id);
    }
    void activateQuilletUIFromPendingUrl() override { calls.push_back("pending"); }
    void deactivateQuilletUI() override { calls.push_back("close"); }
    void activateQuilletPullTabOn(const std::string& tabWord, int edge, bool closed) override {
        calls.push_back(pullTabCall("pull tab " + tabWord, edge, closed));
    }
    void activateQuilletPullTabOnLeaderboardWithId(const std::string& id, int edge, bool closed) override {
        calls.push_back(pullTabCall("pull tab leaderboard " + id, edge, closed));
    }
    void activateQuilletPullTabOnTabs(const std::vector<std::string>& tabIds,
                                      const std::optional<std::string>& leaderboardId, int edge,
                                      bool closed) override {
        std::string list;
        for (const std::string& id : tabIds) list += (list.empty() ? "" : ",") + id;
        calls.push_back(pullTabCall("pull tab tabs " + list + " board " + leaderboardId.value_or("(none)"),
                                    edge, closed));
    }
    void deactivateQuilletPullTab() override { calls.push_back("close pull tab"); }
    void resetQuilletPullTabState() override { calls.push_back("reset pull tab"); }
    void pullTabUserSignedInChange() override { calls.push_back("pull tab sign-in change"); }
    void showSessionDialog(const std::string& title, const std::string&,
                           const std::vector<std::string>&) override {
        calls.push_back("dialog " + title);
    }
    void presentPopup(const std::string& title, const std::string& body) override {
        calls.push_back("popup " + title + ": " + body);
    }
    bool displayIncomingPushNotice(const std::string& alert, const std::string& url,
                                   const std::string& tab) override {
        calls.push_back("push " + alert + " " + url + " " + tab);
        return true;
    }
    void willRotateToInterfaceOrientation(int orientation, double) override {
        calls.push_back("will " + std::to_string(orientation));
    }
    void didRotateFromInterfaceOrientation(int orientation) override {
        calls.push_back("did " + std::to_string(orientation));
    }

private:
    static std::string pullTabCall(const std::string& what, int edge, bool closed) {
        return what + " edge " + std::to_string(edge) + (closed ? " closed" : " open");
    }
};

/// The buffers as the session sees them, writing down every report.
class RecordingScores : public CCScoreReporting {
public:
    Lines reports;
    std::vector<std::optional<std::string>> descriptions;

    bool postAchievement(const std::string& id, bool obtained, const std::optional<std::string>& description,
                         bool alwaysPopup, const std::string& gameCenterId) override {
        reports.push_back("achievement " + id + (obtained ? " obtained" : " not obtained") +
                          (alwaysPopup ? " always" : "") + " gc:" + gameCenterId);
        descriptions.push_back(description);
        return obtained;
    }
    void postAchievementProgress(const std::string& id, const std::string& gameCenterId, double percentage,
                                 const std::optional<std::string>&) override {
        reports.push_back("progress " + id + " gc:" + gameCenterId + " " + std::to_string(percentage));
    }
    void postLeaderboardResult(double result, const std::string& id, bool lowestFirst,
                               const std::string& gameCenterId, bool timeBased) override {
        reports.push_back("score " + std::to_string(result) + " " + id + (lowestFirst ? " lowest" : "") +
                          (timeBased ? " timed" : "") + " gc:" + gameCenterId);
    }
    void postOffer(const std::string& offerId) override { reports.push_back("offer " + offerId); }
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
    CCPrivateSession& activatedSession(QuilletSessionDelegate* delegate = nullptr);

    /// Seconds since 1970 on the calendar.
    double calendarNow_ = 1.7e9;
    FakeThemeStore themes_;

private:
    platform::CalendarClock::Source previousCalendar_;
};

}  // namespace quillet::testing
