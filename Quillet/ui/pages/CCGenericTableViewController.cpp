/*
 * Drives one table page of the service. The constructor either prepares data that is already
 * cached, or queues a fetch behind a loading indicator; the notification named by the page's URL
 * later hands arriving data to pageArrived, which swaps the description, reloads the table and
 * tells the host. The data-source calls read rows straight from _currentUIDescription, using a
 * skinned cell when the theme has a skin for the element's type and a plain row otherwise. A
 * selection can park its link in the pending fields behind a dialog, whose button handler resumes
 * it; openUrlString then runs local commands on the shared form model or posts the link after a
 * short timer. Observers, the refresh timer and the swipe recognizers capture this page raw, so
 * the destructor and willDealloc detach them.
 */
#include "Quillet/ui/pages/CCGenericTableViewController.h"

#include <set>

#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "Quillet/ui/pages/LinkText.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/app/Device.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogLevel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"

namespace quillet {

using platform::CGRect;
using platform::Ref;
using platform::Value;
using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {

// The shared instance is dereferenced without a check, so it must exist before any page or plain
// row is built.
CCTheming& theme() { return *CCTheming::sharedInstance(); }

// Gives an empty optional for any non-string value, so callers can supply defaults with value_or.
std::optional<std::string> stringOf(const Value& value) {
    return value.isString() ? std::optional(value.asString()) : std::nullopt;
}

/// The reuse identifier of the rows whose kind the theme has no skin for.
constexpr const char* kPlainRowIdentifier = "quillet.plainrow";
// plainRow finds the arrow label again by this tag on a dequeued cell, to show or hide it.
constexpr int kPlainRowArrowTag = 3002;

/// A row of the theme's table colours showing the element's text, with an arrow when it leads
/// somewhere: what a row whose kind the theme lacks shows. The arrow is the cell's second label.
Ref<platform::ui::TableViewCell> makePlainRow() {
    namespace ui = platform::ui;
    auto cell = platform::makeRef<ui::TableViewCell>(ui::TableViewCellStyle::Default, kPlainRowIdentifier);
    cell->setBackgroundColor(theme().getMasterConfigTableBackgroundColour());
    const platform::Color ink =
        theme().getMasterConfigShortcutColorFromId("title").value_or(platform::Color::white());
    cell->textLabel()->setTextColor(ink);
    cell->textLabel()->setBackgroundColor(platform::Color::clear());
    // The arrow sits 30 points in from the right edge of the content view's current bounds, is 20
    // wide and has the full height. For example, a width of 320 puts it at x 290. The flexible
    // left margin keeps it at the right as the cell widens.
    const platform::CGRect bounds = cell->contentView()->bounds();
    auto arrow =
        platform::makeRef<ui::Label>(platform::CGRectMake(bounds.size.width - 30, 0, 20, bounds.size.height));
    arrow->setText(">");
    arrow->setTextColor(ink);
    arrow->setBackgroundColor(platform::Color::clear());
    arrow->setTextAlignment(platform::ui::TextAlignment::Right);
    arrow->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleHeight);
    arrow->setTag(kPlainRowArrowTag);
    cell->contentView()->addSubview(arrow);
    return cell;
}

/// The "formid" values whose link goes out with the page's form as its post.
struct Submission {
    // Matched against the element's "formid" in openUrlString.
    const char* formId;
    // When true, "nostackpush" is added to the link info; every entry below sets it.
    bool noStackPush;
    // The link info gets this key with an empty string, which marks the kind of submission.
    const char* key;
};
// openUrlString searches this in order and stops at the first match.
constexpr Submission kPlainSubmissions[] = {
    {"submit", true, "formsubmit"},
    {"submiturlencoded", true, "formsubmiturlencoded"},
    {"imagesubmitlibrary", true, "imagesubmitlibrary"},
    {"imagesubmitcamera", true, "imagesubmitcamera"},
    {"imagesubmitalbum", true, "imagesubmitalbum"},
};
// For each of these kinds, the session's contacts for that kind go into the form model under
// "contacts" when they are non-empty, and the link posts with "formsubmit".
constexpr const char* kContactSubmissions[] = {"submitcontactsnumbers", "submitcontactsextv2",
                                               "submitcontactsext", "submitcontacts"};

}  // namespace

