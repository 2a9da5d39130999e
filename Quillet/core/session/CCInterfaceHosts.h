#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/server/CCUIDescription.h"
#include "Quillet/core/session/CCSessionFacebook.h"
#include "Quillet/core/session/CCSessionTwitter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

namespace quillet {

// The library's screens as the session puts them on and takes them off the screen. The social
// interface draws them; the session knows them only through these classes. Main thread only.

/// A navigation host of the main interface (the phone's or the tablet's), shown in the
/// application's first window while the session holds it.
class CCInterfaceHost : public platform::Object {
public:
    /// The page URL text of one of the host's tabs.
    virtual std::string tabUrlStringForTabId(const std::string& tabId) = 0;
    /// Shows a page on a tab (the shown one for nullopt).
    virtual void pushView(CCAbstractServerData* page, const std::optional<std::string>& tabId,
                          bool animated) = 0;
    /// Slides the tablet's bar out of view and calls `done` when it is out. Answers false when the
    /// host has no bar to slide: then nothing moves and `done` is never called.
    virtual bool animatePadBarOutOfView(std::function<void()> done) = 0;
    /// Takes the host's view out of the window.
    virtual void removeView() = 0;
    /// Tells the player of a push notification that leads to a page on a tab.
    virtual void displayIncomingPushNotice(const std::string& alert, const std::string& urlString,
                                           const std::string& tabId) = 0;
    virtual void willRotateToInterfaceOrientation(int orientation, double duration) = 0;
    virtual void didRotateFromInterfaceOrientation(int orientation) = 0;
    /// The host's side of the social network's page changes, or nullptr while it has none.
    virtual CCFacebookDelegate* facebookDelegate() { return nullptr; }
    /// The host's side of Twitter's page changes, or nullptr while it has none.
    virtual CCTwitterDelegate* twitterDelegate() { return nullptr; }
    /// The controller other screens are presented over, or nullptr when the host has none.
    virtual platform::ui::ViewController* viewController() { return nullptr; }

protected:
    ~CCInterfaceHost() override = default;
};

/// A dialog of the session's own (a challenge's result), over the top window.
class CCSessionDialog : public platform::Object {
public:
    virtual void removeView() = 0;

protected:
    ~CCSessionDialog() override = default;
};

class CCSessionDialogDelegate {
public:
    virtual ~CCSessionDialogDelegate() = default;
    /// "button1" is the first button of a two-button dialog.
    virtual void dialogButtonPressed(CCSessionDialog* dialog, const std::string& buttonId) = 0;
};

/// A popup over the top window; it shows itself and goes by itself.
class CCModalPopup : public platform::Object {
protected:
    ~CCModalPopup() override = default;
};

class CCModalPopupObserver {
public:
    virtual ~CCModalPopupObserver() = default;
    /// The popup has gone; the observer lets go of it (later: the popup is still running).
    virtual void modalPopupFinished(CCModalPopup* popup) = 0;
};

/// An edge tab showing a few of the library's pages over the game.
class CCPullTab : public platform::Object {
public:
    virtual void setTwoStageMode(bool twoStage) = 0;
    virtual void setLeaderboardId(const std::string& leaderboardId) = 0;
    /// Goes, sliding away when animated; then tells its delegate.
    virtual void deactivateWithAnimation(bool animated) = 0;
    virtual void resetQuilletPullTabState() = 0;
    /// Refreshes its pages after the signed-in player changed.
    virtual void userSignedInChange() = 0;
    /// Its side of the social network's page changes, or nullptr while it has none.
    virtual CCFacebookDelegate* facebookDelegate() { return nullptr; }
    /// Its side of Twitter's page changes, or nullptr while it has none (it takes the session's
    /// Twitter delegate itself when it starts a sign-in or sign-out).
    virtual CCTwitterDelegate* twitterDelegate() { return nullptr; }

protected:
    ~CCPullTab() override = default;
};

class CCPullTabDelegate {
public:
    virtual ~CCPullTabDelegate() = default;
    virtual void onPullTabViewControllerDeactivated() = 0;
};

/// A theme skin: its path in the theme and the description the pull tab is drawn from.
struct CCSkin {
    std::string path;
    platform::Value description;
};

/// What a pull tab is made of.
struct CCPullTabLayout {
    CCSkin landscape;
    CCSkin portrait;
    /// The "overlay_position" description of the edge (null when the theme has none).
    platform::Value overlayPosition;
    /// 0 bottom, 1 right, 2 top, 3 left.
    int edge = 0;
    /// 1 closed, 2 banner, 3 expanded.
    int startState = 1;
};

/// Makes the library's screens and shows them.
class CCInterfaceFactory {
public:
    virtual ~CCInterfaceFactory() = default;

    enum class HostKind { Phone, Tablet };
    /// A host opened on a tab (its default one for nullopt) and page, in the application's first
    /// window, which becomes key and visible.
    virtual platform::Ref<CCInterfaceHost> openHost(HostKind kind, const std::optional<std::string>& tabId,
                                                    const std::optional<std::string>& urlString,
                                                    bool loginRequired) = 0;

    enum class PopupKind {
        Modal,
        /// The phone's stand-in for popups that do not show well over some games (setting 1).
        Workaround,
    };
    virtual platform::Ref<CCModalPopup> showPopup(PopupKind kind, CCUIDescription* description,
                                                  CCModalPopupObserver* observer) = 0;
    virtual platform::Ref<CCSessionDialog> showDialog(CCUIDescription* description,
                                                      CCSessionDialogDelegate* delegate) = 0;
    virtual platform::Ref<CCPullTab> showPullTab(const CCPullTabLayout& layout,
                                                 CCPullTabDelegate* delegate) = 0;

    /// Clears the top window's delegate when it is one of the library's screens.
    virtual void releaseTopWindowDelegate() = 0;
};

/// The theme's descriptions the session's screens are drawn from.
class CCInterfaceTheme {
public:
    virtual ~CCInterfaceTheme() = default;
    /// A copy of a skin's description, or nullopt when the theme has none by that path.
    virtual std::optional<platform::Value> skinDescription(const std::string& path) = 0;
    /// A popup's screen, or nullptr when the theme cannot make one.
    virtual platform::Ref<CCUIDescription> popupDescription(const std::string& title,
                                                            const std::string& body) = 0;
    /// A dialog's screen with one or two buttons (the first reports "button1"), or nullptr.
    virtual platform::Ref<CCUIDescription> dialogDescription(const std::string& title,
                                                             const std::string& body,
                                                             const std::vector<std::string>& buttons) = 0;
};

/// Lets go of a screen that may still be running the call that told us it is done: it goes when
/// the current autorelease pool drains.
template <class T>
void releaseLater(platform::Ref<T>& screen) {
    platform::autoreleased(screen.leak());
}

}  // namespace quillet
