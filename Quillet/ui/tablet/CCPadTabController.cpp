/*
 * Drives the tablet navigation UI: a host view added to the top window holds a skinned bar at the
 * left edge and a tap catcher behind it, and each page opens as a table controller inside a
 * popover anchored to a bar item. Pages flow from pushView, which resolves an anchor through
 * anchorForTab, to pushViewFromRect, which records URL history, builds the controller and either
 * swaps the top popover's content or presents a new popover. Bar presses, cancel and load failures
 * route back through popViewWithAnimation or deactivation. Deferred work runs on the main run loop
 * through _lifeline.guard, and _backgroundThreadRunning makes bar presses be ignored while a tab
 * page is pending.
 */
#include "Quillet/ui/tablet/CCPadTabController.h"

#include <algorithm>

#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

namespace quillet {

using platform::CGPoint;
using platform::CGRect;
using platform::Ref;
using platform::Value;
using platform::ui::PopoverController;
using platform::ui::View;

namespace {

// Skin names looked up in the theme: the full bar for an activated UI, the basic bar otherwise,
// and the two progress skins handed to each page controller.
constexpr const char* kFullLeftSkin = "padnav_left";
constexpr const char* kBasicLeftSkin = "padnav_basic_left";
constexpr const char* kProgressSkin = "progress_indicator_big";
constexpr const char* kProgressSkinNoBack = "progress_indicator_big_noback";
/// The anchor is narrowed so that the arrow stands inside the bar item, further when a popover
/// already shows beside the bar.
constexpr float kFirstAnchorNarrowing = 5;
constexpr float kLaterAnchorNarrowing = 270;

/// A bar the theme cannot draw (no skin, or one without a close button) is the close button alone:
/// its item takes the touches as a skin's would, a plain button of the toolkit's shows it.
constexpr float kPlainCloseWidth = 92, kPlainCloseHeight = 60;

// Both items share one 92 by 60 frame at the origin, so the close item covers the whole bar; tab
// ids are then never found, and anchorForTab falls back to a null rect.
Value closeOnlyBarSkin() {
    const auto frame = [](const char* id, const char* type) {
        return Value(Value::Dictionary{{"id", id},
                                       {"type", type},
                                       {"x", 0},
                                       {"y", 0},
                                       {"w", kPlainCloseWidth},
                                       {"h", kPlainCloseHeight}});
    };
    return Value::Dictionary{{"items", Value::Array{frame("background", "image"),
                                                    frame(CCPadTabController::kCloseButton, "button")}}};
}

void addPlainCloseButton(View& bar) {
    auto button = platform::makeRef<platform::ui::Button>(
        platform::CGRectMake(0, 0, kPlainCloseWidth, kPlainCloseHeight));
    button->setBackgroundColor({0.16f, 0.2f, 0.31f, 1});
    button->setTitle("Close", platform::ui::ControlStateNormal);
    button->setTitleColor(platform::Color::white(), platform::ui::ControlStateNormal);
    // Touches pass through the button to the skinned bar beneath it, whose close item handles the
    // press.
    button->setUserInteractionEnabled(false);
    bar.addSubview(button);
}

}  // namespace

CCPadTabController::CCPadTabController(std::optional<std::string> defaultTabId,
                                       std::optional<std::string> urlString, bool loginRequired)
    : CCNavControllerBase(std::move(defaultTabId), std::move(urlString), loginRequired) {
    // In intercept mode the tap catcher covers the host view, and its taps reach
    // tapCatcherTouched.
    _bigButton->addTarget([this](platform::ui::Button&, platform::ui::Event*) { tapCatcherTouched(); },
                          platform::ui::ControlEventTouchUpInside);
}

// Notification and alert callbacks are cut first, then the view leaves the window and each
// remaining page gets willDealloc.
CCPadTabController::~CCPadTabController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (_pushNoticeAlert) _pushNoticeAlert->setDelegate(nullptr);
    removeFromWindow();
    for (const auto& page : _pages) page->willDealloc();
}

void CCPadTabController::removeFromWindow() {
    if (isViewLoaded()) view()->removeFromSuperview();
    clearAllPopoversAndTellClient(true);
}