// A null form model is replaced by an empty dictionary, so _formModel is never null for the cells
// and commands that write into it.
CCGenericTableViewController::CCGenericTableViewController(
    CCUIDescription* description, CCFormModel formModel, CCMainNavControllerInterface* host,
    std::optional<std::string> progressSkin, std::optional<std::string> progressSkinNoBack, bool backBar)
    : _currentUIDescription(description),
      _shouldHaveBackBar(backBar),
      _formModel(formModel ? std::move(formModel) : std::make_shared<Value::Dictionary>()),
      _progressSkin(std::move(progressSkin)),
      _progressSkinNoBack(std::move(progressSkinNoBack)),
      _navController(host) {
    prepareTable();
    CCNavSession& session = CCNavSession::current();
    auto& center = platform::NotificationCenter::defaultCenter();
    // Any earlier registration of this object is dropped before the two observers are added.
    center.removeObserver(this);
    // The notification name is the page's URL string, so fetch news for this page reaches
    // fetchUpdateNotification.
    center.addObserver(this, pageUrlString(), nullptr, [this](const platform::Notification& notification) {
        fetchUpdateNotification(notification);
    });
    // An answer with nothing in it is no page either.
    center.addObserver(this, kFetchEndedUnansweredNotification, nullptr,
                       [this](const platform::Notification& notification) {
                           // A missing or non-string "url" gives an empty optional, which never
                           // equals the page URL, so such notifications are ignored like those for
                           // other pages.
                           if (stringOf(notification.userInfo["url"]) != pageUrlString()) return;
                           // Keeps the page alive through showLoadFailure, which calls into the
                           // host.
                           Ref<CCGenericTableViewController> self(this);
                           showLoadFailure();
                       });
    // The deferred blocks below capture this reference, so the page outlives them.
    Ref<CCGenericTableViewController> self(this);
    // Data already at hand is prepared and shown now, with no fetch.
    if (hasData()) {
        prepareArrivedData(description);
        // pageArrived uses the same base priority of 100 for the prefetch items of later data.
        description->queuePrefetchItemsWithBasePriority(100, &session.fetchQueue());
        // After the host has had its say on prefetchImageUrls.
        platform::RunLoop::main().perform([self] { self->doCheckPrefetchImageUrls(); });
        // Cache-control flags: a player-info update, a user switch, and for mutable pages a single
        // refresh kRefreshDelay seconds later.
        if (description->isCacheControlUpdatePlayerData()) session.updatePlayerInfo();
        if (description->isCacheControlSwitchedUser()) session.userWasSwitched();
        if (description->isCacheControlMutable()) startRefreshTimer();
    } else if (description) {
        showProgressIndicator();
        session.fetchQueue().queueServerData(description, 10, 0);
    }
    // A missing view title leaves the page with an empty title.
    if (description) setTitle(description->viewTitle().value_or(""));
    // Swipe navigation is installed on tablets only.
    if (platform::Device::current().idiom == platform::UserInterfaceIdiom::Pad) initGestureHandling();
    // The redirect is deferred to the next main run-loop pass rather than run from the
    // constructor; the element is copied into the block.
    if (description && description->uiElementForRedirect()) {
        Value redirect = *description->uiElementForRedirect();
        platform::RunLoop::main().perform([self, redirect] { self->handleRedirectElement(redirect); });
    }
}

CCGenericTableViewController::~CCGenericTableViewController() {
    // The timer and the observers go first, since their blocks capture this page raw.
    cancelRefreshTimer();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The table is left alone when the view was never loaded.
    if (isViewLoaded()) {
        tableView()->setDelegate(nullptr);
        tableView()->setDataSource(nullptr);
        // The swipe recognizers call back into this page.
        const auto recognizers = tableView()->gestureRecognizers();
        for (const auto& recognizer : recognizers)
            if (dynamic_cast<platform::ui::SwipeGestureRecognizer*>(recognizer.get()))
                tableView()->removeGestureRecognizer(recognizer);
    }
    removeProgressIndicator();
    if (_modalViewController) {
        // The dialog may be running the call that led here.
        _modalViewController->removeView();
        releaseLater(_modalViewController);
    }
}

// The placeholder title remains only when the constructor gets no description.
void CCGenericTableViewController::prepareTable() {
    setTitle("Shouldn't See This");
    TableView* table = tableView();
    CCTheming& theming = theme();
    table->setAutoresizingMask(18);
    table->setContentMode(platform::ui::ContentMode::Redraw);
    table->setBackgroundColor(theming.getMasterConfigTableBackgroundColour());
    // The theme's integers are cast straight to the platform enums, without a range check.
    table->setSeparatorStyle(
        static_cast<platform::ui::TableViewCellSeparatorStyle>(theming.getMasterConfigTableSeparatorStyle()));
    table->setSeparatorColor(theming.getMasterConfigTableItemSeparatorColor());
    table->setSectionHeaderHeight(float(theming.getMasterConfigTableHeaderHeight()));
    table->setIndicatorStyle(
        static_cast<platform::ui::ScrollIndicatorStyle>(theming.getMasterConfigScrollIndicatorStyle()));
}

void CCGenericTableViewController::initGestureHandling() {
    // One recognizer per direction. Each captures this page raw, which is why the destructor
    // removes them.
    for (const unsigned direction : {platform::ui::SwipeDirectionLeft, platform::ui::SwipeDirectionRight}) {
        auto swipe = platform::makeRef<platform::ui::SwipeGestureRecognizer>(
            [this](platform::ui::GestureRecognizer& r) {
                handleSwipeGesture(static_cast<platform::ui::SwipeGestureRecognizer&>(r));
            });
        swipe->setDirection(direction);
        tableView()->addGestureRecognizer(swipe);
    }
}

