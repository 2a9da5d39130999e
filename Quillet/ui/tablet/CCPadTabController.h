#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/ui/dialogs/CCScreenContext.h"
#include "Quillet/ui/pages/CCEventButton.h"
#include "Quillet/ui/pages/CCGenericTableViewController.h"
#include "Quillet/ui/pages/CCNavControllerBase.h"
#include "Quillet/ui/skinned/CCSkinnedView.h"
#include "Quillet/ui/tablet/CCPopoverStack.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/PopoverController.h"

namespace quillet {

/// The tablet's navigation host: a skinned bar at the left edge of the screen, and every page in
/// one popover whose arrow points at the bar's item. While a popover shows, the host's view covers
/// the screen with a darkened tap catcher behind the bar and the popovers; otherwise it shrinks to
/// the bar, so touches beside it reach the game. Main thread only.
class CCPadTabController : public CCNavControllerBase,
                           private CCSkinnedViewDelegate,
                           private platform::ui::PopoverControllerDelegate,
                           private platform::ui::AlertViewDelegate,
                           private platform::ui::ImagePickerControllerDelegate {
public:
    static constexpr const char* kProfileTab = "profiletab";
    static constexpr const char* kSplashTab = "splashtab";
    static constexpr const char* kChallengesTab = "challengestab";
    static constexpr const char* kBackButton = "backbutton";
    static constexpr const char* kCloseButton = "closebutton";
    static constexpr const char* kBarPage = "globalnav.cuid";
    static constexpr const char* kPopoverRecreatedNotification = "CCPopoverRecreatedPostOrientationChange";
    /// The content width of a page's popover.
    static constexpr float kPopoverWidth = 320;
    /// The delay before a page closed for a turn of the screen opens again.
    static constexpr double kReopenDelay = 0.1;

    /// Full navigation when `loginRequired` (the URL then opens first), else basic.
    CCPadTabController(std::optional<std::string> defaultTabId, std::optional<std::string> urlString,
                       bool loginRequired);

    // The view: built into the session's top window at once by loadView.
    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int fromOrientation) override;
    /// Takes the view out of the window and closes every popover, telling the session.
    void removeFromWindow();

    // The bar.
    void useNavBar(const std::string& leftSkin);
    CCSkinnedView* leftBarView() const { return _leftBarView.get(); }
    /// 1 shows the bar; 0 and 2 hide it.
    void setPadTabPosition(int position);
    /// Lays the host's view out: full screen while a page shows (`intercept`), else the bar's size
    /// at the orientation's place; the catcher darkened when `opaque`.
    void updateMainViewShouldIntercept(bool intercept, bool opaque);
    void setBackButtonDisabled(bool disabled, bool lazy);
    bool isBackButtonDisabled() const { return _backButtonDisabled; }
    const platform::Value* skinItemForId(const std::string& itemId, bool isLeft) const;
    /// nullopt when the tab's item has no "href".
    std::optional<std::string> tabUrlForTabId(const std::string& tabId) const;
    std::optional<std::string> defaultTabUrlString() const;
    /// Slides the bar out to the left and calls `done` once it is out; false, and nothing moves,
    /// without a bar.
    bool animatePadBarOutOfView(std::function<void()> done);

    // Pages.
    /// Opens a page anchored at the bar item of `tabId` (or the fallbacks) in the one popover.
    void pushView(CCUIDescription* page, const std::optional<std::string>& tabId, int animation,
                  bool noStackPush) override;
    void pushViewFromRect(CCUIDescription* page, const std::optional<std::string>& tabId, int animation,
                          platform::CGRect rect, platform::ui::View* view, bool noStackPush);
    void popViewWithAnimation(int animation) override;
    /// The Escape key: the top popover goes, as a swipe takes it; without one the interface closes.
    bool cancelOperation() override;
    CCGenericTableViewController* currentDisplayedGenericTableViewController() const;
    CCUIDescription* currentDisplayedUiDescription() override;
    void clearTopTableSelection() override;
    platform::CGPoint getCurrentRowOffset() const;

    // Modes.
    void activateGlobalNavUiAsGuest(bool guest, const std::string& tabId,
                                    const std::optional<std::string>& urlString) override;
    void activateBasicNavUiWithTab(bool withTab) override;