void CCPadTabController::loadView() {
    // Drops earlier observer registrations before the base class sets the view up again.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    CCNavControllerBase::loadView();
    // The host view starts empty at the origin with the screen's orientation transform;
    // updateMainViewShouldIntercept later sizes it to the bar or to the full screen.
    auto hostView = platform::makeRef<View>(platform::CGRectZero);
    hostView->setCenter(platform::CGPointZero);
    hostView->setTransform(screen::orientationTransform());
    setView(hostView.get());
    hostView->setBounds(platform::CGRectZero);
    // With no top window, the host view stays unattached.
    if (platform::ui::Window* window = screen::topApplicationWindow()) window->addSubview(hostView);
    _bigButton->setFrame(platform::CGRectZero);
    hostView->addSubview(_bigButton);
    // openOnFirstBar gets one callback that installs the full or basic bar and one that computes
    // the default tab URL; when it returns a URL and a default tab is set, that page waits in
    // _pendingUIDescription for viewDidLoad.
    const std::optional<std::string> firstUrl =
        openOnFirstBar([this](bool full) { useNavBar(full ? kFullLeftSkin : kBasicLeftSkin); },
                       [this] { return defaultTabUrlString(); });
    if (firstUrl && _defaultTabId) _pendingUIDescription = pageForUrl(*firstUrl);
    // While this stays true, a load failure deactivates the interface instead of popping;
    // pushViewFromRect clears it.
    _isFirstPageOfSession = true;
}

void CCPadTabController::viewDidLoad() {
    CCNavControllerBase::viewDidLoad();
    if (!_defaultTabId || !_pendingUIDescription) return;
    // The push waits for the next main run-loop pass; std::exchange empties the pending page, so
    // it is pushed at most once and not at all if it was cleared meanwhile.
    platform::RunLoop::main().perform(_lifeline.guard([this] {
        if (const Ref<CCUIDescription> page = std::exchange(_pendingUIDescription, nullptr))
            pushView(page.get(), _defaultTabId, navAnimation::kNoStackPush, false);
    }));
}

bool CCPadTabController::shouldAutorotateToInterfaceOrientation(int orientation) {
    return CCTheming::sharedInstance()->shouldAutorotateToInterfaceOrientationStockAnswer(orientation);
}

// The bar.

void CCPadTabController::useNavBar(const std::string& leftSkin) {
    // The bar gets the current page's flattened element only when that page's data is available;
    // otherwise it gets an empty Value.
    Value element;
    if (_currentUIDescription && _currentUIDescription->dataAvailable())
        if (const Value* flat = _currentUIDescription->flatUIElement()) element = *flat;
    // The old bar moves to _outgoingBarView so it can slide out while the new one slides in.
    _outgoingBarView = std::exchange(_leftBarView, nullptr);
    const Value* skin = CCTheming::sharedInstance()->getSkinDescription(leftSkin);
    // A theme skin is used only if it has a close-button item; otherwise closeOnlyBarSkin is used
    // and a plain button draws the close.
    const bool closable = skin && CCTheming::itemForId(kCloseButton, skin);
    _leftBarSkin = closable ? *skin : closeOnlyBarSkin();
    _leftBarView =
        platform::makeRef<CCSkinnedView>(element, _leftBarSkin, platform::CGRectNull, nullptr, true);
    if (!closable) addPlainCloseButton(*_leftBarView);
    _leftBarView->setBadgesEnabled(true);
    _leftBarView->setDelegate(this);
    // Highlights the default tab's item.
    _leftBarView->setDepressedButton(_defaultTabId);
    _backButtonDisabled = false;
    view()->addSubview(_leftBarView);
    // Shrinks the host view to the new bar's size and places it for the current orientation.
    updateMainViewShouldIntercept(false, false);
    // Positions 0 and 2 hide the bar, matching setPadTabPosition.
    _leftBarView->setHidden(_currentPadTabPosition == 0 || _currentPadTabPosition == 2);

    // Translating left by the fitted width puts a bar just off the host's left edge; for example,
    // a 92-wide bar starts at offset -92 and animates to 0.
    const auto outOfView = [](View* bar) {
        return platform::CGAffineTransformMakeTranslation(-bar->sizeThatFits(platform::CGSizeZero).width, 0);
    };
    _leftBarView->setTransform(outOfView(_leftBarView.get()));
    // Local Refs let the animation blocks reach these bars even after later calls replace the
    // members.
    const Ref<CCSkinnedView> incoming = _leftBarView, outgoing = _outgoingBarView;
    runAnimation(
        {.name = "barview"},
        [&] {
            incoming->setTransform(platform::CGAffineTransformIdentity);
            if (outgoing) outgoing->setTransform(outOfView(outgoing.get()));
        },
        _lifeline.guard([this, outgoing](const std::string&) {
            // Removes the outgoing bar only if no later useNavBar call has replaced
            // _outgoingBarView meanwhile, so an older completion leaves a newer outgoing bar
            // alone.
            if (!outgoing || outgoing != _outgoingBarView) return;
            _outgoingBarView->removeFromSuperview();
            _outgoingBarView = nullptr;
        }));
}

