#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/server/CCUIDescription.h"
#include "Quillet/core/session/CCInterfaceHosts.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"
#include "platform/net/URL.h"

namespace platform::ui {
class View;
}

namespace quillet {

class CCGenericTableViewController;

/// Animation kinds of pushView and popViewWithAnimation; what each looks like is the host's.
namespace navAnimation {
inline constexpr int kNoStackPush = 0;
inline constexpr int kPush = 1;
inline constexpr int kSwipeRight = 4;
inline constexpr int kSwipeLeft = 5;
}  // namespace navAnimation

/// What the pages, the dispatcher and the session ask of a navigation host (the phone's, the
/// tablet's or the pull tab's). The last four are optional: their default does nothing.
class CCMainNavControllerInterface {
public:
    virtual ~CCMainNavControllerInterface() = default;

    /// The page could not be shown; the host drops it.
    virtual void genericTableViewControllerFailedToLoadPage(CCGenericTableViewController* page) = 0;
    /// The page, or a dialog over it, is ready.
    virtual void genericTableViewControllerLoadedPage(CCGenericTableViewController* page) = 0;
    virtual void displayIncomingPushNotice(const std::string& alert, const std::string& urlString,
                                           const std::string& tabId) = 0;
    /// Fetches or refreshes the host's own bar description.
    virtual void loadUiDescription() = 0;
    /// Switches to the full bar and opens the URL, else the tab's page.
    virtual void activateGlobalNavUiAsGuest(bool guest, const std::string& tabId,
                                            const std::optional<std::string>& urlString) = 0;
    /// Switches to the signed-out bar.
    virtual void activateBasicNavUiWithTab(bool withTab) = 0;
    /// Shows a page on a tab (nullopt: the shown one); with `noStackPush` it makes no history entry.
    virtual void pushView(CCUIDescription* page, const std::optional<std::string>& tabId, int animation,
                          bool noStackPush) = 0;
    virtual void popViewWithAnimation(int animation) = 0;
    /// Picks an image (0 photo library, 1 camera, 2 saved photos album) and posts it to the URL.
    virtual void initiateImagePickerWithType(unsigned type, const std::string& urlString,
                                             platform::CGRect rect, platform::ui::View* view) = 0;
    virtual void initiateFacebookLogin() = 0;
    virtual void initiateFacebookLogout() = 0;
    /// {"publishinfo": ...}
    virtual void initiateFacebookPublish(const platform::Value::Dictionary& info) = 0;
    virtual void initiateTwitterLogin() = 0;
    /// `rest` is what followed the command.
    virtual void initiateTwitterLogout(const std::string& rest) = 0;
    virtual void initiateTwitterProcessPin(const std::optional<std::string>& pin) = 0;
    virtual void initiateSendSMSMessage(const std::optional<std::string>& text,
                                        const std::vector<std::string>& recipients) = 0;
    /// Follows a redirect link to its end.
    virtual void initiateAffiliateRedirect(const platform::net::URL& url) = 0;
    /// The page on top, or nullptr.
    virtual CCUIDescription* currentDisplayedUiDescription() = 0;
    virtual void clearTopTableSelection() = 0;
    /// Puts up or takes down the overlay that takes every touch.
    virtual void blockUserInput(bool block) = 0;
    /// A dialog over a page's view (inside the host's popover on the tablet); its buttons answer
    /// the delegate, the first of two reporting "button1".
    virtual platform::Ref<CCSessionDialog> showPageDialog(CCUIDescription* description,
                                                          platform::ui::View* parentView,
                                                          CCSessionDialogDelegate* delegate) = 0;
    virtual std::string tabUrlStringForTabId(const std::string& tabId) = 0;
    /// Forgets a page's form values (its post was answered).
    virtual void removeUrlStringFromFormModel(const std::string& urlString) = 0;

    /// A touch on a dimmed page (tablet).
    virtual void genericTableViewControllerGotTouchPoint(platform::CGPoint, CCGenericTableViewController*,
                                                         platform::ui::View*) {}
    /// The back bar's button was pressed.
    virtual void genericTableViewControllerGotBackNav() {}
    /// One prefetched banner image arrived.
    virtual void prefetchUrlLoaded() {}
    virtual void noPrefetchUrlsToLoad() {}
};

}  // namespace quillet