void CCGenericTableViewController::handleSwipeGesture(platform::ui::SwipeGestureRecognizer& recognizer) {
    if (!_navController) return;
    // Left maps to kSwipeLeft; every other direction, here only right, maps to kSwipeRight.
    _navController->popViewWithAnimation(recognizer.direction() == platform::ui::SwipeDirectionLeft
                                             ? navAnimation::kSwipeLeft
                                             : navAnimation::kSwipeRight);
}

// Runs on each new data set, from the constructor and from pageArrived. The back bar is added
// after the filter, so the filter never removes it.
void CCGenericTableViewController::prepareArrivedData(CCUIDescription* description) {
    removeUnsupportedElementsFromUiDescription(description);
    if (_shouldHaveBackBar) CCTheming::addBackButttonBarToUiDescription(description);
}

// Empty when there is no description or it has no URL. The page uses this string as its
// notification name and to match incoming notifications.
std::string CCGenericTableViewController::pageUrlString() const {
    return _currentUIDescription && _currentUIDescription->_url
               ? _currentUIDescription->_url->absoluteString()
               : "";
}

// After this, table delegate calls stop and every host call guarded by _navController becomes a
// no-op.
void CCGenericTableViewController::willDealloc() {
    if (isViewLoaded()) tableView()->setDelegate(nullptr);
    _navController = nullptr;
}

// Deselects without animation; nothing happens when no row is selected.
void CCGenericTableViewController::clearSelection() {
    if (!isViewLoaded()) return;
    if (const auto selected = tableView()->indexPathForSelectedRow())
        tableView()->deselectRowAtIndexPath(*selected, false);
}

void CCGenericTableViewController::displayDialogWithUiDescription(CCUIDescription* description,
                                                                  CCSessionDialogDelegate* delegate) {
    showDialog(description, delegate);
}

void CCGenericTableViewController::showDialog(CCUIDescription* description,
                                              CCSessionDialogDelegate* delegate) {
    // Any earlier dialog is dismissed first, so at most one dialog covers the page.
    if (_modalViewController) _modalViewController->removeView();
    _modalViewController = nullptr;
    if (_navController && description)
        _modalViewController = _navController->showPageDialog(description, view(), delegate);
    // Runs even with a null description, so showDialog(nullptr, ...) only removes the old dialog
    // and notifies the host.
    if (_navController) _navController->genericTableViewControllerLoadedPage(this);
}

// Loading.

void CCGenericTableViewController::showProgressIndicator() {
    // With no skin name, the plain loading view fills the page's bounds.
    if (!_progressSkin) {
        _tabLoadingView = platform::makeRef<CCTabLoadingView>(view()->bounds());
        view()->addSubview(_tabLoadingView);
        return;
    }
    CCTheming& theming = theme();
    // The no-back skin is used only when the page has no back bar and the theme has that skin. For
    // example, backBar false with both names given and the no-back skin found picks the no-back
    // skin; backBar true always picks the back skin.
    const bool useBackSkin = _shouldHaveBackBar || !_progressSkinNoBack ||
                             !theming.getSkinDescription(*_progressSkinNoBack, false);
    const platform::Value* skin =
        theming.getSkinDescription(useBackSkin ? *_progressSkin : *_progressSkinNoBack);
    // An unknown skin shows no indicator at all, and the page stays blank until data arrives.
    if (!skin) return;
    const platform::Value* background = CCTheming::itemForId("background", skin);
    // The frame comes from the skin's "background" item, or is zero when the skin has none.
    const CGRect frame = background ? CCTheming::dimensionsFromItem(*background) : platform::CGRectZero;
    // A synthetic back-bar element makes the skin draw a back button. Its presses reach
    // skinnedViewButtonPressed through the delegate set next.
    Value element(Value::Dictionary{{"type", "back_bar"}, {"backtext", "Back"}});
    _progressIndicator = platform::makeRef<CCSkinnedView>(element, *skin, frame, nullptr, false);
    _progressIndicator->setDelegate(this);
    view()->setBackgroundColor(theming.getMasterConfigTableBackgroundColour());
    view()->addSubview(_progressIndicator);
}

void CCGenericTableViewController::removeProgressIndicator() {
    // Removes whichever indicator is up; both members end null either way.
    if (_tabLoadingView) _tabLoadingView->removeFromSuperview();
    _tabLoadingView = nullptr;
    if (_progressIndicator) _progressIndicator->removeFromSuperview();
    _progressIndicator = nullptr;
}

