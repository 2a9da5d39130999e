/*
 * Runs the pages inside the pull tab. pushView builds a CCGenericTableViewController for each page
 * and slides it in over the visible tab view; when the slide ends, the page moves from incoming to
 * primary. The base class's URL history records where back navigation returns. After every push
 * the tab asks again for its own bar description, and fetchUpdateNotification draws it on the tab
 * views once its fetch reports status 1. Dispatcher links are rewritten to ask for the tabbed
 * view, activation calls restart on the portrait skin's first tab, and the picture picker and
 * Facebook and Twitter calls are started for the pages.
 */
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCLoginHandler.h"
#include "Quillet/core/store/URLString.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "Quillet/ui/pulltab/CCPullTabViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

// The pages inside the tab, the tab's own description, the dispatcher's hook, and what the tab
// starts for the pages.

namespace quillet {

using platform::Ref;
using platform::Value;

namespace {

constexpr int kTabViewType = 2;
constexpr int kPageViewType = 1;

// Read from the current nav session on each call, so every link built uses the session's base URL
// of that moment.
std::string baseUrl() { return CCNavSession::current().serviceBaseURL(); }

/// A page of the service in the tab: the path with "inTabbedView" = "1".
std::string tabbedPage(const std::string& path, Value::Dictionary params = {}) {
    // Set on the by-value copy, so the caller's dictionary stays untouched.
    params.set("inTabbedView", "1");
    // When urlStringUsingDomain gives nothing, the fallback is base plus path alone, and the
    // parameters, "inTabbedView" included, are dropped.
    return urlStringUsingDomain(baseUrl(), path, Value(std::move(params))).value_or(baseUrl() + path);
}

}  // namespace

std::string CCPullTabViewController::tabPageUrlString(const std::string& href) const {
    return tabbedPage(href);
}

std::optional<std::string> CCPullTabViewController::tabbedViewLink(const std::string& link) {
    // A link holding "https:" once and a "?" gets "&inTabbedView=1" appended; with no "?" it gets
    // "?inTabbedView=1". A link without "https:", or with it a second time (the search resumes one
    // past the first match), is left as it is.
    std::size_t secure = link.find("https:");
    if (secure == std::string::npos || link.find("https:", secure + 1) != std::string::npos)
        return std::nullopt;
    return link + (link.find('?') != std::string::npos ? "&" : "?") + "inTabbedView=1";
}

// Pushing and popping.

void CCPullTabViewController::pushView(CCUIDescription* page, const std::optional<std::string>& tabId,
                                       int animation, bool noStackPush) {
    // Nothing is pushed while the tab slides away, so no page brings it back.
    if (!page || _leaving) return;
    // Held for the whole push; the leaderboard case swaps it for another page, while `page` stays
    // the caller's.
    Ref<CCUIDescription> description(page);
    std::string url = page->_url ? page->_url->absoluteString() : "";
    // With a leaderboard id set, the generic leaderboard page becomes the global one for that game
    // config. `url` is rewritten too, so the form model below matches the page shown.
    if (_leaderboardId && url == tabbedPage("leaderboard.cuid")) {
        url = tabbedPage("leaderboard_global.cuid", Value::Dictionary{{"gameConfigID", *_leaderboardId}});
        description = pageForUrl(url, kTabViewType);
    }
    // Both orientation views press the same button, so a rotation shows the same tab.
    for (CCSkinnedView* tab : {_portraitPullTabView.get(), _landscapePullTabView.get()})
        if (tab) tab->setDepressedButton(tabId);
    // A stack-less push replaces the latest history item instead of adding one, as the picked
    // picture's answer does.
    if (noStackPush && urlHistoryCount() > 0) removeLastUrlHistoryItem();
    // The row offset is saved into the page being left only on a forward push.
    // popViewWithAnimation later restores it.
    if (animation != navAnimation::kNoStackPush && animation != navAnimation::kSwipeRight)
        updatePreviousUrlHistoryItemWithOffset(getCurrentRowOffset());
    if (description->_url) addUrlHistoryItemWithUrl(*description->_url);
    CCFormModel formModel = url.empty() ? nullptr : formModelForUrlString(url);
    // A page still sliding in is dropped at once, so at most one incoming page exists. The pending
    // slide's end then promotes whatever is incoming at that time.
    if (_incomingViewController) {
        screen::removeFromSuperview(_incomingViewController->view());
        _incomingViewController = nullptr;
    }
    // Runs after the old incoming page is cleared, so that page is released too when nothing else
    // holds it.
    forgetPagesNoLongerShown();
    _incomingViewController = platform::makeRef<CCGenericTableViewController>(
        description.get(), std::move(formModel), this, std::nullopt, std::nullopt, urlHistoryCount() >= 2);
    _pages.push_back(_incomingViewController);
    // A push while hidden: in two-stage mode the tab shows at once. Otherwise the page only
    // prefetches its images, and showPullTab follows through prefetchUrlLoaded when the page
    // reports that prefetch done.
    if (_state == pulltab::kHidden) {
        if (_twoStageMode)
            showPullTab();
        else
            _incomingViewController->setPrefetchImageUrls(true);
    }

    platform::ui::View* incoming = _incomingViewController->view();
    // Pages are a kPageSide square in either orientation; the transform alone places them for the
    // tab's edge.
    incoming->setFrame({{0, 0}, {pulltab::kPageSide, pulltab::kPageSide}});
    CCSkinnedView* visible = visibleTabView();
    const bool back = animation == navAnimation::kSwipeRight;
    // True is the shown place and false the off-page one. A forward page starts off-page and
    // slides in; a back page starts in place beneath the current page, which slides off.
    incoming->setTransform(pulltab::pageTransform(_layout.edge, orientation(), back));
    // With no visible tab view the page gets no superview.
    if (visible) {
        if (back && _primaryViewController)
            visible->insertSubviewBelowSubview(incoming, _primaryViewController->view());
        else
            visible->addSubview(incoming);
    }
    // Keeps each overlay image above every page, in both tab views.
    for (bool portrait : {true, false}) {
        CCSkinnedView* tab = portrait ? _portraitPullTabView.get() : _landscapePullTabView.get();
        if (tab && overlay(portrait)) tab->bringSubviewToFront(overlay(portrait));
    }
    // A stack-less push shows and promotes the page at once, with no slide.
    if (animation == navAnimation::kNoStackPush) {
        incoming->setTransform(pulltab::pageTransform(_layout.edge, orientation(), true));
        removePrimaryView();
        _primaryViewController = std::exchange(_incomingViewController, nullptr);
    } else {
        const Ref<CCGenericTableViewController> shown = _primaryViewController;
        runAnimation(
            {.name = "incomingview", .duration = kPageSlideDuration},
            [&] {
                if (back && shown)
                    shown->view()->setTransform(pulltab::pageTransform(_layout.edge, orientation(), false));
                else if (!back)
                    incoming->setTransform(pulltab::pageTransform(_layout.edge, orientation(), true));
            },
            _lifeline.guard([this](const std::string&) { pageAnimationEnded(); }));
    }
    // Every push, the stack-less one included, refreshes the tab's own description.
    takeOwnDescription();
}

void CCPullTabViewController::pageAnimationEnded() {
    // The page slid in becomes the shown one even when there was none before it: otherwise the
    // first page a link opens in an empty tab would never count as shown.
    if (!_incomingViewController) return;
    removePrimaryView();
    _primaryViewController = std::exchange(_incomingViewController, nullptr);
    _primaryViewController->tableView()->flashScrollIndicators();
}

void CCPullTabViewController::removePrimaryView() {
    if (!_primaryViewController) return;
    screen::removeFromSuperview(_primaryViewController->view());
    // The page is told before this reference goes. _pages may still list it until
    // forgetPagesNoLongerShown runs.
    _primaryViewController->willDealloc();
    _primaryViewController = nullptr;
}

void CCPullTabViewController::forgetPagesNoLongerShown() {
    // A page is released only when it is neither primary nor incoming and _pages holds its only
    // reference (retain count 1); willDealloc comes first. A page still referenced elsewhere stays
    // listed.
    std::erase_if(_pages, [this](const Ref<CCGenericTableViewController>& page) {
        if (page == _primaryViewController || page == _incomingViewController || page->retainCount() > 1)
            return false;
        page->willDealloc();
        return true;
    });
}

void CCPullTabViewController::popViewWithAnimation(int animation) {
    // With one history item there is nothing to return to.
    if (urlHistoryCount() < 2) return;
    // Drops the current page's item. The previous item is copied and then removed as well, because
    // pushView adds it again.
    removeLastUrlHistoryItem();
    if (urlHistoryCount() == 1) setBackButtonDisabled(true, true);
    const CCViewUrlHistory previous = *lastUrlHistoryItem();
    removeLastUrlHistoryItem();
    // The saved row offset goes to whichever page now holds the previous one: the incoming page
    // during a slide, else the primary.
    pushView(pageForUrl(previous.url().absoluteString(), kTabViewType).get(), std::nullopt, animation, false);
    CCGenericTableViewController* shown =
        _incomingViewController ? _incomingViewController.get() : _primaryViewController.get();
    if (shown) shown->tableView()->setContentOffset(previous.rowOffset());
}

CCUIDescription* CCPullTabViewController::currentDisplayedUiDescription() {
    return _primaryViewController ? _primaryViewController->currentUIDescription() : nullptr;
}

void CCPullTabViewController::clearTopTableSelection() {
    if (_primaryViewController) _primaryViewController->clearSelection();
}

platform::CGPoint CCPullTabViewController::getCurrentRowOffset() const {
    // Zero when no page is shown or its view is not loaded, so reading the offset never loads a
    // view.
    return _primaryViewController && _primaryViewController->isViewLoaded()
               ? _primaryViewController->tableView()->contentOffset()
               : platform::CGPointZero;
}

void CCPullTabViewController::openUrlOnTabLater(const std::string& href) {
    // Busy from the request on, so that a second press before the page opens finds it so.
    _backgroundThreadRunning = true;
    platform::RunLoop::main().perform(_lifeline.guard([this, href] { openUrlOnTab(href); }));
}

void CCPullTabViewController::openUrlOnTab(const std::string& href) {
    const Ref<CCUIDescription> page = pageForUrl(tabPageUrlString(href), kTabViewType);
    // With an empty history the page opens at once and stack-less; otherwise it slides in with
    // animation 2.
    pushView(page.get(), std::nullopt, urlHistoryCount() > 0 ? 2 : navAnimation::kNoStackPush, false);
    // Cleared when pushView returns, though the slide may still be running.
    _backgroundThreadRunning = false;
}

void CCPullTabViewController::loadUiDescription() {
    // Nothing is requested before a push has set the own description.
    if (_currentUIDescription)
        CCNavSession::current().fetchQueue().queueServerData(_currentUIDescription.get(), 400, 0);
}

void CCPullTabViewController::takeOwnDescription() {
    // Looked up afresh on each push. With data present and cache control not mutable it is used as
    // held; otherwise a fetch is queued and fetchUpdateNotification takes the answer.
    _currentUIDescription = pageForUrl(tabbedPage(kBarPage), kPageViewType);
    if (_currentUIDescription->dataAvailable() && !_currentUIDescription->isCacheControlMutable()) return;
    CCNavSession::current().fetchQueue().queueServerData(_currentUIDescription.get(), 1, 0);
}

// The pages' calls.

void CCPullTabViewController::genericTableViewControllerFailedToLoadPage(CCGenericTableViewController*) {
    // The tablet steps back without animation. Since popViewWithAnimation needs two history items,
    // a failing first page there stays. The phone closes the tab in 0.1 s when there is no page to
    // return to, and otherwise swipes back.
    if (screen::isTablet())
        popViewWithAnimation(navAnimation::kNoStackPush);
    else if (urlHistoryCount() < 2)
        changeStateTo(pulltab::kClosed, 0.1, "pull_contract");
    else
        popViewWithAnimation(navAnimation::kSwipeRight);
}

void CCPullTabViewController::prefetchUrlLoaded() {
    // Deferred to the main loop's next turn; the prefetch callback may arrive off the main
    // thread's current work.
    platform::RunLoop::main().perform(_lifeline.guard([this] { showPullTab(); }));
}

// The dispatcher's hook and the fetch results.

void CCPullTabViewController::listItemSelectedNotification(const platform::Notification& notification) {
    // Notifications for another host are ignored. The tab expands before the link is dispatched.
    if (!isIntendedRecipientOfNotification(notification)) return;
    if (_state != pulltab::kExpanded) changeStateTo(pulltab::kExpanded, kPageSlideDuration, "pull_expand_2");
    const Value& url = notification.userInfo["url"];
    const std::optional<std::string> rewritten =
        url.isString() ? tabbedViewLink(url.asString()) : std::nullopt;
    if (!rewritten) {
        CCNavControllerBase::listItemSelectedNotification(notification);
        return;
    }
    // The copy carries the rewritten url and keeps every other entry; the incoming notification is
    // left unchanged.
    platform::Notification tabbed = notification;
    tabbed.userInfo.asDictionary().set("url", *rewritten);
    CCNavControllerBase::listItemSelectedNotification(tabbed);
}

void CCPullTabViewController::fetchUpdateNotification(const platform::Notification& notification) {
    const Value& info = notification.userInfo;
    // Empty before the first push, so every fetch result is ignored until then.
    const std::string ownUrl = _currentUIDescription && _currentUIDescription->_url
                                   ? _currentUIDescription->_url->absoluteString()
                                   : "";
    // A notification without a string url counts as one for the own description. Command answers
    // are carried out and end there.
    const std::string url = info["url"].isString() ? info["url"].asString() : ownUrl;
    if (handleCommandAnswer(url) || url.empty() || url != ownUrl) return;
    const int status = int(info["status"].intValue());
    // Status 1 brings the description: the held page replaces _currentUIDescription and draws the
    // bars. When no page is held, nothing changes.
    if (status == 1) {
        CCUIDescription* own = heldPage(url);
        if (!own) return;
        _currentUIDescription = Ref<CCUIDescription>(own);
        updateBars(*own);
    } else if ((status == 0 || status == 3) && _state != pulltab::kHidden) {
        changeStateTo(pulltab::kExpanded, kPageSlideDuration, "pull_expand_2");
    }
}

// Starting again on the first tab.

void CCPullTabViewController::restartOnFirstTab(const std::string& urlString) {
    // Without a tab item in the portrait skin nothing happens. Emptying the history and the URL's
    // cache entry makes the first tab's page load anew rather than come from cache.
    const auto firstTab = findFirstTabUrlAndId();
    if (!firstTab) return;
    emptyUrlHistory();
    if (auto url = platform::net::URL::parse(urlString)) CCNavSession::current().clearUrlFromCache(*url);
    activateGlobalNavUiAsGuest(false, firstTab->second, urlString);
}

void CCPullTabViewController::activateGlobalNavUiAsGuest(bool, const std::string& tabId,
                                                         const std::optional<std::string>& urlString) {
    // Without a url, restarts on base plus the first tab's href. That call comes back here with a
    // url, so it recurses only once.
    if (!urlString) {
        if (const auto firstTab = findFirstTabUrlAndId()) restartOnFirstTab(baseUrl() + firstTab->first);
        return;
    }
    if (!findFirstTabUrlAndId()) return;
    // The tabbed form is only used to find a held page. When none is held, a new description is
    // made from the url as given.
    const std::optional<std::string> tabbed =
        urlStringUsingBaseUrl(*urlString, Value(Value::Dictionary{{"inTabbedView", "1"}}));
    Ref<CCUIDescription> page(tabbed ? heldPage(*tabbed) : nullptr);
    if (!page) {
        page = Ref<CCUIDescription>::adopt(new CCUIDescription);
        page->initWithURL(platform::net::URL::parse(*urlString), 10, 0, kTabViewType);
    }
    pushView(page.get(), tabId, navAnimation::kNoStackPush, false);
}

void CCPullTabViewController::activateBasicNavUiWithTab(bool) {
    if (!findFirstTabUrlAndId()) return;
    // Clears all session data and stops fetching before restarting on the base URL's "logout"
    // page, marking this as the first activation today.
    CCNavSession::current().clearDataWithCompleteClean(true);
    CCNavSession::current().stopFetching();
    if (CCPrivateSession* session = screen::session())
        session->loginHandler().setIsFirstUiActivationToday(true);
    restartOnFirstTab(baseUrl() + "logout");
}

// A sign-in change restarts on the first tab through the url-less path.
void CCPullTabViewController::userSignedInChange() { activateGlobalNavUiAsGuest(false, "", std::nullopt); }

void CCPullTabViewController::prefetchUrls() {
    // Only the portrait skin's items are read. Items without a string href and URLs that fail to
    // parse are skipped.
    const Value& items = _layout.portrait.description["items"];
    if (!items.isArray()) return;
    for (const Value& item : items.asArray()) {
        if (!item["href"].isString()) continue;
        if (auto url = platform::net::URL::parse(baseUrl() + item["href"].asString()))
            CCNavSession::current().prefetchURL(*url);
    }
}

// What the tab starts for the pages.

void CCPullTabViewController::initiateImagePickerWithType(unsigned type, const std::string& urlString,
                                                          platform::CGRect rect, platform::ui::View* view) {
    // Kept for the picked picture's post; a later request overwrites it.
    _pendingUrlString = urlString;
    const auto source = platform::ui::ImagePickerSourceType(type);
    if (!screen::isTablet()) {
        _imagePicker.open(source, this);
        return;
    }
    // Closes any open popover first, so only one exists.
    closeImagePicker();
    _imagePickerPopover =
        platform::makeRef<platform::ui::PopoverController>(makeEditingImagePicker(source, this).get());
    _imagePickerPopover->setDelegate(this);
    // The popover stands over the row's left part, its arrow pointing left.
    rect.size.width -= 270;
    _imagePickerPopover->presentPopoverFromRect(rect, view ? view : this->view(),
                                                platform::ui::PopoverArrowDirectionLeft, true);
}

void CCPullTabViewController::imagePickerControllerDidFinishPickingMedia(
    platform::ui::ImagePickerController&, const platform::ui::PickedMedia& media) {
    // Built before the picker closes. The answer is pushed stack-less, replacing the latest
    // history item.
    const Ref<CCUIDescription> post = postPickedPicture(media, _pendingUrlString);
    // The picker closes even when nothing could be sent.
    pickerClosed();
    if (post) pushView(post.get(), std::nullopt, navAnimation::kNoStackPush, true);
}

void CCPullTabViewController::pickerClosed() {
    // On the phone the row's selection is cleared once the underlay has closed.
    if (screen::isTablet())
        closeImagePicker();
    else
        _imagePicker.close(_lifeline.guard([this] { clearTopTableSelection(); }));
}

void CCPullTabViewController::closeImagePicker() {
    // The member is cleared first, so a dismissal callback or a second close finds nothing to
    // close.
    const Ref<platform::ui::PopoverController> popover = std::exchange(_imagePickerPopover, nullptr);
    if (!popover) return;
    // Closed once: a picker that would still report a cancel tells no one.
    if (auto* picker = dynamic_cast<platform::ui::ImagePickerController*>(popover->contentViewController()))
        picker->setDelegate(nullptr);
    popover->setDelegate(nullptr);
    popover->dismissPopoverAnimated(true);
}

void CCPullTabViewController::popoverControllerDidDismissPopover(platform::ui::PopoverController& popover) {
    // A dismissal by the user drops the reference. A popover already replaced leaves the member as
    // it is.
    if (&popover == _imagePickerPopover.get()) _imagePickerPopover = nullptr;
}

void CCPullTabViewController::initiateFacebookLogin() {
    // Each sign-in or sign-out call first makes this tab the session's delegate, so the answer's
    // page changes come here.
    takeFacebookPageChanges();
    CCNavControllerBase::initiateFacebookLogin();
}

void CCPullTabViewController::initiateFacebookLogout() {
    takeFacebookPageChanges();
    CCNavControllerBase::initiateFacebookLogout();
}

void CCPullTabViewController::initiateFacebookPublish(const Value::Dictionary& info) {
    takeFacebookPageChanges();
    CCNavControllerBase::initiateFacebookPublish(info);
}

void CCPullTabViewController::initiateTwitterLogin() {
    takeTwitterPageChanges();
    CCNavControllerBase::initiateTwitterLogin();
}

void CCPullTabViewController::initiateTwitterLogout(const std::string& rest) {
    takeTwitterPageChanges();
    CCNavControllerBase::initiateTwitterLogout(rest);
}

void CCPullTabViewController::takeFacebookPageChanges() {
    // Without a private session nothing is set, and the base call still runs.
    if (CCPrivateSession* session = screen::session()) session->setFacebookDelegate(this);
}

void CCPullTabViewController::takeTwitterPageChanges() {
    if (CCPrivateSession* session = screen::session()) session->setTwitterDelegate(this);
}

}  // namespace quillet
