#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Quillet/core/server/CCImageData.h"
#include "Quillet/core/server/CCUIDescription.h"
#include "Quillet/core/session/CCInterfaceHosts.h"
#include "Quillet/ui/pages/CCEventButton.h"
#include "Quillet/ui/pages/CCMainNavControllerInterface.h"
#include "Quillet/ui/pages/CCNavControllerBase.h"
#include "Quillet/ui/skinned/CCSkinnedTableViewCell.h"
#include "Quillet/ui/skinned/CCSkinnedView.h"
#include "Quillet/ui/skinned/CCTabLoadingView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableViewController.h"

namespace quillet {

/// One page of the service shown as a table: each group of the description a section, each
/// element a row drawn by a skinned cell with the skin its "type" names. Loads the page when its
/// data is not at hand (a loading indicator meanwhile), follows the page's fetch notification,
/// removes rows the device cannot serve, and turns a row selection into a link: a command it runs
/// itself ("quillet://selectall", "quillet://selectitem"), or a "tablelink" notification for its
/// host, posted 0.01 s later. Asks before links that want confirmation, refuses rows whose product
/// the store does not sell, and refreshes pages marked mutable once, 1.0 s after they show.
/// Main thread only.
class CCGenericTableViewController : public platform::ui::TableViewController,
                                     public CCSkinnedViewDelegate,
                                     private CCSessionDialogDelegate {
public:
    static constexpr double kLinkPostDelay = 0.01;
    static constexpr double kRefreshDelay = 1.0;

    /// `formModel` is the host's dictionary for the page (shared with it); `host` is not retained.
    CCGenericTableViewController(CCUIDescription* description, CCFormModel formModel,
                                 CCMainNavControllerInterface* host, std::optional<std::string> progressSkin,
                                 std::optional<std::string> progressSkinNoBack, bool backBar);

    /// Detaches the page before the host lets go of it.
    void willDealloc();
    CCMainNavControllerInterface* navController() const { return _navController; }
    CCUIDescription* currentUIDescription() const { return _currentUIDescription.get(); }
    const CCFormModel& formModel() const { return _formModel; }
    /// The dialog over the page, or nullptr.
    CCSessionDialog* dialog() const { return _modalViewController.get(); }
    bool rowReadyForDisplay() const { return _rowReadyForDisplay; }
    bool prefetchImageUrls() const { return _prefetchImageUrls; }
    void setPrefetchImageUrls(bool prefetch) { _prefetchImageUrls = prefetch; }
    /// The loading indicator shown: the skinned one or the plain one.
    CCSkinnedView* progressIndicator() const { return _progressIndicator.get(); }
    CCTabLoadingView* tabLoadingView() const { return _tabLoadingView.get(); }
    bool isRefreshPending() const { return _refreshPageTimer && _refreshPageTimer->isValid(); }

    void clearSelection();
    /// A dialog over the page; its buttons answer `delegate`.
    void displayDialogWithUiDescription(CCUIDescription* description, CCSessionDialogDelegate* delegate);
    /// The height the page needs in a popover.
    float totalHeight();
    platform::CGSize contentSizeForViewInPopoverView() { return {320, totalHeight()}; }

    /// Darkens the page by `amount` (0 to 1) under a button that hands the host the place of a
    /// touch on it; 0 takes the button away.
    void setDimAmount(float amount);
    /// A left swipe over the table asks the host to go back one way, a right swipe the other.
    void handleSwipeGesture(platform::ui::SwipeGestureRecognizer& recognizer);
    CCEventButton* dimmingButton() const { return _dimmingButton.get(); }

    void setAllSwitchesToOn();
    /// Runs a table command, or posts the link for the host 0.01 s later with the keys of the
    /// element's submission kind.
    void openUrlString(const std::string& link, const platform::Value& element,
                       const std::optional<std::string>& flags, platform::CGRect rect);
    void handleRedirectElement(const platform::Value& element);
    void removeUnsupportedElementsFromUiDescription(CCUIDescription* description);
    void setContentSizeForTableView();

    // The table.
    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::string titleForHeaderInSection(platform::ui::TableView&, int section) override;
    platform::Ref<platform::ui::TableViewCell> cellForRowAtIndexPath(
        platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;
    float heightForRowAtIndexPath(platform::ui::TableView& tableView,
                                  platform::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                 platform::ui::IndexPath indexPath) override;

    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;

    // The skinned views' delegate (the back bar and the rows).
    void skinnedViewButtonPressed(CCSkinnedView& view, const std::string& itemId, const std::string& itemType,
                                  const std::optional<std::string>& themeUrl) override;
    void dataForRowReady(CCSkinnedView&) override { _rowReadyForDisplay = true; }

protected:
    ~CCGenericTableViewController() override;

private:
    /// The row of an element whose kind the theme has no skin for: its text, and an arrow when it
    /// links somewhere. The kind is logged the first time.
    platform::Ref<platform::ui::TableViewCell> plainRow(platform::ui::TableView& table,
                                                        const platform::Value* element,
                                                        const std::optional<std::string>& type);
    void prepareTable();
    /// The tablet's swipes over the table.
    void initGestureHandling();
    /// What arrived data brings: unsupported rows removed, the back bar.
    void prepareArrivedData(CCUIDescription* description);
    void showProgressIndicator();
    void removeProgressIndicator();
    void startRefreshTimer();
    void cancelRefreshTimer();
    void doCheckPrefetchImageUrls();
    void fetchUpdateNotification(const platform::Notification& notification);
    /// Shows the page's arrived data; true when it redirected instead, or held nothing the library
    /// could read.
    bool pageArrived(const std::string& url, bool wasPost);
    /// The theme's failure panel: its OK leads back.
    void showLoadFailure();
    void showDialog(CCUIDescription* description, CCSessionDialogDelegate* delegate);
    void dialogButtonPressed(CCSessionDialog* dialog, const std::string& buttonId) override;
    /// The user information of a link from the page's table, without its submission keys.
    platform::Value::Dictionary linkInfo(const std::string& link, const platform::Value& element,
                                         const std::optional<std::string>& flags, platform::CGRect rect);
    void submitWithGameCenterFriends(platform::Value::Dictionary info);
    void postLinkLater(platform::Value::Dictionary info);
    void reloadOnNextPass();
    void dimmingButtonTouched();
    /// Whether the device cannot serve an element.
    bool isUnsupported(const platform::Value& element, bool gameCenterEnabled, bool authenticated) const;
    const platform::Value* elementAt(platform::ui::IndexPath indexPath) const;
    bool hasData() const { return _currentUIDescription && _currentUIDescription->dataAvailable(); }
    std::string pageUrlString() const;

    platform::Ref<CCUIDescription> _currentUIDescription;
    /// What the rows' remote images take decoded, together; begun anew as each page arrives.
    std::shared_ptr<CCImageBudget> _pageImages = std::make_shared<CCImageBudget>();
    bool _shouldHaveBackBar;
    CCFormModel _formModel;
    std::optional<std::string> _pendingConfirmedURLString;
    platform::Value _pendingConfirmedUiElement;
    std::optional<std::string> _pendingFlags;
    platform::CGRect _pendingRect = platform::CGRectNull;
    platform::Ref<CCSessionDialog> _modalViewController;
    platform::Ref<CCTabLoadingView> _tabLoadingView;
    platform::Ref<CCSkinnedView> _progressIndicator;
    platform::Ref<CCEventButton> _dimmingButton;
    std::optional<std::string> _progressSkin;
    std::optional<std::string> _progressSkinNoBack;
    std::shared_ptr<platform::Timer> _refreshPageTimer;
    bool _rowReadyForDisplay = false;
    bool _prefetchImageUrls = false;
    CCMainNavControllerInterface* _navController;
};

}  // namespace quillet
