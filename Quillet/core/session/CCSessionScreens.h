/*
 * Declares the bridge between the session and the library's screens: the main interface entry, the
 * popup queue and the pull tab. Publicly it implements CCSessionInterface, and most of those
 * methods are inline forwards to one of the three parts. Privately it implements
 * CCInterfaceSession, the service those parts are built against, and those methods reach back into
 * the session. Private inheritance keeps that inward side out of reach of outside callers. Copying
 * is deleted because the session and the three parts all hold this object's address.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/session/CCInterfaceHosts.h"
#include "Quillet/core/session/CCInterfaceSession.h"
#include "Quillet/core/session/CCPopupQueue.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/session/CCPullTabEntry.h"
#include "Quillet/core/session/CCSessionInterfaceEntry.h"

namespace quillet {

/// The library's screens plugged into the session: the main interface with its dialogs, the
/// popups and the pull tab, made by the social interface's factory and drawn from its theme. It
/// plugs itself into the session for as long as it lives. Main thread only.
class CCSessionScreens : public CCSessionInterface, private CCInterfaceSession {
public:
    // The session, factory and theme are borrowed, not owned, and must outlive this object. The
    // factory is used only while the parts are built.
    CCSessionScreens(CCPrivateSession& session, CCInterfaceFactory& factory, CCInterfaceTheme& theme);
    ~CCSessionScreens() override;
    CCSessionScreens(const CCSessionScreens&) = delete;
    CCSessionScreens& operator=(const CCSessionScreens&) = delete;

    // These three accessors hand out the parts themselves. Callers must not keep the references
    // past this object's lifetime.
    CCSessionInterfaceEntry& mainInterface() { return entry_; }
    CCPullTabEntry& pullTab() { return pullTab_; }
    CCPopupQueue& popups() { return popups_; }

    // What the session asks of its screens.
    bool isQuilletUIActive() const override { return entry_.isQuilletUIActive(); }
    platform::ui::ViewController* rootViewController() const override;
    void activateQuilletUIOnTabId(const std::optional<std::string>& tabId) override;
    void activateQuilletUIOnTabId(const std::string& tabId, const std::string& urlString,
                                  bool loginRequired) override;
    void activateQuilletUIAtLeaderboardWithId(const std::string& leaderboardId) override;
    // Opening from the pending URL is left to the entry. It reads the URL back through
    // pendingIncomingUrlString().
    void activateQuilletUIFromPendingUrl() override { entry_.activateQuilletUIFromPendingUrl(); }
    void deactivateQuilletUI() override { entry_.deactivateQuilletUI(); }
    void activateQuilletPullTabOn(const std::string& tabWord, int edge, bool closed) override {
        pullTab_.activateOn(tabWord, edge, closed);
    }
    void activateQuilletPullTabOnLeaderboardWithId(const std::string& leaderboardId, int edge,
                                                   bool closed) override {
        pullTab_.activateOnLeaderboard(leaderboardId, edge, closed);
    }
    void activateQuilletPullTabOnTabs(const std::vector<std::string>& tabIds,
                                      const std::optional<std::string>& leaderboardId, int edge,
                                      bool closed) override {
        pullTab_.activateOnTabs(tabIds, leaderboardId, edge, closed);
    }
    // A deactivation from the session always passes true to the pull tab.
    void deactivateQuilletPullTab() override { pullTab_.deactivate(true); }
    void resetQuilletPullTabState() override { pullTab_.resetState(); }
    void pullTabUserSignedInChange() override { pullTab_.userSignedInChange(); }
    void showSessionDialog(const std::string& title, const std::string& body,
                           const std::vector<std::string>& buttons) override;
    void presentPopup(const std::string& title, const std::string& body) override;
    bool displayIncomingPushNotice(const std::string& alert, const std::string& urlString,
                                   const std::string& tabId) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int orientation) override;

private:
    // The session as its screens need it.
    std::optional<std::string> interfaceRefusal() override;
    void makeThemeCurrent() override;
    // These three getters are live pass-throughs to the session, so nothing is cached here.
    std::string serviceBaseURL() override { return session_.serviceBaseURL(); }
    int reachabilityStatus() override { return session_.reachabilityStatus(); }
    bool isRunningOniPad() override { return session_.isRunningOniPad(); }
    platform::Value valueForWorkaroundSetting(int setting) override;
    void activateQuilletSetting(int setting, platform::Value value) override;
    std::optional<std::string> pendingIncomingUrlString() override;
    void setPendingIncomingUrlString(std::optional<std::string> urlString) override;
    bool shouldClearFetchManagerOnStartup() override;
    void setShouldClearFetchManagerOnStartup(bool clear) override;
    // The dialog state is kept in the session, not here, so it survives this object being
    // replaced.
    int dialogState() override { return session_._dialogState(); }
    void setDialogState(int state) override { session_.set_dialogState(state); }
    void uiHasBeenActivated() override;
    void logUsageDataForUiActivatedWithType(const std::string& type) override;
    void startPostingBothQueues() override;
    void startLocationManager() override { session_.startLocationManager(); }
    void stopLocationManager() override { session_.stopLocationManager(); }
    void clearFetchCacheForFreshStart() override;
    CCAbstractServerData* serverDataForURL(const platform::net::URL& url) override;
    void postPendingChallengeResult(bool startUi) override;
    // Facebook and Twitter delegates are stored in the session. The screens only relay getting and
    // setting them.
    CCFacebookDelegate* facebookDelegate() override { return session_.facebookDelegate(); }
    void setFacebookDelegate(CCFacebookDelegate* delegate) override {
        session_.setFacebookDelegate(delegate);
    }
    CCTwitterDelegate* twitterDelegate() override { return session_.twitterDelegate(); }
    void setTwitterDelegate(CCTwitterDelegate* delegate) override { session_.setTwitterDelegate(delegate); }
    // Facebook's dialogs are closed before Twitter's. If the Twitter half does not override
    // twitterCloseDialog, its part does nothing.
    void closeSocialDialogs() override {
        session_.facebook().facebookCloseDialogs();
        session_.twitter().twitterCloseDialog();
    }
    void tellDelegateUiDeactivated() override;

    // The session and theme are references and are bound first. The three parts after them are
    // built in this declaration order, which is also the order the constructor lists them in.
    CCPrivateSession& session_;
    CCInterfaceTheme& theme_;
    CCSessionInterfaceEntry entry_;
    CCPopupQueue popups_;
    CCPullTabEntry pullTab_;
};

}  // namespace quillet