    // The popovers.
    const CCPopoverStack& popovers() const { return _popoverInfoStack; }
    CCEventButton* tapCatcher() const { return _bigButton.get(); }
    void clearLastPopover();
    void clearAllPopoversAndTellClient(bool tell);

    // The pages' calls.
    void genericTableViewControllerFailedToLoadPage(CCGenericTableViewController* page) override;
    void genericTableViewControllerLoadedPage(CCGenericTableViewController* page) override;
    void genericTableViewControllerGotBackNav() override { popViewWithAnimation(navAnimation::kNoStackPush); }
    void genericTableViewControllerGotTouchPoint(platform::CGPoint point, CCGenericTableViewController* page,
                                                 platform::ui::View* view) override;

    // Services the dispatcher starts.
    void displayIncomingPushNotice(const std::string& alert, const std::string& urlString,
                                   const std::string& tabId) override;
    platform::ui::AlertView* pushNoticeAlert() const { return _pushNoticeAlert.get(); }
    void initiateImagePickerWithType(unsigned type, const std::string& urlString, platform::CGRect rect,
                                     platform::ui::View* view) override;
    std::string tabUrlStringForTabId(const std::string& tabId) override;

protected:
    ~CCPadTabController() override;

    std::vector<CCSkinnedView*> barViews() const override;

private:
    // The bar's calls.
    void skinnedViewButtonPressed(CCSkinnedView& view, const std::string& itemId, const std::string& itemType,
                                  const std::optional<std::string>& themeUrl) override;
    void openTabPageLater(const std::string& href);
    void barSlideEnded();
    // The popovers' and the alerts' calls.
    bool popoverControllerShouldDismissPopover(platform::ui::PopoverController&) override { return false; }
    void popoverControllerDidDismissPopover(platform::ui::PopoverController& popover) override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
    void imagePickerControllerDidCancel(platform::ui::ImagePickerController& picker) override;
    void imagePickerControllerDidFinishPickingMedia(platform::ui::ImagePickerController& picker,
                                                    const platform::ui::PickedMedia& media) override;

    void tapCatcherTouched();
    void rearrangePopovers(bool force, bool leaveGap);
    void tellClientiPadPopoversActivated();
    void tellClientiPadPopoversDeactivated();
    void reopenPageAfterTurn(std::optional<platform::net::URL> url);
    /// The anchor of a tab's page: its item, else the fallbacks; `tabId` follows them.
    platform::CGRect anchorForTab(std::optional<std::string>& tabId, bool noStackPush) const;
    bool barHasItem(const std::string& itemId) const;
    /// The page made for the popover, detached from the host when it goes.
    platform::Ref<CCGenericTableViewController> makePage(CCUIDescription* page, CCFormModel formModel);
    void forgetPagesNoLongerShown();

    platform::Ref<CCSkinnedView> _leftBarView;
    platform::Ref<CCSkinnedView> _outgoingBarView;
    platform::Value _leftBarSkin;
    platform::Ref<CCUIDescription> _pendingUIDescription;
    platform::Ref<CCEventButton> _bigButton = platform::makeRef<CCEventButton>();
    CCPopoverStack _popoverInfoStack{_bigButton.get()};
    std::optional<std::string> _pendingUrlString;
    platform::Ref<platform::ui::AlertView> _pushNoticeAlert;
    int _currentPadTabPosition = 1;
    bool _backgroundThreadRunning = false;
    bool _tabViewGotButton = false;
    bool _popoversActivatedBuffer = false;
    bool _recreatePopoverPostOrientation = false;
    bool _backButtonDisabled = false;
    std::optional<platform::net::URL> _urlPostOrientation;
    /// The popover the latest page opening made, until it is dismissed or replaced.
    platform::ui::PopoverController* _lastPopoverAdded = nullptr;
    std::function<void()> _animateOutDone;
    /// Pages made here that may still be alive: each is detached before the host goes.
    std::vector<platform::Ref<CCGenericTableViewController>> _pages;
    CCLifeline _lifeline;
};

}  // namespace quillet