void CCGenericTableViewController::startRefreshTimer() {
    // Restarts rather than stacks, so at most one refresh is pending.
    cancelRefreshTimer();
    // Captures the description present now, so the timer refetches that page even if another
    // arrives first.
    Ref<CCUIDescription> page = _currentUIDescription;
    _refreshPageTimer =
        platform::RunLoop::main().scheduleTimer(kRefreshDelay, false, [this, page](platform::Timer&) {
            _refreshPageTimer = nullptr;
            CCNavSession::current().fetchQueue().queueServerData(page, 10, 0);
        });
}

void CCGenericTableViewController::cancelRefreshTimer() {
    if (_refreshPageTimer) _refreshPageTimer->invalidate();
    _refreshPageTimer = nullptr;
}

void CCGenericTableViewController::doCheckPrefetchImageUrls() {
    // Does nothing unless the host has turned prefetching on, or when there is no description.
    if (!_prefetchImageUrls || !_currentUIDescription) return;
    const auto urls = _currentUIDescription->queuePrefetchImageUrls(&CCNavSession::current().fetchQueue());
    // When there are no URLs, whether none or an empty list, the host is told at once.
    if (!urls || urls->empty()) {
        if (_navController) _navController->noPrefetchUrlsToLoad();
        return;
    }
    // Each notification for any of these URLs tells the host prefetchUrlLoaded. The observers stay
    // until the destructor removes them all.
    for (const std::string& url : *urls)
        platform::NotificationCenter::defaultCenter().addObserver(this, url, nullptr,
                                                                  [this](const platform::Notification&) {
                                                                      platform::AutoreleasePool pool;
                                                                      if (_navController)
                                                                          _navController->prefetchUrlLoaded();
                                                                  });
}

// The AutoreleasePool drains objects made while handling the notification.
void CCGenericTableViewController::fetchUpdateNotification(const platform::Notification& notification) {
    platform::AutoreleasePool pool;
    Ref<CCGenericTableViewController> self(this);  // the host may drop the page while it is told
    // A notification without a url counts as one for this page.
    const std::string url = stringOf(notification.userInfo["url"]).value_or(pageUrlString());
    // Status 1 hands the URL to pageArrived, 0 shows the failure dialog, and 3 asks the host to
    // reload its description and then reports the failed load; any other value only reaches the
    // check below.
    const int status = notification.userInfo["status"].intValue();
    if (url == pageUrlString()) {
        if (status == 1) {
            // "waspost" counts when it holds any string. A redirect or an unreadable answer
            // returns early and skips the activate check below.
            if (pageArrived(url, notification.userInfo["waspost"].isString())) return;  // redirected
        } else if (status == 0) {
            showLoadFailure();
        } else if (status == 3) {
            if (_navController) _navController->loadUiDescription();
            if (_navController) _navController->genericTableViewControllerFailedToLoadPage(this);
        }
    }
    CCNavSession& session = CCNavSession::current();
    // For a notification of any status, a current page holding an activate element makes the host
    // reload, provided reachability is non-zero. A page whose URL contains "inbox.cuid" skips the
    // tab prefetch.
    if (_currentUIDescription && _currentUIDescription->containsActivateUi() &&
        session.reachabilityStatus() != 0) {
        if (!linktext::contains(pageUrlString(), "inbox.cuid")) session.attemptToPrefetchTabs();
        if (_navController) _navController->loadUiDescription();
    }
}

void CCGenericTableViewController::showLoadFailure() {
    // Only the skinned indicator is removed here; the plain loading view stays up behind the
    // dialog.
    if (_progressIndicator) _progressIndicator->removeFromSuperview();
    _progressIndicator = nullptr;
    showDialog(CCTheming::uiDescriptionForNoConnection(), this);
    // Set after showDialog, so whichever button the dialog has takes the goback branch in
    // dialogButtonPressed. It also replaces any parked confirmation.
    _pendingConfirmedURLString = "quillet://goback";
}

bool CCGenericTableViewController::pageArrived(const std::string& url, bool wasPost) {
    // Taken before removal: only a page that showed the plain loading view flashes its scroll
    // indicators once the rows appear.
    const bool plainLoadingShown = _tabLoadingView;
    removeProgressIndicator();
    CCNavSession& session = CCNavSession::current();
    const auto parsed = platform::net::URL::parse(url);
    auto* arrived =
        parsed ? dynamic_cast<CCUIDescription*>(session.fetchQueue().serverDataForURL(*parsed)) : nullptr;
    if (!arrived) return false;  // not a page: nothing to show
    // An answer the library could not read holds no rows: it failed as a page that never came.
    if (!arrived->dataAvailable()) {
        showLoadFailure();
        return true;
    }
    // From here the new description replaces the old one, and the image budget starts over.
    _currentUIDescription = arrived;
    _pageImages->clear();
    prepareArrivedData(arrived);
    // The redirect is checked after filtering. The table is not reloaded, and the link opens at
    // once rather than being deferred as in the constructor.
    if (const Value* redirect = arrived->uiElementForRedirect()) {
        handleRedirectElement(Value(*redirect));
        return true;
    }
    setTitle(arrived->viewTitle().value_or(""));
    tableView()->reloadData();
    arrived->queuePrefetchItemsWithBasePriority(100, &session.fetchQueue());
    doCheckPrefetchImageUrls();
    if (arrived->isCacheControlUpdateGlobalNav() && _navController) _navController->loadUiDescription();
    if (arrived->isCacheControlSwitchedUser()) session.userWasSwitched();
    if (plainLoadingShown) tableView()->flashScrollIndicators();
    if (_navController) _navController->genericTableViewControllerLoadedPage(this);
    // After a post, the host removes the source URL's entry from the form model.
    if (wasPost && arrived->_sourceUrl && _navController)
        _navController->removeUrlStringFromFormModel(arrived->_sourceUrl->absoluteString());
    // False for a page that was shown, so the caller goes on to its activate check.
    return false;
}

