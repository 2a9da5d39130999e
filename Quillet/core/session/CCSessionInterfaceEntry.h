#pragma once

#include <optional>
#include <string>

#include "Quillet/core/session/CCInterfaceHosts.h"
#include "Quillet/core/session/CCInterfaceSession.h"

namespace quillet {

/// Opens the library's main interface (the phone's or the tablet's host) on a tab or a page, uses
/// the link the application was opened with, closes the interface, and answers the session's own
/// dialogs. Main thread only; lives as long as the session.
class CCSessionInterfaceEntry : private CCSessionDialogDelegate {
public:
    CCSessionInterfaceEntry(CCInterfaceSession& session, CCInterfaceFactory& factory);
    ~CCSessionInterfaceEntry() override;
    CCSessionInterfaceEntry(const CCSessionInterfaceEntry&) = delete;
    CCSessionInterfaceEntry& operator=(const CCSessionInterfaceEntry&) = delete;

    /// The opening the game asks for: checks the session and the theme first, and takes a pending
    /// link's page on the challenges and leaderboard tabs. A refused opening shows nothing and
    /// tells the game's delegate the interface is closed, so the game does not wait for it.
    /// `tabId` nullopt lets the host choose.
    void activateQuilletUIOnTabId(const std::optional<std::string>& tabId,
                                  const std::optional<std::string>& urlString = std::nullopt,
                                  bool loginRequired = true);
    void activateQuilletUIAtLeaderboardWithId(const std::string& leaderboardId);
    /// Opens the page of the pending link (a challenge or a leaderboard), when there is one.
    void activateQuilletUIFromPendingUrl();
    /// Opens without checking (the library's own openings): a new host, or the page pushed on the
    /// shown one.
    void activateMainUIOnTabId(const std::optional<std::string>& tabId,
                               const std::optional<std::string>& urlString, bool loginRequired);
    bool isQuilletUIActive() const { return host_ != nullptr; }
    CCInterfaceHost* rootViewController() const { return host_.get(); }
    /// Closes the interface and the session's dialog; the tablet's bar slides out first.
    void deactivateQuilletUI();

    /// Shows a dialog of the session over the top window; its answer acts by the session's dialog
    /// state.
    void presentDialog(CCUIDescription* description);

private:
    /// The page of the pending link on the tab, or nullopt when the link has none for it (a link
    /// that names nothing usable is logged).
    std::optional<std::string> pendingPageForTab(const std::string& link, const std::string& tabId) const;
    void deactivateQuilletUISecondStage();
    void ensureNotTopWindowDelegate();
    void dropDialog();
    void dialogButtonPressed(CCSessionDialog* dialog, const std::string& buttonId) override;

    CCInterfaceSession& session_;
    CCInterfaceFactory& factory_;
    platform::Ref<CCInterfaceHost> host_;
    /// The tablet's bar is sliding out before the close.
    bool closing_ = false;
    platform::Ref<CCSessionDialog> dialog_;
};

}  // namespace quillet
