/*
 * Builds the session's screens over the application's top window and returns them behind the
 * session's interfaces: a phone or tablet host, a workaround or themed popup, a modal dialog, or a
 * pull tab. Each factory method looks up the top window first and returns null without one; host
 * and pull-tab requests also log this. The theme class reads the shared theming store for skins,
 * popup descriptions and one- or two-button dialog descriptions.
 */
#include "Quillet/ui/screens/CCScreensFactory.h"

#include "Quillet/ui/dialogs/CCModalPopupController.h"
#include "Quillet/ui/dialogs/CCModalViewController.h"
#include "Quillet/ui/dialogs/CCScreenContext.h"
#include "Quillet/ui/dialogs/CCWorkaroundController.h"
#include "Quillet/ui/pulltab/CCPullTabScreen.h"
#include "Quillet/ui/screens/CCGlobalNavHost.h"
#include "Quillet/ui/screens/CCPadTabHost.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/app/Application.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Window.h"

namespace quillet {

using platform::Ref;

Ref<CCInterfaceHost> CCScreensFactory::openHost(HostKind kind, const std::optional<std::string>& tabId,
                                                const std::optional<std::string>& urlString,
                                                bool loginRequired) {
    platform::ui::Window* window = screen::topApplicationWindow();
    if (!window) {
        platform::logMessage("Quillet Error: no window to show the interface in");
        return nullptr;
    }
    // The screens stand as their window maps itself onto the screen: the status bar turns with
    // it, so what stands itself upright by the status bar (the sign-in dialogs, the credentials
    // sheet) stands upright too.
    platform::Application::sharedApplication().setStatusBarOrientation(window->interfaceOrientation(), false);
    if (kind == HostKind::Phone) return CCGlobalNavHost::open(*window, tabId, urlString, loginRequired);
    // The tablet path makes the window key and visible first, then asks for view() with its result
    // unused, so the view is requested before viewDidLoad runs.
    auto controller = platform::makeRef<CCPadTabController>(tabId, urlString, loginRequired);
    window->makeKeyAndVisible();
    controller->view();
    controller->viewDidLoad();
    return platform::makeRef<CCPadTabHost>(controller);
}

Ref<CCModalPopup> CCScreensFactory::showPopup(PopupKind kind, CCUIDescription* description,
                                              CCModalPopupObserver* observer) {
    platform::ui::Window* window = screen::topApplicationWindow();
    if (!window) return nullptr;
    // Workaround popups are built by the workaround controller on the window, and every other kind
    // becomes a themed modal popup.
    if (kind == PopupKind::Workaround)
        return CCWorkaroundController::controllerWithParentView(window, description, observer);
    return CCModalPopupController::popupWithUIDescription(description, window, true, observer);
}

Ref<CCSessionDialog> CCScreensFactory::showDialog(CCUIDescription* description,
                                                  CCSessionDialogDelegate* delegate) {
    platform::ui::Window* window = screen::topApplicationWindow();
    if (!window) return nullptr;
    // The dialog may come back null; the delegate is set only on a real dialog, and a null passes
    // through to the caller.
    Ref<CCModalViewController> dialog =
        CCModalViewController::dialogWithUIDescription(description, window, true, false, false);
    if (dialog) dialog->setDelegate(delegate);
    return dialog;
}

Ref<CCPullTab> CCScreensFactory::showPullTab(const CCPullTabLayout& layout, CCPullTabDelegate* delegate) {
    platform::ui::Window* window = screen::topApplicationWindow();
    if (!window) {
        platform::logMessage("Quillet Error: no window to show the pull tab in");
        return nullptr;
    }
    // The view controller takes the delegate, window and layout, and the screen wrapper around it
    // is returned as the pull tab.
    return platform::makeRef<CCPullTabScreen>(
        platform::makeRef<CCPullTabViewController>(delegate, window, layout));
}

std::optional<platform::Value> CCThemingInterfaceTheme::skinDescription(const std::string& path) {
    const platform::Value* skin = CCTheming::sharedInstance()->getSkinDescription(path, false);
    // The skin value is copied into the optional, and a path with no skin gives nullopt.
    return skin ? std::optional(*skin) : std::nullopt;
}

Ref<CCUIDescription> CCThemingInterfaceTheme::popupDescription(const std::string& title,
                                                               const std::string& body) {
    return CCTheming::uiDescriptionForPopupWithTitle(title, body);
}

Ref<CCUIDescription> CCThemingInterfaceTheme::dialogDescription(const std::string& title,
                                                                const std::string& body,
                                                                const std::vector<std::string>& buttons) {
    // With two or more titles only the first two are used, e.g. {"Yes","No","Later"} gives a
    // Yes/No dialog. One title gives a one-button dialog, and none gives an "OK" button.
    if (buttons.size() >= 2)
        return CCTheming::uiDescriptionForTwoButtonDialogWithTitle(title, body, buttons[0], buttons[1]);
    return CCTheming::uiDescriptionForOneButtonDialogWithTitle(title, body,
                                                               buttons.empty() ? "OK" : buttons[0]);
}

}  // namespace quillet