void CCGenericTableViewController::handleRedirectElement(const Value& element) {
    const auto href = stringOf(element["href"]);
    if (!href) return;
    // The rect of the first row when the view is loaded, otherwise zero; it travels in the link
    // info as a string.
    const CGRect rect = isViewLoaded() ? tableView()->rectForRowAtIndexPath({0, 0}) : platform::CGRectZero;
    openUrlString(*href, element, stringOf(element["flags"]), rect);
}

// Rows the device cannot serve.

bool CCGenericTableViewController::isUnsupported(const Value& element, bool gameCenterEnabled,
                                                 bool authenticated) const {
    CCNavSession& session = CCNavSession::current();
    const std::string formId = stringOf(element["formid"]).value_or("");
    const std::string href = stringOf(element["href"]).value_or("");
    const char* pickerKinds[] = {"imagesubmitlibrary", "imagesubmitcamera", "imagesubmitalbum"};
    // The picker kinds map to source indexes 0, 1 and 2 in array order. A source the device lacks
    // hides its row.
    for (int source = 0; source < 3; ++source)
        if (formId == pickerKinds[source] && !session.isImagePickerSourceAvailable(source)) return true;
    if (formId == "submitcontactsnumbers" && !session.isSMSMessagingSupported()) return true;
    // The login row shows only when the game-center support is enabled and the player is not yet
    // signed in; the achievement and leaderboard rows show only when both are true.
    if (href == "quillet://gamecenterlogin" && !(gameCenterEnabled && !authenticated)) return true;
    if ((href == "quillet://gamecenterachievements" ||
         linktext::startsWith(href, "quillet://gamecenterleaderboards")) &&
        !(gameCenterEnabled && authenticated))
        return true;
    const auto product = stringOf(element["productID"]);
    // A productID the session does not know hides the row; rows without a productID stay.
    return product && !session.isProductKnown(*product);
}

void CCGenericTableViewController::removeUnsupportedElementsFromUiDescription(CCUIDescription* description) {
    if (!description) return;
    CCNavSession& session = CCNavSession::current();
    const bool enabled = session.isGameCenterSupportEnabled();
    const bool authenticated = session.isLocalPlayerAuthenticated();
    // The item index advances only when nothing was removed, since a removal shifts the next
    // element into the same index, and itemsInGroup is read again on each pass. For example, with
    // A, B, C and B unsupported: index 0 keeps A, index 1 removes B, then index 1 keeps C.
    for (int group = 0; group < description->numberOfGroups(); ++group) {
        for (int item = 0; item < description->itemsInGroup(group);) {
            const Value* element = description->elementForItem(item, group);
            // A null element is kept.
            if (element && isUnsupported(*element, enabled, authenticated))
                description->removeElementForItem(item, group);
            else
                ++item;
        }
    }
}

// The table.

const Value* CCGenericTableViewController::elementAt(IndexPath indexPath) const {
    // Null while the page has no data, so the data-source calls show nothing during loading.
    return hasData() ? _currentUIDescription->elementForItem(indexPath.row, indexPath.section) : nullptr;
}

int CCGenericTableViewController::numberOfSectionsInTableView(TableView&) {
    const int groups = _currentUIDescription ? _currentUIDescription->numberOfGroups() : 0;
    // Gives at least one section even when there are no groups.
    return groups > 0 ? groups : 1;
}

int CCGenericTableViewController::numberOfRowsInSection(TableView&, int section) {
    return _currentUIDescription ? _currentUIDescription->itemsInGroup(section) : 0;
}

std::string CCGenericTableViewController::titleForHeaderInSection(TableView&, int section) {
    return _currentUIDescription ? _currentUIDescription->titleForGroup(section).value_or("") : "";
}