// Position 1 shows the bar, 0 and 2 hide it, and other values are only recorded; with no bar, the
// stored position is applied when useNavBar builds one.
void CCPadTabController::setPadTabPosition(int position) {
    if (position == _currentPadTabPosition) return;
    _currentPadTabPosition = position;
    if (!_leftBarView) return;
    if (position == 0 || position == 2) _leftBarView->setHidden(true);
    if (position == 1) _leftBarView->setHidden(false);
}

// With intercept, the host covers the whole 768 by 1024 screen so the catcher can take touches
// outside popovers; without it, the host shrinks to the bar. opaque dims the catcher with 30%
// black.
void CCPadTabController::updateMainViewShouldIntercept(bool intercept, bool opaque) {
    View* host = view();
    const platform::CGSize bar =
        _leftBarView ? _leftBarView->sizeThatFits(platform::CGSizeZero) : platform::CGSizeZero;
    if (intercept) {
        host->setFrame(platform::CGRectMake(0, 0, 768, 1024));
        if (_leftBarView) _leftBarView->setFrame({platform::CGPointZero, bar});
        _bigButton->setFrame(host->bounds());
    } else {
        // With a 92 by 600 bar, case 4 gives the origin (0, 932), case 3 gives (168, 0), case 2
        // gives (676, 424), and any other case gives (0, 0).
        host->setBounds({host->bounds().origin, bar});
        CGRect frame = host->frame();
        // The bar rests where it stands over a popover, whatever its size: against the screen's
        // left edge, from its top.
        switch (screen::currentDeviceOrientation()) {
            case 4:
                frame.origin = {0, 1024 - bar.width};
                break;
            case 3:
                frame.origin = {768 - bar.height, 0};
                break;
            case 2:
                frame.origin = {768 - bar.width, 1024 - bar.height};
                break;
            default:
                frame.origin = platform::CGPointZero;
                break;
        }
        host->setFrame(frame);
        _bigButton->setFrame(host->bounds());
        if (_leftBarView) _leftBarView->setFrame(host->bounds());
    }
    _bigButton->setBackgroundColor(opaque ? platform::Color{0, 0, 0, 0.3f} : platform::Color::clear());
    // The catcher goes behind everything and the bar in front, so bar presses reach the bar rather
    // than the catcher.
    host->sendSubviewToBack(_bigButton.get());
    if (_leftBarView) host->bringSubviewToFront(_leftBarView.get());
}

void CCPadTabController::setBackButtonDisabled(bool disabled, bool lazy) {
    // lazy skips the call when the state is unchanged; re-enabling passes an empty id rather than
    // nullopt.
    if (!_leftBarView || (lazy && disabled == _backButtonDisabled)) return;
    _backButtonDisabled = disabled;
    _leftBarView->setDisabledItem(disabled ? std::optional<std::string>(kBackButton)
                                           : std::optional<std::string>(""));
    _leftBarView->setNeedsDisplay();
}

std::vector<CCSkinnedView*> CCPadTabController::barViews() const {
    if (!_leftBarView) return {};
    return {_leftBarView.get()};
}

// Only the left bar has a skin, so any lookup with isLeft false yields null.
const Value* CCPadTabController::skinItemForId(const std::string& itemId, bool isLeft) const {
    return isLeft ? CCSkinnedView::skinItemForId(itemId, _leftBarSkin) : nullptr;
}

bool CCPadTabController::barHasItem(const std::string& itemId) const {
    return CCTheming::itemForId(itemId, &_leftBarSkin) != nullptr;
}

