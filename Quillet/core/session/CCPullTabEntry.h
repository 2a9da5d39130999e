#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/session/CCInterfaceHosts.h"
#include "Quillet/core/session/CCInterfaceSession.h"

namespace quillet {

/// Puts the pull tab over the game and takes it off: on one of the library's words, on one
/// leaderboard, or on a list of tabs. One pull tab at a time; it is independent of the main
/// interface. Main thread only.
class CCPullTabEntry : private CCPullTabDelegate {
public:
    CCPullTabEntry(CCInterfaceSession& session, CCInterfaceTheme& theme, CCInterfaceFactory& factory);
    ~CCPullTabEntry() override;
    CCPullTabEntry(const CCPullTabEntry&) = delete;
    CCPullTabEntry& operator=(const CCPullTabEntry&) = delete;

    /// `edge`: 0 bottom, 1 right, 2 top, 3 left; `closed`: starts as a closed tab.
    void activateOn(const std::string& tabWord, int edge, bool closed);
    void activateOnLeaderboard(const std::string& leaderboardId, int edge, bool closed);
    void activateOnTabs(const std::vector<std::string>& tabIds,
                        const std::optional<std::string>& leaderboardId, int edge, bool closed);
    void deactivate(bool animated);
    void resetState();
    void userSignedInChange();
    bool isShown() const { return pullTab_ != nullptr; }

private:
    /// Logs why the pull tab cannot be shown; true when it cannot.
    bool refused();
    /// The skins of the edge, or nullopt (logged with `what`) when the theme lacks one.
    std::optional<CCPullTabLayout> layoutFor(const std::string& portrait, const std::string& landscape,
                                             int edge, int startState, const char* what);
    void onPullTabViewControllerDeactivated() override;

    CCInterfaceSession& session_;
    CCInterfaceTheme& theme_;
    CCInterfaceFactory& factory_;
    platform::Ref<CCPullTab> pullTab_;
};

}  // namespace quillet