Ref<platform::ui::TableViewCell> CCGenericTableViewController::cellForRowAtIndexPath(TableView& table,
                                                                                     IndexPath indexPath) {
    const Value* element = elementAt(indexPath);
    const auto type =
        element ? _currentUIDescription->elementTypeForItem(indexPath.row, indexPath.section) : std::nullopt;
    // A missing type, or a type the theme has no skin for, goes to plainRow, possibly with a null
    // element.
    const platform::Value* skin = type ? theme().getSkinDescription(*type, false) : nullptr;
    if (!skin) return plainRow(table, element, type);
    const bool cache = _currentUIDescription->isCacheControlInitial();
    // The element's type is the reuse identifier, so a cell is reused only for the same skin; the
    // cast gives null for a cell of another class.
    Ref<CCSkinnedTableViewCell> cell(
        dynamic_cast<CCSkinnedTableViewCell*>(table.dequeueReusableCellWithIdentifier(*type).get()));
    // A reused cell is refilled with the new element; otherwise a new cell is built with this page
    // passed in.
    if (cell)
        cell->updateWithUIElement(*element, _formModel.get(), cache);
    else
        cell =
            platform::makeRef<CCSkinnedTableViewCell>(*element, *skin, *type, _formModel.get(), cache, this);
    cell->setIndexPath(indexPath.row, indexPath.section);
    // All rows share the page's image budget, which pageArrived clears.
    cell->skinnedView()->setImageBudget(_pageImages);
    // Only a back bar in the first row of the first section gets this page as its view's delegate,
    // so its back button reaches skinnedViewButtonPressed.
    if (_shouldHaveBackBar && indexPath.row == 0 && indexPath.section == 0 && *type == "back_bar")
        cell->skinnedView()->setDelegate(this);
    return cell;
}

Ref<platform::ui::TableViewCell> CCGenericTableViewController::plainRow(
    TableView& table, const Value* element, const std::optional<std::string>& type) {
    // Told once per kind, whichever page shows it.
    static std::set<std::string> reported;
    // insert reports true only for a kind not seen before, so each kind warns once per process.
    if (type && reported.insert(*type).second)
        platform::logAt(platform::LogLevel::Warning,
                        "Quillet: the theme has no skin \"%s\"; its rows show plainly", type->c_str());
    Ref<platform::ui::TableViewCell> cell = table.dequeueReusableCellWithIdentifier(kPlainRowIdentifier);
    if (!cell) cell = makePlainRow();
    const Value none;
    const Value& fields = element ? *element : none;
    // The label shows "text", then falls back to "title", then to empty.
    cell->textLabel()->setText(stringOf(fields["text"]).value_or(stringOf(fields["title"]).value_or("")));
    // Set on every call, because a reused cell may come from a row that had a link.
    cell->contentView()->viewWithTag(kPlainRowArrowTag)->setHidden(!fields["href"].isString());
    return cell;
}

// Picks the skin the same way as cellForRowAtIndexPath, so heights match the cells drawn.
float CCGenericTableViewController::heightForRowAtIndexPath(TableView& table, IndexPath indexPath) {
    const Value* element = elementAt(indexPath);
    const auto type =
        element ? _currentUIDescription->elementTypeForItem(indexPath.row, indexPath.section) : std::nullopt;
    const platform::Value* skin = type ? theme().getSkinDescription(*type, false) : nullptr;
    if (!skin) return table.rowHeight();
    // A stretchy skin is measured on a throwaway cell. A result of zero or less falls back to the
    // background height.
    if (CCTheming::itemIsStretchy(skin)) {
        auto measuring = platform::makeRef<CCSkinnedTableViewCell>(*element, *skin, "", nullptr, false, this);
        const float height = measuring->determineHeightForRow();
        if (height > 0) return height;
    }
    const platform::Value* background = CCTheming::itemForId("background", skin);
    return background ? CCTheming::dimensionsFromItem(*background).size.height : table.rowHeight();
}

void CCGenericTableViewController::setContentSizeForTableView() {
    TableView* table = tableView();
    float height = 0;
    // Sums the section rects; the width is fixed at 320.
    for (int section = 0; section < table->numberOfSections(); ++section)
        height += table->rectForSection(section).size.height;
    table->setContentSize({320, height});
}

float CCGenericTableViewController::totalHeight() {
    float height;
    if (_progressIndicator) {
        // While loading with the skinned indicator, its fitted size is the height. The plain
        // loading view does not enter this branch.
        height = _progressIndicator->sizeThatFits({0, 0}).height;
    } else {
        TableView* table = tableView();
        // A page whose data is at hand (shown again from the cache) is measured before its table
        // first lays out: its rows are counted now rather than found missing.
        if (hasData() && table->numberOfSections() == 0) table->reloadData();
        // A zero content size means the table has not laid out yet, so it is computed from the
        // section rects; otherwise the height is at least 45. For example, a content height of 30
        // gives 45.
        if (table->contentSize().width == 0 && table->contentSize().height == 0) {
            setContentSizeForTableView();
            height = table->contentSize().height;
        } else {
            height = std::max(table->contentSize().height, 45.0f);
        }
    }
    // A page with a dialog over it is given at least 320 points.
    return _modalViewController ? std::max(height, 320.0f) : height;
}