std::optional<std::string> CCPadTabController::tabUrlForTabId(const std::string& tabId) const {
    // The item is read from the skin only while the bar is shown (position 1); otherwise, or when
    // the item lacks a string href, there is no URL. For example, href "a/b" gives
    // serviceBaseUrl() + "a/b".
    const Value* item = skinItemForId(tabId, _currentPadTabPosition == 1);
    const Value* href = item && item->isDictionary() ? item->asDictionary().find("href") : nullptr;
    if (!href || !href->isString()) return std::nullopt;
    return serviceBaseUrl() + href->asString();
}

std::string CCPadTabController::tabUrlStringForTabId(const std::string& tabId) {
    // An empty string means no URL.
    return tabUrlForTabId(tabId).value_or("");
}

std::optional<std::string> CCPadTabController::defaultTabUrlString() const {
    return _defaultTabId ? tabUrlForTabId(*_defaultTabId) : std::nullopt;
}

bool CCPadTabController::animatePadBarOutOfView(std::function<void()> done) {
    // With no bar this returns false, and done is neither stored nor called; otherwise done waits
    // for the slide's completion, and a second call before then replaces the earlier done.
    if (!_leftBarView) return false;
    _animateOutDone = std::move(done);
    const Ref<CCSkinnedView> bar = _leftBarView;
    runAnimation(
        {.name = "animatePadBarOutOfView"},
        [&] {
            bar->setTransform(platform::CGAffineTransformMakeTranslation(
                -bar->sizeThatFits(platform::CGSizeZero).width, 0));
        },
        _lifeline.guard([this](const std::string&) { barSlideEnded(); }));
    return true;
}

void CCPadTabController::barSlideEnded() {
    // The exchange makes done run at most once, posted to the main run loop instead of running
    // inside the completion.
    if (auto done = std::exchange(_animateOutDone, nullptr))
        platform::RunLoop::main().perform(std::move(done));
}

// Modes.

void CCPadTabController::activateGlobalNavUiAsGuest(bool, const std::string& tabId,
                                                    const std::optional<std::string>& urlString) {
    // An empty tabId means no tab, and in that case clearAllPopoversAndTellClient gets true.
    const std::optional<std::string> tab = tabId.empty() ? std::nullopt : std::optional(tabId);
    clearAllPopoversAndTellClient(!tab);
    useNavBar(kFullLeftSkin);
    // The default tab is normalised: one missing from the new bar, or the splash tab, becomes the
    // profile tab, and the given tab fills in only when there is no default.
    if (_defaultTabId && !barHasItem(*_defaultTabId)) _defaultTabId = kProfileTab;
    if (_defaultTabId == kSplashTab) _defaultTabId = kProfileTab;
    if (tab && !_defaultTabId) _defaultTabId = tab;
    // An explicit URL wins over the default tab's URL; with neither, pageForUrl gets an empty
    // string.
    const std::optional<std::string> url = urlString ? urlString : defaultTabUrlString();
    const Ref<CCUIDescription> page = pageForUrl(url.value_or(""));
    // If the given tab was the splash tab, the default is dropped here and no page is pushed.
    if (_defaultTabId == kSplashTab) _defaultTabId.reset();
    if (_selectedTabId == kSplashTab) _selectedTabId.reset();
    if (_defaultTabId) pushView(page.get(), _defaultTabId, navAnimation::kNoStackPush, false);
    _uiHasBeenActivated = true;
    // The back button is disabled eagerly once the UI counts as activated.
    setBackButtonDisabled(true, false);
    loadUiDescription();
}

void CCPadTabController::activateBasicNavUiWithTab(bool withTab) {
    // Fetching stops while the basic bar replaces the current one; with withTab, the logout page
    // opens on the splash tab, and then fetching restarts and the back button is re-enabled.
    clearAllPopoversAndTellClient(withTab);
    stopFetchingForSignOut();
    useNavBar(kBasicLeftSkin);
    if (withTab) {
        const Ref<CCUIDescription> page = pageForUrl(serviceBaseUrl() + "logout");
        pushView(page.get(), std::string(kSplashTab), navAnimation::kNoStackPush, false);
    }
    _uiHasBeenActivated = false;
    restartFetchingAfterSignOut();
    setBackButtonDisabled(false, false);
}

// Pages.

