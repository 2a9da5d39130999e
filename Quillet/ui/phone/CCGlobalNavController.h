#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Quillet/ui/dialogs/CCImagePickerUnderlay.h"
#include "Quillet/ui/dialogs/CCModalViewController.h"
#include "Quillet/ui/dialogs/CCScreenContext.h"
#include "Quillet/ui/pages/CCGenericTableViewController.h"
#include "Quillet/ui/pages/CCNavControllerBase.h"
#include "Quillet/ui/skinned/CCSkinnedView.h"
#include "platform/ui/ImagePickerController.h"

namespace quillet {

/// The phone's navigation host: the whole 320 x 480 screen, one page of 320 x 320 at a time beside
/// a skinned bar (below the page in portrait, a column at its left in landscape). There are two
/// bars, one per orientation, of which only the fitting one shows, and two bar modes: the global
/// bar of a signed-in or guest player and the basic bar shown before that. A new page slides in
/// by its push kind and takes the place of the one shown when it is in. Main thread only.
class CCGlobalNavController : public CCNavControllerBase,
                              private CCSkinnedViewDelegate,
                              private platform::ui::ImagePickerControllerDelegate,
                              private CCSessionDialogDelegate {
public:
    static constexpr const char* kProfileTab = "profiletab";
    static constexpr const char* kSplashTab = "splashtab";
    static constexpr const char* kBackButton = "backbutton";
    static constexpr const char* kCloseButton = "closebutton";

    /// Push kinds: none, in from the right, up out of the bar, in from the left, and the reveal of
    /// a going back (the new page beneath, the shown one sliding out to the right).
    enum Kind { kNone = 0, kFromRight = 1, kUpFromBar = 2, kFromLeft = 3, kReveal = 4 };

    /// The global bar when `loginRequired` (the URL then opens first), else the basic one.
    CCGlobalNavController(std::optional<std::string> defaultTabId, std::optional<std::string> urlString,
                          bool loginRequired);

    // The view. The session puts it on its first window.
    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    void didRotateFromInterfaceOrientation(int fromOrientation) override;

    // Geometry, in the host view's points.
    static bool isLandscape();
    /// Where the page stands, shorter while the keyboard is out.
    static platform::CGRect pageFrame(bool landscape, bool keyboardIsOut);
    /// Where an incoming page of the kind starts.
    static platform::CGRect rectForBeforeAnimation(int kind, bool landscape);
    /// Where the animated page ends: the page frame, or out to the right for a reveal.
    static platform::CGRect rectForAfterAnimation(int kind, bool landscape);

    // The bars.
    void useNavBar(const std::string& portraitSkin, const std::string& landscapeSkin);
    CCSkinnedView* portraitNavBarView() const { return _portraitNavBarView.get(); }
    CCSkinnedView* landscapeNavBarView() const { return _landscapeNavBarView.get(); }
    void setBackButtonDisabled(bool disabled, bool lazy);
    bool isBackButtonDisabled() const { return _backButtonDisabled; }
    /// nullopt when the tab's item has no "href".
    std::optional<std::string> tabUrlForTabId(const std::string& tabId) const;
    std::string tabUrlStringForTabId(const std::string& tabId) override;
    std::optional<std::string> defaultTabUrlString() const;

    // Pages.
    void pushView(CCUIDescription* page, const std::optional<std::string>& tabId, int animation,
                  bool noStackPush) override;
    void popViewWithAnimation(int animation) override;
    /// The Escape key closes the interface, as the bar's close button does.
    bool cancelOperation() override {
        deactivateInterfaceLater();
        return true;
    }
    CCGenericTableViewController* primaryViewController() const { return _primaryViewController.get(); }
    CCGenericTableViewController* incomingViewController() const { return _incomingViewController.get(); }
    CCUIDescription* currentDisplayedUiDescription() override;
    void clearTopTableSelection() override;
    platform::CGPoint getCurrentRowOffset() const;
    bool isFirstPageOfSession() const { return _isFirstPageOfSession; }
    bool isKeyboardOut() const { return _keyboardIsOut; }

    // Modes.
    void activateGlobalNavUiAsGuest(bool guest, const std::string& tabId,
                                    const std::optional<std::string>& urlString) override;
    void activateBasicNavUiWithTab(bool withTab) override;

    // The pages' calls.
    void genericTableViewControllerFailedToLoadPage(CCGenericTableViewController* page) override;
    void genericTableViewControllerLoadedPage(CCGenericTableViewController*) override {}

    // Services the dispatcher starts.
    void displayIncomingPushNotice(const std::string& alert, const std::string& urlString,
                                   const std::string& tabId) override;
    CCModalViewController* pushNoticeDialog() const { return _modalViewController.get(); }
    void initiateImagePickerWithType(unsigned type, const std::string& urlString, platform::CGRect rect,
                                     platform::ui::View* view) override;
    CCImagePickerUnderlay* imagePickerUnderlay() const { return _imagePicker.underlay(); }

protected:
    ~CCGlobalNavController() override;

    std::vector<CCSkinnedView*> barViews() const override;
    /// A page's dialog stands over the whole screen: the phone has no popovers.
    bool pageDialogsInPopover() const override { return false; }

private:
    // The bars' calls.
    void skinnedViewButtonPressed(CCSkinnedView& bar, const std::string& itemId, const std::string& itemType,
                                  const std::optional<std::string>& themeUrl) override;
    /// Opens the tab's page on a later turn; bar presses wait for it.
    void openTabPageLater(const std::string& href);
    bool barHasItem(const std::string& itemId) const;
    /// The tab a page goes on: the tab itself when the bar has it, else the fallbacks.
    std::string tabOnBar(const std::string& tabId) const;

    // Pages.
    void incomingAnimationEnded(CCGenericTableViewController* incoming);
    void setPrimaryViewControllerNil();
    void dropIncoming();

    // The other calls.
    void keyboardWillAppear(const platform::Notification& notification);
    void keyboardWillDisappear();
    void imagePickerControllerDidCancel(platform::ui::ImagePickerController&) override { pickerClosed(); }
    void imagePickerControllerDidFinishPickingMedia(platform::ui::ImagePickerController&,
                                                    const platform::ui::PickedMedia& media) override;
    void pickerClosed();
    void dialogButtonPressed(CCSessionDialog* dialog, const std::string& buttonId) override;

    platform::Ref<CCSkinnedView> _portraitNavBarView;
    platform::Ref<CCSkinnedView> _landscapeNavBarView;
    platform::Ref<CCGenericTableViewController> _primaryViewController;
    platform::Ref<CCGenericTableViewController> _incomingViewController;
    CCUnderlaidImagePicker _imagePicker;
    platform::Ref<CCModalViewController> _modalViewController;
    platform::Value _portraitSkin;
    platform::Value _landscapeSkin;
    std::optional<std::string> _pendingUrlString;
    std::optional<std::string> _pendingTabId;
    bool _keyboardIsOut = false;
    bool _backgroundThreadRunning = false;
    bool _backButtonDisabled = false;
    CCLifeline _lifeline;
};

}  // namespace quillet