void CCGenericTableViewController::viewDidAppear(bool animated) {
    // The host hears of the loaded page on each appearance, including a return to it.
    if (hasData() && _navController) _navController->genericTableViewControllerLoadedPage(this);
    TableViewController::viewDidAppear(animated);
}

bool CCGenericTableViewController::shouldAutorotateToInterfaceOrientation(int orientation) {
    return theme().shouldAutorotateToInterfaceOrientationStockAnswer(orientation);
}

// Selection and links.

void CCGenericTableViewController::didSelectRowAtIndexPath(TableView& table, IndexPath indexPath) {
    const Value* found = elementAt(indexPath);
    if (!found) return;
    const Value element = *found;  // the reload a link may cause replaces the description's
    CCNavSession& session = CCNavSession::current();
    std::optional<std::string> href = stringOf(element["href"]);
    const auto confirm = stringOf(element["yesnoconfirm"]);
    const auto flags = stringOf(element["flags"]);
    const auto product = stringOf(element["productID"]);
    const CGRect rect = table.rectForRowAtIndexPath(indexPath);
    // Usage data is logged as a one-element array before any checks, so rows that are refused
    // still log.
    if (element.asDictionary().contains("usage")) session.logUsageData(Value::Array{element["usage"]});
    // A link whose product is unknown gets a dialog in its place. The pending URL is cleared, so
    // the dialog's button opens nothing.
    if (href && product && !session.isProductKnown(*product)) {
        showDialog(CCTheming::uiDescriptionForOneButtonDialogWithTitle(
                       "Unable to Purchase",
                       "Unfortunately it's not possible to communicate with the StoreKit servers to purchase "
                       "this item.\n\nPlease try again later.",
                       "OK"),
                   this);
        _pendingConfirmedURLString.reset();
        _pendingConfirmedUiElement = element;
        _pendingFlags.reset();
        _pendingRect = rect;
        return;
    }
    // Everything needed to open the link later is parked here; dialogButtonPressed resumes it when
    // the first button is pressed. With no href, a confirmation opens nothing.
    if (confirm) {
        showDialog(CCTheming::uiDescriptionForTwoButtonDialogWithTitle("Confirmation", *confirm, "Yes", "No"),
                   this);
        _pendingConfirmedURLString = href;
        _pendingConfirmedUiElement = element;
        _pendingFlags = flags;
        _pendingRect = rect;
        return;
    }
    if (href) openUrlString(*href, element, flags, rect);
}

void CCGenericTableViewController::dialogButtonPressed(CCSessionDialog*, const std::string& buttonId) {
    clearSelection();
    // The failure state set by showLoadFailure takes precedence over any button, and is not
    // cleared here.
    if (_pendingConfirmedURLString == "quillet://goback") {
        if (_navController) _navController->genericTableViewControllerFailedToLoadPage(this);
        return;
    }
    // Only "button1" confirms. Any other button leaves the parked link in place until the next
    // selection overwrites it.
    if (buttonId != "button1" || !_pendingConfirmedURLString) return;
    // The pending URL is cleared before the link opens, so a second press cannot open it again.
    const std::string link = *std::exchange(_pendingConfirmedURLString, std::nullopt);
    openUrlString(link, _pendingConfirmedUiElement, _pendingFlags, _pendingRect);
}

void CCGenericTableViewController::skinnedViewButtonPressed(CCSkinnedView&, const std::string& itemId,
                                                            const std::string&,
                                                            const std::optional<std::string>&) {
    if (itemId == "backbutton" && _navController) _navController->genericTableViewControllerGotBackNav();
}

void CCGenericTableViewController::setAllSwitchesToOn() {
    // Only the switches of this page: other numbers of the form are values the player gave.
    if (!_currentUIDescription) return;
    for (int group = 0; group < _currentUIDescription->numberOfGroups(); ++group)
        for (int item = 0; item < _currentUIDescription->itemsInGroup(group); ++item) {
            const Value* element = _currentUIDescription->elementForItem(item, group);
            const auto type = _currentUIDescription->elementTypeForItem(item, group);
            const auto formId = element ? stringOf((*element)["formid"]) : std::nullopt;
            // Sets the number 1 for each switch-type element that has a formid.
            if (formId && type && CCSkinnedView::isSwitchElementType(*type))
                _formModel->set(*formId, Value(1));
        }
}

void CCGenericTableViewController::reloadOnNextPass() {
    // Reloads on a later pass rather than now. self keeps the page alive until then, and a view
    // unloaded in the meantime is left alone.
    Ref<CCGenericTableViewController> self(this);
    platform::RunLoop::main().perform([self] {
        if (self->isViewLoaded()) self->tableView()->reloadData();
    });
}