CGRect CCPadTabController::anchorForTab(std::optional<std::string>& tabId, bool noStackPush) const {
    // Resolves tabId in place to the item the popover points at. Without a bar, there is no tab
    // and no rect.
    if (!_leftBarView) {
        tabId.reset();
        return platform::CGRectNull;
    }
    const auto itemRect = [this](const std::string& id) {
        return _leftBarView->popoverRectForSkinItem(id, 0);
    };
    // Tries the given tab, then the profile tab, then the splash tab; tabId becomes whichever
    // matched.
    if (tabId) {
        if (barHasItem(*tabId)) return itemRect(*tabId);
        for (const char* fallback : {kProfileTab, kSplashTab}) {
            if (!barHasItem(fallback)) continue;
            tabId = fallback;
            return itemRect(fallback);
        }
    }
    if (barHasItem(kSplashTab)) {
        tabId = kSplashTab;
        return itemRect(kSplashTab);
    }
    tabId.reset();
    // With no matching tab, tabId is cleared; the selected tab's item is used unless noStackPush,
    // otherwise the rect is null.
    if (!noStackPush && _selectedTabId && barHasItem(*_selectedTabId)) return itemRect(*_selectedTabId);
    return platform::CGRectNull;
}

void CCPadTabController::pushView(CCUIDescription* page, const std::optional<std::string>& tabId,
                                  int animation, bool noStackPush) {
    std::optional<std::string> tab = tabId;
    const CGRect anchor = anchorForTab(tab, noStackPush);
    pushViewFromRect(page, tab, animation, anchor, _leftBarView.get(), noStackPush);
}

Ref<CCGenericTableViewController> CCPadTabController::makePage(CCUIDescription* page, CCFormModel formModel) {
    // Prunes pages held nowhere else before adding; the last flag is true once URL history holds
    // at least two items.
    forgetPagesNoLongerShown();
    auto controller = platform::makeRef<CCGenericTableViewController>(
        page, std::move(formModel), this, std::string(kProgressSkin), std::string(kProgressSkinNoBack),
        urlHistoryCount() >= 2);
    _pages.push_back(controller);
    return controller;
}

void CCPadTabController::forgetPagesNoLongerShown() {
    std::erase_if(_pages, [](const Ref<CCGenericTableViewController>& page) {
        // A retain count of 1 means only _pages holds the controller, so it gets willDealloc and
        // is dropped.
        if (page->retainCount() > 1) return false;
        page->willDealloc();
        return true;
    });
}

void CCPadTabController::pushViewFromRect(CCUIDescription* page, const std::optional<std::string>& tabId,
                                          int animation, CGRect rect, View* view, bool noStackPush) {
    // A null page does nothing; keep holds the page for the rest of the call.
    if (!page) return;
    const Ref<CCUIDescription> keep(page);
    _isFirstPageOfSession = false;
    // Expands the host to full screen with a dimmed catcher while popovers show.
    updateMainViewShouldIntercept(true, true);
    // Whether to present a new popover or reuse the top one is decided before anything is added.
    const bool wasEmpty = _popoverInfoStack.empty();
    if (tabId && _leftBarView) _leftBarView->setDepressedButton(tabId);

    const std::string urlString = page->_url ? page->_url->absoluteString() : "";
    CCFormModel formModel = urlString.empty() ? nullptr : formModelForUrlString(urlString);
    // A noStackPush replaces the last history entry; except for noStackPush and swipe-right, the
    // current scroll offset is saved into the previous entry before the new URL is added.
    if (noStackPush && urlHistoryCount() > 0) removeLastUrlHistoryItem();
    if (animation != navAnimation::kNoStackPush && animation != navAnimation::kSwipeRight)
        updatePreviousUrlHistoryItemWithOffset(getCurrentRowOffset());
    if (page->_url) addUrlHistoryItemWithUrl(*page->_url);

    // For example, a 100-wide item rect narrows to 95 for a first popover.
    if (!CGRectIsNull(rect)) rect.size.width -= wasEmpty ? kFirstAnchorNarrowing : kLaterAnchorNarrowing;
    const Ref<CCGenericTableViewController> controller = makePage(page, std::move(formModel));
    // Popovers are kPopoverWidth wide and as tall as the page's content.
    const platform::CGSize size{kPopoverWidth, controller->totalHeight()};

    // With a popover already shown, its old page gets willDealloc and the new page replaces it in
    // place, with an animated resize.
    if (!wasEmpty) {
        PopoverController* top = _popoverInfoStack.top();
        if (auto* old = dynamic_cast<CCGenericTableViewController*>(top->contentViewController()))
            old->willDealloc();
        top->setContentViewController(controller.get(), true);
        top->setPopoverContentSize(size, true);
    } else {
        auto popover = platform::makeRef<PopoverController>(controller.get());
        _lastPopoverAdded = popover.get();
        popover->setPopoverContentSize(size, false);
        popover->setDelegate(this);
        popover->setPassthroughViews(_popoverInfoStack.passthroughViews());
        // The height is read again from whichever page shows once the current run-loop pass is
        // done.
        platform::RunLoop::main().perform(_lifeline.guard([popover] {
            if (auto* shown = dynamic_cast<CCGenericTableViewController*>(popover->contentViewController()))
                popover->setPopoverContentSize({kPopoverWidth, shown->totalHeight()}, false);
        }));
        rearrangePopovers(false, true);
        // A page with no item to point at stands beside the bar's top, clear of its buttons.
        const float barWidth = _leftBarView ? _leftBarView->sizeThatFits(platform::CGSizeZero).width : 0;
        // Without an item rect, the anchor is a 1 by 1 rect at x = barWidth - 1 (not below 0), y =
        // 0; for example, a 92-wide bar gives (91, 0, 1, 1).
        const CGRect anchor =
            CGRectIsNull(rect) ? platform::CGRectMake(std::max(barWidth - 1, 0.0f), 0, 1, 1) : rect;
        View* anchorView = view ? view : this->view();
        popover->presentPopoverFromRect(anchor, anchorView, platform::ui::PopoverArrowDirectionLeft, true);
        // The stack records the popover with its anchor normalised against the anchor view.
        _popoverInfoStack.add(popover.get(), _popoverInfoStack.normalisedRect(anchor, anchorView));
        _popoverInfoStack.dim();
    }
    // The back button is disabled only for the first popover of an activated UI; lazy skips
    // redundant updates.
    if (_uiHasBeenActivated && _popoverInfoStack.count() == 1)
        setBackButtonDisabled(true, true);
    else
        setBackButtonDisabled(false, false);
    // The client hears this at most once until a deactivation is reported.
    tellClientiPadPopoversActivated();
}

