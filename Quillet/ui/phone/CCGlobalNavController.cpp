/*
 * Runs the phone host. It builds a rotated 320x480 host view, shows one square page beside
 * whichever of two skinned bars fits the orientation, and moves pages using start and end frames
 * chosen per push kind. pushView records the URL in history and builds an incoming table
 * controller. kNone makes that controller primary at once; other kinds animate it, and
 * incomingAnimationEnded promotes it only if no later push replaced it. popViewWithAnimation
 * rebuilds the previous page from history and restores its saved scroll offset. Tab presses open
 * pages on a later run-loop turn while _backgroundThreadRunning blocks further presses, and the
 * two activate methods switch between the global and basic bars.
 */
#include "Quillet/ui/phone/CCGlobalNavController.h"

#include "Quillet/ui/pages/CCNavSession.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/foundation/RunLoop.h"

namespace quillet {

using platform::CGPoint;
using platform::CGRect;
using platform::CGRectMake;
using platform::Ref;
using platform::Value;
using platform::ui::View;

namespace {

// Skin names looked up through CCTheming in useNavBar: the global pair once the UI is activated,
// the basic pair otherwise.
constexpr const char* kGlobalPortraitSkin = "globalnav_portrait";
constexpr const char* kGlobalLandscapeSkin = "globalnav_landscape";
constexpr const char* kBasicPortraitSkin = "basicnav_portrait";
constexpr const char* kBasicLandscapeSkin = "basicnav_landscape";
/// The side of the square page, and the bar's depth beside it.
constexpr float kPageSide = 320;
// 320 + 160 = 480, so a page plus its bar fill the screen's long side in either orientation.
constexpr float kBarDepth = 160;

}  // namespace

CCGlobalNavController::CCGlobalNavController(std::optional<std::string> defaultTabId,
                                             std::optional<std::string> urlString, bool loginRequired)
    : CCNavControllerBase(std::move(defaultTabId), std::move(urlString), loginRequired) {}

CCGlobalNavController::~CCGlobalNavController() {
    // Stops the keyboard observers first, so no notification reaches a host being destroyed. It
    // then detaches the dialog's delegate and tells both page controllers before their Refs drop.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (_modalViewController) _modalViewController->setDelegate(nullptr);
    for (const auto& page : {_primaryViewController, _incomingViewController})
        if (page) page->willDealloc();
    if (isViewLoaded()) view()->removeFromSuperview();
    _imagePicker.clear();
}

bool CCGlobalNavController::isLandscape() { return screen::isLandscape(screen::currentDeviceOrientation()); }

// Geometry.

CGRect CCGlobalNavController::pageFrame(bool landscape, bool keyboardIsOut) {
    // With the keyboard out the page is 159 tall in landscape and 265 in portrait; otherwise it is
    // the full square. For example, landscape with the keyboard out gives (160, 0, 320, 159).
    const float height = !keyboardIsOut ? kPageSide : landscape ? 159 : 265;
    return CGRectMake(landscape ? kBarDepth : 0, 0, kPageSide, height);
}

CGRect CCGlobalNavController::rectForBeforeAnimation(int kind, bool landscape) {
    const float left = landscape ? kBarDepth : 0;
    // kNone and kReveal start on the page frame, because a revealed page lies beneath the shown
    // one. kUpFromBar starts one page lower (y = 320). kFromLeft starts at x = -320 in portrait or
    // -160 in landscape. kFromRight and any unknown kind start one page to the right.
    switch (kind) {
        case kNone:
        case kReveal:
            return CGRectMake(left, 0, kPageSide, kPageSide);
        case kUpFromBar:
            return CGRectMake(left, kPageSide, kPageSide, kPageSide);
        case kFromLeft:
            return CGRectMake(landscape ? -kBarDepth : -kPageSide, 0, kPageSide, kPageSide);
        default:
            return CGRectMake(left + kPageSide, 0, kPageSide, kPageSide);
    }
}

CGRect CCGlobalNavController::rectForAfterAnimation(int kind, bool landscape) {
    // For a reveal it is the shown page that moves, ending one page to the right: x = 320 in
    // portrait, 480 in landscape.
    if (kind == kReveal) return CGRectMake((landscape ? kBarDepth : 0) + kPageSide, 0, kPageSide, kPageSide);
    return pageFrame(landscape, false);
}

// The view.

void CCGlobalNavController::loadView() {
    // Drops observers left from an earlier load, so the keyboard handlers are not registered
    // twice.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    CCNavControllerBase::loadView();
    auto hostView = platform::makeRef<View>(platform::CGRectZero);
    hostView->setTransform(screen::orientationTransform());
    const platform::CGSize size = isLandscape() ? platform::CGSize{480, 320} : platform::CGSize{320, 480};
    hostView->setBounds({platform::CGPointZero, size});
    hostView->setCenter({size.width / 2, size.height / 2});
    // Bounds are sized for the orientation and centred first; then the frame is moved back to the
    // origin, keeping the size the transform gave it.
    hostView->setFrame({platform::CGPointZero, hostView->frame().size});
    hostView->setAutoresizingMask(platform::ui::AutoresizingFlexibleWidth |
                                  platform::ui::AutoresizingFlexibleHeight);
    setView(hostView.get());
    hostView->setBackgroundColor(CCTheming::sharedInstance()->getMasterConfigTableBackgroundColour());
    platform::NotificationCenter::defaultCenter().addObserver(
        this, std::string(kKeyboardWillAppearNotification), nullptr,
        [this](const platform::Notification& notification) { keyboardWillAppear(notification); });
    platform::NotificationCenter::defaultCenter().addObserver(
        this, std::string(kKeyboardWillDisappearNotification), nullptr,
        [this](const platform::Notification&) { keyboardWillDisappear(); });

    const std::optional<std::string> firstUrl = openOnFirstBar(
        [this](bool full) {
            if (full)
                useNavBar(kGlobalPortraitSkin, kGlobalLandscapeSkin);
            else
                useNavBar(kBasicPortraitSkin, kBasicLandscapeSkin);
        },
        [this] { return defaultTabUrlString(); });
    // The first page opens on the default tab with no animation; a missing URL becomes "".
    pushView(pageForUrl(firstUrl.value_or("")).get(), _defaultTabId, kNone, false);
    // Set after pushView, which clears it. A load failure on this page therefore closes the
    // interface rather than popping.
    _isFirstPageOfSession = true;
}

bool CCGlobalNavController::shouldAutorotateToInterfaceOrientation(int orientation) {
    return CCTheming::sharedInstance()->shouldAutorotateToInterfaceOrientationStockAnswer(orientation);
}

// The bars.

std::vector<CCSkinnedView*> CCGlobalNavController::barViews() const {
    // Lists only the bars that exist, portrait first; the list is empty before useNavBar has run.
    std::vector<CCSkinnedView*> bars;
    for (const auto& bar : {_portraitNavBarView, _landscapeNavBarView})
        if (bar) bars.push_back(bar.get());
    return bars;
}

void CCGlobalNavController::useNavBar(const std::string& portraitSkin, const std::string& landscapeSkin) {
    Value element;
    // The bars get the current page description's flat element when its data is available, and an
    // empty Value otherwise.
    if (_currentUIDescription && _currentUIDescription->dataAvailable())
        if (const Value* flat = _currentUIDescription->flatUIElement()) element = *flat;
    // The old bars leave the view before their Refs are replaced.
    for (CCSkinnedView* bar : barViews()) bar->removeFromSuperview();
    const auto skin = [](const std::string& name) {
        const Value* found = CCTheming::sharedInstance()->getSkinDescription(name);
        // A missing skin becomes an empty Value rather than a failure.
        return found ? *found : Value();
    };
    _portraitSkin = skin(portraitSkin);
    _landscapeSkin = skin(landscapeSkin);
    // The landscape bar is a 160x320 column at the left; the portrait bar is a 320x160 strip at y
    // = 320, below the page.
    _landscapeNavBarView = platform::makeRef<CCSkinnedView>(
        element, _landscapeSkin, CGRectMake(0, 0, kBarDepth, kPageSide), nullptr, true);
    _portraitNavBarView = platform::makeRef<CCSkinnedView>(
        element, _portraitSkin, CGRectMake(0, kPageSide, kPageSide, kBarDepth), nullptr, true);
    _backButtonDisabled = false;
    const bool landscape = isLandscape();
    for (CCSkinnedView* bar : barViews()) {
        bar->setBadgesEnabled(true);
        bar->setDelegate(this);
        bar->setDepressedButton(_defaultTabId);
        view()->addSubview(bar);
        // Exactly one bar shows: the landscape bar is visible only in landscape, and the portrait
        // bar only in portrait.
        bar->setHidden((bar == _landscapeNavBarView.get()) != landscape);
    }
}

void CCGlobalNavController::setBackButtonDisabled(bool disabled, bool lazy) {
    // A lazy call skips the redraw when nothing changed; a non-lazy call always redraws both bars.
    if (lazy && disabled == _backButtonDisabled) return;
    _backButtonDisabled = disabled;
    for (CCSkinnedView* bar : barViews()) {
        // Passing an empty id clears the disabled item.
        bar->setDisabledItem(std::string(disabled ? kBackButton : ""));
        bar->setNeedsDisplay();
    }
}

bool CCGlobalNavController::barHasItem(const std::string& itemId) const {
    // Only the portrait skin is checked, for both bars.
    return CCTheming::itemForId(itemId, &_portraitSkin) != nullptr;
}

std::string CCGlobalNavController::tabOnBar(const std::string& tabId) const {
    if (barHasItem(tabId)) return tabId;
    // A tab missing from the bar maps to the splash tab only when the bar has splash but no
    // profile tab. Otherwise it maps to the profile tab, even if that tab is also missing.
    if (!barHasItem(kProfileTab) && barHasItem(kSplashTab)) return kSplashTab;
    return kProfileTab;
}

std::optional<std::string> CCGlobalNavController::tabUrlForTabId(const std::string& tabId) const {
    // The portrait skin answers for both bars.
    const Value* item = CCSkinnedView::skinItemForId(tabId, _portraitSkin);
    const Value* href = item && item->isDictionary() ? item->asDictionary().find("href") : nullptr;
    if (!href || !href->isString()) return std::nullopt;
    // The item's href is relative and is appended to the service base URL.
    return serviceBaseUrl() + href->asString();
}

std::string CCGlobalNavController::tabUrlStringForTabId(const std::string& tabId) {
    return tabUrlForTabId(tabId).value_or("");
}

std::optional<std::string> CCGlobalNavController::defaultTabUrlString() const {
    return _defaultTabId ? tabUrlForTabId(*_defaultTabId) : std::nullopt;
}

void CCGlobalNavController::skinnedViewButtonPressed(CCSkinnedView& bar, const std::string& itemId,
                                                     const std::string& itemType,
                                                     const std::optional<std::string>& themeUrl) {
    // Every bar press is ignored while a tab page is still waiting to open.
    if (_backgroundThreadRunning) return;
    if (itemType == "tab") {
        // The selected tab's root page is already shown.
        if (_selectedTabId == itemId && urlHistoryCount() < 2) return;
        bar.setNeedsDisplay();
        for (CCSkinnedView* each : barViews()) each->setDepressedButton(itemId);
        _selectedTabId = itemId;
        // A tab switch starts fresh history and form state, so back from the new tab cannot return
        // to the old tab's pages.
        emptyUrlHistory();
        emptyFormModelHeap();
        openTabPageLater(themeUrl.value_or(""));
        logTabActivated(itemId);
    } else if (itemId == kBackButton) {
        // Back pops when at least two pages are in history, or whenever the UI is activated; in
        // that case pop does nothing with one entry. In basic mode with one page, back closes the
        // interface. Tablets use kNone.
        if (urlHistoryCount() >= 2 || _uiHasBeenActivated)
            popViewWithAnimation(screen::isTablet() ? kNone : kReveal);
        else
            deactivateInterfaceLater();
    } else if (itemId == kCloseButton) {
        deactivateInterfaceLater();
    }
}

void CCGlobalNavController::openTabPageLater(const std::string& href) {
    // Busy from the press on: a second press before the page opens is ignored.
    _backgroundThreadRunning = true;
    // The tab page comes in from the left in landscape and up out of the bar in portrait. It is
    // pushed with no tab id, so the bars keep the pressed tab.
    platform::RunLoop::main().perform(_lifeline.guard([this, href] {
        pushView(pageForUrl(serviceBaseUrl() + href).get(), std::nullopt,
                 isLandscape() ? kFromLeft : kUpFromBar, false);
        _backgroundThreadRunning = false;
    }));
}

// Pages.

void CCGlobalNavController::pushView(CCUIDescription* page, const std::optional<std::string>& tabId,
                                     int animation, bool noStackPush) {
    // A null page is ignored, and keep holds a reference to the page for the rest of the push.
    if (!page) return;
    const Ref<CCUIDescription> keep(page);
    // Out-of-range kinds become kFromRight, so 7 animates as 1.
    const int kind = animation >= kNone && animation <= kReveal ? animation : kFromRight;
    _isFirstPageOfSession = false;
    if (tabId) {
        const std::string tab = tabOnBar(*tabId);
        for (CCSkinnedView* bar : barViews()) bar->setDepressedButton(tab);
    }
    // noStackPush replaces the top history entry instead of adding another.
    if (noStackPush && urlHistoryCount() > 0) removeLastUrlHistoryItem();
    // A forward animated push saves the shown page's scroll offset on the entry being left, which
    // popViewWithAnimation later restores. kNone and kReveal skip this.
    if (kind != kNone && kind != kReveal) updatePreviousUrlHistoryItemWithOffset(getCurrentRowOffset());
    if (page->_url) addUrlHistoryItemWithUrl(*page->_url);
    // With the UI activated and this the only history entry, back is disabled (lazily); otherwise
    // back is enabled and both bars redraw.
    const bool onlyPage = _uiHasBeenActivated && urlHistoryCount() == 1;
    setBackButtonDisabled(onlyPage, onlyPage);

    const std::string urlString = page->_url ? page->_url->absoluteString() : "";
    // Pages without a URL get no form model.
    CCFormModel formModel = urlString.empty() ? nullptr : formModelForUrlString(urlString);
    // A page still animating in from an earlier push is removed here. Its end callback then finds
    // a different incoming page and does nothing.
    dropIncoming();
    _incomingViewController = platform::makeRef<CCGenericTableViewController>(
        page, std::move(formModel), this, std::nullopt, std::nullopt, false);
    View* incoming = _incomingViewController->view();
    const bool landscape = isLandscape();
    incoming->setBounds(CGRectMake(0, 0, kPageSide, kPageSide));
    incoming->setFrame(rectForBeforeAnimation(kind, landscape));
    _incomingViewController->setPrefetchImageUrls(true);
    // A reveal puts the new page beneath the shown one, which then slides away.
    if (kind == kReveal && _primaryViewController)
        view()->insertSubviewBelowSubview(incoming, _primaryViewController->view());
    else
        view()->addSubview(incoming);
    // The bars are kept above every page.
    for (CCSkinnedView* bar : barViews()) view()->bringSubviewToFront(bar);

    // kNone swaps pages at once with no animation.
    if (kind == kNone) {
        incoming->setFrame(pageFrame(landscape, false));
        setPrimaryViewControllerNil();
        _primaryViewController = std::exchange(_incomingViewController, nullptr);
        return;
    }
    View* moving = kind == kReveal && _primaryViewController ? _primaryViewController->view() : incoming;
    // The arriving controller is captured so the end callback can check that it is still the
    // incoming one.
    const Ref<CCGenericTableViewController> arriving = _incomingViewController;
    runAnimation(
        {.name = "incomingview"}, [&] { moving->setFrame(rectForAfterAnimation(kind, landscape)); },
        _lifeline.guard([this, arriving](const std::string&) { incomingAnimationEnded(arriving.get()); }));
}

void CCGlobalNavController::incomingAnimationEnded(CCGenericTableViewController* incoming) {
    // Only the page still on its way takes over: an older one was dropped by a later push.
    if (!incoming || incoming != _incomingViewController.get()) return;
    setPrimaryViewControllerNil();
    _primaryViewController = std::exchange(_incomingViewController, nullptr);
    _primaryViewController->tableView()->flashScrollIndicators();
}

void CCGlobalNavController::dropIncoming() {
    // The slot is cleared before the view comes off.
    const Ref<CCGenericTableViewController> incoming = std::exchange(_incomingViewController, nullptr);
    if (!incoming) return;
    screen::removeFromSuperview(incoming->view());
    incoming->willDealloc();
}

void CCGlobalNavController::setPrimaryViewControllerNil() {
    if (!_primaryViewController) return;
    screen::removeFromSuperview(_primaryViewController->view());
    _primaryViewController->willDealloc();
    // It may be running the call that replaced it: it goes when the current turn ends.
    releaseLater(_primaryViewController);
}

void CCGlobalNavController::popViewWithAnimation(int animation) {
    // Needs two entries: the shown page and the one to go back to.
    if (urlHistoryCount() < 2) return;
    removeLastUrlHistoryItem();
    if (_uiHasBeenActivated && urlHistoryCount() == 1) setBackButtonDisabled(true, true);
    // For history [A, B]: removing B leaves [A]. A is copied, then removed, and the push adds it
    // back as [A].
    const CCViewUrlHistory previous = *lastUrlHistoryItem();
    // The push makes the entry again.
    removeLastUrlHistoryItem();
    pushView(pageForUrl(previous.url().absoluteString()).get(), std::nullopt, animation, false);
    // After an animated push the page is still incoming; after kNone it is already primary.
    CCGenericTableViewController* shown =
        _incomingViewController ? _incomingViewController.get() : _primaryViewController.get();
    if (shown) shown->tableView()->setContentOffset(previous.rowOffset());
}

CCUIDescription* CCGlobalNavController::currentDisplayedUiDescription() {
    return _primaryViewController ? _primaryViewController->currentUIDescription() : nullptr;
}

void CCGlobalNavController::clearTopTableSelection() {
    if (_primaryViewController) _primaryViewController->clearSelection();
}

CGPoint CCGlobalNavController::getCurrentRowOffset() const {
    return _primaryViewController ? _primaryViewController->tableView()->contentOffset()
                                  : platform::CGPointZero;
}

void CCGlobalNavController::genericTableViewControllerFailedToLoadPage(CCGenericTableViewController*) {
    // A failure on the session's first page closes the interface; a failure on any later page goes
    // back one page.
    if (_isFirstPageOfSession) {
        deactivateInterfaceLater();
        return;
    }
    popViewWithAnimation(screen::isTablet() ? kNone : kReveal);
}

// Modes.

void CCGlobalNavController::activateGlobalNavUiAsGuest(bool, const std::string&,
                                                       const std::optional<std::string>& urlString) {
    // Clears the shown page and its history entry, then switches to the global bar. A default tab
    // missing from that bar falls back to the profile tab.
    setPrimaryViewControllerNil();
    removeLastUrlHistoryItem();
    useNavBar(kGlobalPortraitSkin, kGlobalLandscapeSkin);
    if (_defaultTabId && !barHasItem(*_defaultTabId)) _defaultTabId = kProfileTab;
    std::optional<std::string> url = urlString;
    // The launch URL is used once and cleared. The order is: the argument, then the launch URL,
    // then the default tab's URL.
    if (!url) url = std::exchange(_launchUrlStringMainNav, std::nullopt);
    if (!url) url = defaultTabUrlString();
    const Ref<CCUIDescription> page = pageForUrl(url.value_or(""));
    // Without a default tab, nothing is pushed.
    if (_defaultTabId) pushView(page.get(), _defaultTabId, kNone, false);
    _uiHasBeenActivated = true;
    setBackButtonDisabled(true, false);
    loadUiDescription();
}

void CCGlobalNavController::activateBasicNavUiWithTab(bool) {
    setPrimaryViewControllerNil();
    removeLastUrlHistoryItem();
    // Fetching is stopped around the switch to the logout page and restarted afterwards.
    stopFetchingForSignOut();
    useNavBar(kBasicPortraitSkin, kBasicLandscapeSkin);
    pushView(pageForUrl(serviceBaseUrl() + "logout").get(), _defaultTabId, kNone, false);
    _uiHasBeenActivated = false;
    restartFetchingAfterSignOut();
    // Re-enables back non-lazily in case the push disabled it while _uiHasBeenActivated still held
    // the previous mode's value.
    setBackButtonDisabled(false, false);
}

}  // namespace quillet