void CCGenericTableViewController::openUrlString(const std::string& link, const Value& element,
                                                 const std::optional<std::string>& flags, CGRect rect) {
    // Any link, whether a command or a post, cancels a pending refresh.
    cancelRefreshTimer();
    if (link == "quillet://selectall") {
        setAllSwitchesToOn();
        reloadOnNextPass();
        return;
    }
    const auto formId = stringOf(element["formid"]);
    if (link == "quillet://selectitem") {
        if (formId) {
            const Value* value = _formModel->find(*formId);
            // Toggles the value: absent or 0 becomes 1, and 1 becomes 0. Any other number n
            // becomes 1 - n; for example, 2 becomes -1.
            _formModel->set(*formId, Value(1 - (value ? value->intValue() : 0)));
        }
        clearSelection();
        reloadOnNextPass();
        return;
    }
    // The generic info is built before the kind is known, and the submission keys are added to it
    // afterwards.
    Value::Dictionary info = linkInfo(link, element, flags, rect);
    const std::string kind = formId.value_or("");
    // For example, a formid of "submit" adds "formsubmit" and "nostackpush" to the info before
    // posting.
    for (const Submission& submission : kPlainSubmissions)
        if (kind == submission.formId) {
            info.set(submission.key, "");
            if (submission.noStackPush) info.set("nostackpush", "");
            postLinkLater(std::move(info));
            return;
        }
    for (const char* contactKind : kContactSubmissions)
        if (kind == contactKind) {
            Value contacts = CCNavSession::current().contactsForSubmission(kind);
            // Only a non-empty array or dictionary is stored; anything else leaves the form
            // model's existing "contacts" untouched.
            const bool any = (contacts.isArray() && !contacts.asArray().empty()) ||
                             (contacts.isDictionary() && !contacts.asDictionary().empty());
            if (any) _formModel->set("contacts", std::move(contacts));
            info.set("formsubmit", "");
            postLinkLater(std::move(info));
            return;
        }
    if (kind == "getGameCenterFriends") {
        // The link posts later, from the friends callback.
        submitWithGameCenterFriends(std::move(info));
        return;
    }
    // "publishinfo" is copied whenever it is present and not null, but only on this generic path.
    if (element["publishinfo"].type() != Value::Type::Null) info.set("publishinfo", element["publishinfo"]);
    postLinkLater(std::move(info));
}

Value::Dictionary CCGenericTableViewController::linkInfo(const std::string& link, const Value& element,
                                                         const std::optional<std::string>& flags,
                                                         CGRect rect) {
    // The rect is sent as a string, and "view" carries the table's native handle.
    Value::Dictionary info{{"url", link},
                           {"sourceurl", pageUrlString()},
                           {"rect", platform::NSStringFromCGRect(rect)},
                           {"view", tableView()->handle()}};
    // A substring match, so "no_stack_push" anywhere in the flags counts.
    if (flags && linktext::contains(*flags, "no_stack_push")) info.set("nostackpush", "");
    std::optional<std::string> smsText = stringOf(element["sms-text"]);
    // The element's own "sms-text" wins; otherwise the value from the page's "defaults" dictionary
    // is used.
    if (!smsText && hasData()) {
        const Value* defaults = _currentUIDescription->_mainDataDictionary->find("defaults");
        if (defaults) smsText = stringOf((*defaults)["sms-text"]);
    }
    if (smsText) info.set("sms-text", *smsText);
    return info;
}

void CCGenericTableViewController::submitWithGameCenterFriends(Value::Dictionary info) {
    CCNavSession& session = CCNavSession::current();
    // When the support is disabled, nothing is posted at all.
    if (!session.isGameCenterSupportEnabled()) return;
    Ref<CCGenericTableViewController> self(this);
    // The info is captured by value, and the lambda is mutable so it can add keys to it.
    session.gameCenterFriends([self, info](const std::optional<platform::Error>& error,
                                           std::map<std::string, std::string> friends) mutable {
        // On error the link still posts, but without "formsubmit" and without any friends.
        if (error) {
            platform::logMessage("%s", error->text().c_str());
        } else {
            Value::Dictionary aliases;
            // Each player maps to an alias, stored in the form model under "gcfriends".
            for (auto& [player, alias] : friends) aliases.set(player, alias);
            self->_formModel->set("gcfriends", Value(std::move(aliases)));
            info.set("formsubmit", "");
        }
        self->postLinkLater(std::move(info));
    });
}

void CCGenericTableViewController::postLinkLater(Value::Dictionary info) {
    Ref<CCGenericTableViewController> self(this);
    // Every posted link waits kLinkPostDelay seconds. The notification's sender is this page, and
    // self keeps it alive until the timer fires.
    platform::RunLoop::main().scheduleTimer(kLinkPostDelay, false, [self, info](platform::Timer&) {
        platform::NotificationCenter::defaultCenter().postNotification(kTableLinkNotification, self.get(),
                                                                       Value(info));
    });
}

}  // namespace quillet