void CCPadTabController::popViewWithAnimation(int animation) {
    // The last history entry is dropped even when no popover shows.
    removeLastUrlHistoryItem();
    PopoverController* top = _popoverInfoStack.top();
    if (!top) return;
    // Swipes slide the popover's frame one host width right or left over 0.5 s and clear it;
    // noStackPush reloads the previous history URL into the same popover; other animations only
    // drop history.
    if (animation == navAnimation::kSwipeRight || animation == navAnimation::kSwipeLeft) {
        const float width = view()->bounds().size.width;
        View* frame = top->frameView();
        runAnimation(
            {.name = "popoverPopView", .duration = 0.5},
            [&] {
                if (frame)
                    frame->setTransform(platform::CGAffineTransformTranslate(
                        frame->transform(), animation == navAnimation::kSwipeRight ? width : -width, 0));
            },
            nullptr);
        clearLastPopover();
    } else if (animation == navAnimation::kNoStackPush) {
        CCViewUrlHistory* last = lastUrlHistoryItem();
        if (last) {
            // The entry is copied because pushView edits history, which could leave last pointing
            // at a removed item.
            const CCViewUrlHistory previous = *last;
            // keep holds the top popover so its new page's scroll offset can be restored after the
            // push.
            const Ref<PopoverController> keep(top);
            pushView(pageForUrl(previous.url().absoluteString()).get(), std::nullopt,
                     navAnimation::kNoStackPush, true);
            if (auto* page = dynamic_cast<CCGenericTableViewController*>(keep->contentViewController()))
                page->tableView()->setContentOffset(previous.rowOffset());
        } else {
            clearLastPopover();
        }
    }
    _lastPopoverAdded = nullptr;
}

bool CCPadTabController::cancelOperation() {
    // With nothing shown or a tab page pending, the interface is deactivated later; otherwise the
    // top page swipes right. The result always reports the operation as handled.
    if (_popoverInfoStack.empty() || _backgroundThreadRunning)
        deactivateInterfaceLater();
    else
        popViewWithAnimation(navAnimation::kSwipeRight);
    return true;
}

CCGenericTableViewController* CCPadTabController::currentDisplayedGenericTableViewController() const {
    PopoverController* top = _popoverInfoStack.top();
    return top ? dynamic_cast<CCGenericTableViewController*>(top->contentViewController()) : nullptr;
}

