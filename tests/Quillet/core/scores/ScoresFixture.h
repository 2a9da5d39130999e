#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Quillet/core/queues/CCAsyncPostManager.h"
#include "Quillet/core/scores/CCGameCenterBridge.h"
#include "Quillet/core/scores/CCLeaderboardBuffer.h"
#include "Quillet/core/scores/CCScoresSession.h"
#include "platform/gamekit/ScriptedGameCenter.h"
#include "tests/Quillet/core/queues/QueueFixture.h"

namespace quillet::testing {

/// The session's side as the buffers see it: the identity "APP1"/"KEY1" of the fake service, a
/// real post queue (posting off until a test starts it), workaround settings and the popups shown.
class ScoresSession : public CCScoresSession {
public:
    ScoresSession();

    const CCGameIdentity& gameIdentity() const override { return identity; }
    CCAsyncPostManager& postManager() override { return *posts; }
    platform::Value valueForWorkaroundSetting(int number) const override;
    void presentPopupNotification(const std::string& title, const std::string& body) override {
        popups.emplace_back(title, body);
    }
    bool isPopupActive() const override { return popupActive; }
    std::string deviceUniqueIdentifier() const override { return "UDID-1"; }
    CCLeaderboardBuffer& leaderboardBuffer() override { return boards; }
    platform::ui::ViewController* rootViewController() const override { return root; }

    CCGameIdentity identity{"APP1", "KEY1"};
    platform::Ref<CCAsyncPostManager> posts;
    std::map<int, platform::Value> settings;
    std::vector<std::pair<std::string, std::string>> popups;
    bool popupActive = false;
    CCLeaderboardBuffer boards;
    /// The shown interface's controller, or nullptr.
    platform::ui::ViewController* root = nullptr;
};

/// Queues against the fake service, with a Game Center of the test's scripting, the calendar clock
/// set by the test and the session running.
class ScoresFixture : public QueueFixture {
protected:
    ScoresFixture();
    ~ScoresFixture() override;

    /// The URLs of the posts queued, in order.
    std::vector<std::string> queuedURLs() const;
    /// Sets the calendar's now, in seconds since 1970.
    void setNow(double secondsSince1970);
    /// A reply of the service carrying a document of the type with the data object's text.
    static testsupport::HttpReply documentReply(const std::string& type, const std::string& data);
    /// Turns Game Center support on (workaround setting 5).
    void enableGameCenter() { session_scores_.settings[5] = platform::Value("YES"); }

    std::shared_ptr<platform::gamekit::ScriptedGameCenter> gameCenter_;
    ScoresSession session_scores_;
    CCGameCenterBridge bridge_{session_scores_};

private:
    double now_ = 0;
};

}  // namespace quillet::testing
