#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/session/CCInterfaceHosts.h"
#include "Quillet/ui/dialogs/CCImagePickerUnderlay.h"
#include "Quillet/ui/dialogs/CCScreenContext.h"
#include "Quillet/ui/pages/CCGenericTableViewController.h"
#include "Quillet/ui/pages/CCNavControllerBase.h"
#include "Quillet/ui/pulltab/CCPullTabGeometry.h"
#include "Quillet/ui/pulltab/CCPullTabView.h"
#include "Quillet/ui/skinned/CCSkinnedView.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PopoverController.h"

namespace quillet {

/// The pull tab: a small skinned tab on one screen edge over the running game that slides out
/// into a one-row banner or a full page of the library's pages, and back. Two tab views (portrait
/// and landscape skins, only the orientation's one shown) carry the tab's buttons and the page.
/// States: 0 hidden, 1 closed, 2 banner (its row changes every 5 s), 3 expanded. It tells its
/// delegate once, when it has removed itself. Main thread only.
class CCPullTabViewController : public CCNavControllerBase,
                                private CCSkinnedViewDelegate,
                                private platform::ui::ImagePickerControllerDelegate,
                                private platform::ui::PopoverControllerDelegate {
public:
    static constexpr double kBannerInterval = 5.0;
    static constexpr double kDeactivateDuration = 0.15;
    static constexpr double kPageSlideDuration = 0.4;
    static constexpr const char* kBarPage = "globalnav.cuid";

    /// Shown over `parentView` at once. The layout's skins are the tab views'; its overlay
    /// position holds their frames. `delegate` is not retained.
    CCPullTabViewController(CCPullTabDelegate* delegate, platform::ui::View* parentView,
                            const CCPullTabLayout& layout);

    void setTwoStageMode(bool twoStage) { _twoStageMode = twoStage; }
    bool twoStageMode() const { return _twoStageMode; }
    void setLeaderboardId(std::optional<std::string> leaderboardId) {
        _leaderboardId = std::move(leaderboardId);
    }

    /// Slides away in 0.15 s, then removes itself; at once when not animated.
    void deactivateWithAnimation(bool animated);
    void resetQuilletPullTabState();
    void doDeactivation();

    // The tab.
    void loadView() override;
    int state() const { return _state; }
    platform::CGPoint offset() const { return _offset; }
    platform::CGPoint offsetForState(int state) const;
    /// The banner row's height in the page's table; 354 without such a row.
    float getHeightOfCurrentRow() const;
    int currentBannerRow() const { return _currentBannerRow; }
    CCSkinnedView* portraitPullTabView() const { return _portraitPullTabView.get(); }
    CCSkinnedView* landscapePullTabView() const { return _landscapePullTabView.get(); }
    /// The tab view of the current orientation.
    CCSkinnedView* visibleTabView() const;
    platform::ui::View* overlay(bool portrait) const {
        return portrait ? _portraitOverlay.get() : _landscapeOverlay.get();
    }
    /// A tap on the tab: the next state.
    void changeState();
    /// Out of the hidden state into the first one.
    void showPullTab();
    void setBackButtonDisabled(bool disabled, bool lazy);
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    /// How much the page is shortened for the keyboard.
    float keyboardSquishAmountForTableView() const;
    float keyboardSquishAmount() const { return _keyboardSquishAmount; }

    // Pages.
    bool isMainHost() const override { return false; }
    CCGenericTableViewController* primaryViewController() const { return _primaryViewController.get(); }
    CCGenericTableViewController* incomingViewController() const { return _incomingViewController.get(); }
    void pushView(CCUIDescription* page, const std::optional<std::string>& tabId, int animation,
                  bool noStackPush) override;
    void popViewWithAnimation(int animation) override;
    CCUIDescription* currentDisplayedUiDescription() override;
    void clearTopTableSelection() override;
    platform::CGPoint getCurrentRowOffset() const;
    /// Links reach the dispatcher with the tab expanded; a link to a secure page of the service
    /// asks for its tabbed view.
    void listItemSelectedNotification(const platform::Notification& notification) override;
    /// The link with "inTabbedView=1" added to its query when it holds "https:" exactly once;
    /// nullopt when it stays as it is.
    static std::optional<std::string> tabbedViewLink(const std::string& link);
    /// A command URL's answer is carried out; the tab's own description (the one of the latest
    /// push) arriving shows on the tab views, and its fetch's statuses 0 and 3 expand the tab.
    void fetchUpdateNotification(const platform::Notification& notification) override;
    /// The page of a tab item's "href".
    std::string tabPageUrlString(const std::string& href) const;
    /// Asks again for the tab's own description (a page said it changed).
    void loadUiDescription() override;
    void activateGlobalNavUiAsGuest(bool guest, const std::string& tabId,
                                    const std::optional<std::string>& urlString) override;
    void activateBasicNavUiWithTab(bool withTab) override;
    void userSignedInChange();
    /// Asks the fetch manager ahead for every page the tab's items lead to.
    void prefetchUrls();

    // The pages' calls.
    void genericTableViewControllerFailedToLoadPage(CCGenericTableViewController* page) override;
    void genericTableViewControllerLoadedPage(CCGenericTableViewController*) override {}
    void genericTableViewControllerGotBackNav() override { popViewWithAnimation(navAnimation::kSwipeRight); }
    void prefetchUrlLoaded() override;
    void noPrefetchUrlsToLoad() override { prefetchUrlLoaded(); }

    // Services the dispatcher starts.
    void displayIncomingPushNotice(const std::string&, const std::string&, const std::string&) override {}
    void blockUserInput(bool) override {}
    std::string tabUrlStringForTabId(const std::string&) override { return ""; }
    /// The picture picker: in a popover pointing left at the row on the tablet, over an underlay
    /// on the phone. A picked picture is posted to `urlString` and the answer shown in the tab.
    void initiateImagePickerWithType(unsigned type, const std::string& urlString, platform::CGRect rect,
                                     platform::ui::View* view) override;
    platform::ui::PopoverController* imagePickerPopover() const { return _imagePickerPopover.get(); }
    CCImagePickerUnderlay* imagePickerUnderlay() const { return _imagePicker.underlay(); }
    void closeImagePicker();
    // The tab takes the session's page changes for itself before it starts a sign-in or sign-out.
    void initiateFacebookLogin() override;
    void initiateFacebookLogout() override;
    void initiateFacebookPublish(const platform::Value::Dictionary& info) override;
    void initiateTwitterLogin() override;
    void initiateTwitterLogout(const std::string& rest) override;

protected:
    ~CCPullTabViewController() override;

    std::vector<CCSkinnedView*> barViews() const override;

private:
    void takeFacebookPageChanges();
    void takeTwitterPageChanges();
    // Building.
    void usePullTabSkins();
    void attachOverlay();
    /// The tab view's frame for an orientation name from the position skin; nullopt (logged) when
    /// the skin has none.
    std::optional<platform::CGRect> frameForOrientationName(const std::string& name) const;
    /// The first item of the portrait skin of type "tab": its "href" and "id".
    std::optional<std::pair<std::string, std::string>> findFirstTabUrlAndId() const;
    bool landscape() const;
    int orientation() const;
    platform::CGRect rootBounds() const;

    // States.
    void changeStateTo(int state, double duration, const std::string& animationId);
    void pullTabStateChangeComplete(const std::string& animationId);
    void initBannerScroll();
    void endBannerScroll();
    void doBannerScroll();
    void scheduleBannerScroll();
    void setHeightAndTransformForBanner();
    void closeKeyboard();
    void cleanUp();
    void willRotate();
    void didRotate();
    void keyboardWillAppear(const platform::Notification& notification);
    void keyboardWillDisappear();
    void observeFetchManager();

    // The tab views' calls.
    void skinnedViewButtonPressed(CCSkinnedView& view, const std::string& itemId, const std::string& itemType,
                                  const std::optional<std::string>& themeUrl) override;
    std::optional<std::string> normalImageForTabOrButton(const platform::Value& item,
                                                         const std::string& itemId) override;

    // The picture picker's calls.
    void imagePickerControllerDidCancel(platform::ui::ImagePickerController&) override { pickerClosed(); }
    void imagePickerControllerDidFinishPickingMedia(platform::ui::ImagePickerController&,
                                                    const platform::ui::PickedMedia& media) override;
    void pickerClosed();
    void popoverControllerDidDismissPopover(platform::ui::PopoverController& popover) override;

    // Pages.
    /// Opens a tab's page on the next turn of the main loop, busy meanwhile.
    void openUrlOnTabLater(const std::string& href);
    void openUrlOnTab(const std::string& href);
    void removePrimaryView();
    /// The tab's own description after a push: the held one, fetched first when missing or
    /// changeable.
    void takeOwnDescription();
    void pageAnimationEnded();
    void restartOnFirstTab(const std::string& urlString);
    void forgetPagesNoLongerShown();

    CCPullTabDelegate* _delegate;
    platform::ui::View* _parentView;
    CCPullTabLayout _layout;
    platform::Ref<CCPullTabView> _rootView;
    platform::Ref<platform::ui::ImageView> _portraitOverlay, _landscapeOverlay;
    platform::Ref<CCSkinnedView> _portraitPullTabView, _landscapePullTabView;
    platform::Ref<CCGenericTableViewController> _primaryViewController, _incomingViewController;
    /// Pages made here that may still be alive: each is detached before the tab goes.
    std::vector<platform::Ref<CCGenericTableViewController>> _pages;
    CCUnderlaidImagePicker _imagePicker;
    platform::Ref<platform::ui::PopoverController> _imagePickerPopover;
    std::string _pendingUrlString;
    CCSkinnedView* _currentEditingItem = nullptr;
    int _state = pulltab::kHidden;
    int _initialState;
    platform::CGPoint _offset{0, 0};
    platform::CGPoint _keyboardViewOffset{0, 0};
    float _keyboardSquishAmount = 0;
    std::optional<std::string> _leaderboardId;
    bool _twoStageMode = false;
    bool _backgroundThreadRunning = false;
    /// Sliding away: nothing brings the tab back (a page that opens meanwhile included).
    bool _leaving = false;
    bool _deactivated = false;
    int _currentBannerRow = 0;
    std::shared_ptr<platform::Timer> _bannerTimer;
    CCLifeline _lifeline;
};

}  // namespace quillet