CCUIDescription* CCPadTabController::currentDisplayedUiDescription() {
    CCGenericTableViewController* page = currentDisplayedGenericTableViewController();
    return page ? page->currentUIDescription() : nullptr;
}

void CCPadTabController::clearTopTableSelection() {
    if (CCGenericTableViewController* page = currentDisplayedGenericTableViewController())
        page->clearSelection();
}

CGPoint CCPadTabController::getCurrentRowOffset() const {
    CCGenericTableViewController* page = currentDisplayedGenericTableViewController();
    return page && page->isViewLoaded() ? page->tableView()->contentOffset() : platform::CGPointZero;
}

void CCPadTabController::genericTableViewControllerFailedToLoadPage(CCGenericTableViewController*) {
    // A failure on the session's first page closes the interface; later failures go back to the
    // previous URL.
    if (_isFirstPageOfSession) {
        deactivateInterfaceLater();
        return;
    }
    popViewWithAnimation(navAnimation::kNoStackPush);
}

void CCPadTabController::genericTableViewControllerLoadedPage(CCGenericTableViewController* page) {
    // Searches from the top of the stack for the popover showing page; only the top one is resized
    // to the page's height, keeping its width.
    for (int i = _popoverInfoStack.count() - 1; i >= 0; --i) {
        PopoverController* popover = _popoverInfoStack.record(i).popover.get();
        if (popover->contentViewController() != page) continue;
        if (i == _popoverInfoStack.count() - 1)
            popover->setPopoverContentSize({popover->popoverContentSize().width, page->totalHeight()}, true);
        return;
    }
}

// The bar's buttons.

void CCPadTabController::skinnedViewButtonPressed(CCSkinnedView& bar, const std::string& itemId,
                                                  const std::string& itemType,
                                                  const std::optional<std::string>& themeUrl) {
    // The press is recorded even when a pending tab page makes it be ignored.
    _tabViewGotButton = true;
    if (_backgroundThreadRunning) return;
    if (itemType == "tab") {
        // Pressing the selected tab again does nothing unless two or more popovers are stacked; in
        // that case the stack is cleared and the tab's page opens afresh.
        if (_selectedTabId == itemId && _popoverInfoStack.count() < 2) return;
        bar.setNeedsDisplay();
        bar.setDepressedButton(itemId);
        _selectedTabId = itemId;
        clearAllPopoversAndTellClient(false);
        emptyFormModelHeap();
        // openTabPageLater appends themeUrl to serviceBaseUrl; with none, the base URL alone is
        // opened.
        openTabPageLater(themeUrl.value_or(""));
        logTabActivated(itemId);
    } else if (itemId == kBackButton) {
        // Back on the only page of an inactive UI closes the interface; otherwise it steps back
        // one page.
        if (_popoverInfoStack.count() <= 1 && !_uiHasBeenActivated)
            deactivateInterfaceLater();
        else
            popViewWithAnimation(navAnimation::kNoStackPush);
    } else if (itemId == kCloseButton) {
        deactivateInterfaceLater();
    } else {
        // Any other item shrinks the host back to the bar.
        updateMainViewShouldIntercept(false, false);
    }
}

void CCPadTabController::openTabPageLater(const std::string& href) {
    // Busy from the press on: a second press before the page opens is ignored.
    _backgroundThreadRunning = true;
    platform::RunLoop::main().perform(_lifeline.guard([this, href] {
        pushView(pageForUrl(serviceBaseUrl() + href).get(), std::nullopt, navAnimation::kNoStackPush, false);
        // The flag clears only after the deferred push has run.
        _backgroundThreadRunning = false;
    }));
}

void CCPadTabController::tellClientiPadPopoversActivated() {
    // _popoversActivatedBuffer keeps the client from hearing the same state twice in a row.
    if (_popoversActivatedBuffer) return;
    _popoversActivatedBuffer = true;
    if (CCPrivateSession* session = CCPrivateSession::sharedInstance())
        session->tellClientiPadPopoversActivated(true);
}

void CCPadTabController::tellClientiPadPopoversDeactivated() {
    // Reports deactivation only after an activation has been reported.
    if (!_popoversActivatedBuffer) return;
    _popoversActivatedBuffer = false;
    if (CCPrivateSession* session = CCPrivateSession::sharedInstance())
        session->tellClientiPadPopoversActivated(false);
}

}  // namespace quillet
