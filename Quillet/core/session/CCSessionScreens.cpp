/*
 * Connects the library's own screens to the private session in both directions. Outward, the
 * session calls the CCSessionInterface methods, and most of them are forwarded to the main
 * interface entry, the popup queue or the pull tab. Inward, those three parts call the
 * CCInterfaceSession methods, which mostly pass through to the session, its login handler and
 * queues, or the shared data store and fetch manager. The object registers itself with the session
 * when it is built and unregisters when it is destroyed. Every call into the interface host first
 * checks that a root host exists.
 */
#include "Quillet/core/session/CCSessionScreens.h"

#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/foundation/Log.h"

namespace quillet {

// The members are built in the header's declaration order: the references first, then entry_,
// popups_ and pullTab_. Each of the three parts gets *this before the constructor body runs.
CCSessionScreens::CCSessionScreens(CCPrivateSession& session, CCInterfaceFactory& factory,
                                   CCInterfaceTheme& theme)
    : session_(session),
      theme_(theme),
      entry_(*this, factory),
      popups_(*this, theme, factory),
      pullTab_(*this, theme, factory) {
    // Registration comes only after all three parts exist, so the session cannot reach this object
    // through setInterface while it is half built.
    session_.setInterface(this);
}

// Clearing the session's pointer in the body means it is gone before pullTab_, popups_ and entry_
// are destroyed, in that order, so the session cannot call into parts that are being torn down.
CCSessionScreens::~CCSessionScreens() { session_.setInterface(nullptr); }

platform::ui::ViewController* CCSessionScreens::rootViewController() const {
    // There is no root host while no interface has been built, and the answer is then nullptr.
    CCInterfaceHost* host = entry_.rootViewController();
    return host ? host->viewController() : nullptr;
}

void CCSessionScreens::activateQuilletUIOnTabId(const std::optional<std::string>& tabId) {
    entry_.activateQuilletUIOnTabId(tabId);
}

void CCSessionScreens::activateQuilletUIOnTabId(const std::string& tabId, const std::string& urlString,
                                                bool loginRequired) {
    entry_.activateQuilletUIOnTabId(tabId, urlString, loginRequired);
}

void CCSessionScreens::activateQuilletUIAtLeaderboardWithId(const std::string& leaderboardId) {
    entry_.activateQuilletUIAtLeaderboardWithId(leaderboardId);
}

void CCSessionScreens::showSessionDialog(const std::string& title, const std::string& body,
                                         const std::vector<std::string>& buttons) {
    // The theme builds the dialog from its title, body and button labels. A null Ref means the
    // theme has no dialog of that kind.
    platform::Ref<CCUIDescription> description = theme_.dialogDescription(title, body, buttons);
    if (!description) {
        platform::logMessage("Quillet Error: the dialog \"%s\" has no description in the theme",
                             title.c_str());
        // The dialog state is set to 0 instead of presenting anything, and the error is logged
        // with the dialog's title.
        session_.set_dialogState(0);
        return;
    }
    entry_.presentDialog(description);
}

void CCSessionScreens::presentPopup(const std::string& title, const std::string& body) {
    popups_.presentPopupNotification(title, body);
}

bool CCSessionScreens::displayIncomingPushNotice(const std::string& alert, const std::string& urlString,
                                                 const std::string& tabId) {
    // Returning false when there is no host tells the caller that the notice was not shown.
    CCInterfaceHost* host = entry_.rootViewController();
    if (!host) return false;
    host->displayIncomingPushNotice(alert, urlString, tabId);
    return true;
}

void CCSessionScreens::willRotateToInterfaceOrientation(int orientation, double duration) {
    // A rotation that arrives while no host exists is dropped without a trace.
    if (CCInterfaceHost* host = entry_.rootViewController())
        host->willRotateToInterfaceOrientation(orientation, duration);
}

void CCSessionScreens::didRotateFromInterfaceOrientation(int orientation) {
    if (CCInterfaceHost* host = entry_.rootViewController())
        host->didRotateFromInterfaceOrientation(orientation);
}

// Answers why the interface may not open, or nullopt when it may. The session is checked first,
// then its current theme, so a session error hides a theme error. If the session fails without
// giving an error, the generic text is used. With CCNoThemeStore installed, a valid session is
// still always refused, with that store's message.
std::optional<std::string> CCSessionScreens::interfaceRefusal() {
    std::optional<platform::Error> error;
    if (!session_.validateSession(error))
        return error ? error->text() : std::string("The session is not valid");
    std::string themeError;
    // The theme store writes the reason into themeError only on failure, and that text is returned
    // as is.
    if (!session_.themeStore().validateTheme(session_._currentTheme(), themeError)) return themeError;
    return std::nullopt;
}

// The name the store returns, which is the one actually in force, is ignored here.
void CCSessionScreens::makeThemeCurrent() { session_.themeStore().setCurrentTheme(session_._currentTheme()); }

platform::Value CCSessionScreens::valueForWorkaroundSetting(int setting) {
    return session_.valueForWorkaroundSetting(setting);
}

void CCSessionScreens::activateQuilletSetting(int setting, platform::Value value) {
    session_.activateQuilletSetting(setting, value);
}

std::optional<std::string> CCSessionScreens::pendingIncomingUrlString() {
    return session_._pendingIncomingUrlString();
}

void CCSessionScreens::setPendingIncomingUrlString(std::optional<std::string> urlString) {
    session_.set_pendingIncomingUrlString(std::move(urlString));
}

bool CCSessionScreens::shouldClearFetchManagerOnStartup() {
    return session_._shouldClearFetchManagerOnStartup();
}

void CCSessionScreens::setShouldClearFetchManagerOnStartup(bool clear) {
    session_.set_shouldClearFetchManagerOnStartup(clear);
}

// Only the login handler is told. The session's delegate is not told here.
void CCSessionScreens::uiHasBeenActivated() { session_.loginHandler().uiHasBeenActivated(); }

void CCSessionScreens::logUsageDataForUiActivatedWithType(const std::string& type) {
    CCDataStore::sharedInstance()->logUsageDataForUiActivatedWithType(type);
}

// The ordinary post queue is started first, then the Game Center one. Neither call depends on the
// other.
void CCSessionScreens::startPostingBothQueues() {
    session_.postQueue().startPosting();
    session_.gameCenterPostQueue().startPosting();
}

void CCSessionScreens::clearFetchCacheForFreshStart() {
    // The fetch manager is reached through its clear-on-start accessor, and its data is then
    // cleared with complete clean set to false.
    CCFetchManager::sharedInstanceWithClearDataOnStart()->clearDataWithCompleteClean(false);
}

CCAbstractServerData* CCSessionScreens::serverDataForURL(const platform::net::URL& url) {
    // This goes straight to the shared fetch manager, not through the session.
    return CCFetchManager::sharedInstance()->serverDataForURL(url);
}

void CCSessionScreens::postPendingChallengeResult(bool startUi) {
    // The session's own pending result is posted. startUi is passed through unchanged.
    session_.postChallengeResult(session_._pendingResult(), startUi);
}

void CCSessionScreens::tellDelegateUiDeactivated() {
    // With no delegate set, the deactivation goes unreported.
    if (QuilletSessionDelegate* delegate = session_._delegate()) delegate->quilletUiDeactivated();
}

}  // namespace quillet
