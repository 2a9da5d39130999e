/*
 * Drives the pull tab. loadView builds a transparent root, the portrait and landscape tab views
 * from the theme layout, and their overlays, then opens the first tab's page or slides the tab in.
 * changeStateTo moves the tab through the hidden, closed, banner and expanded states. It keeps
 * _offset as the tab views' total translation and applies only the difference, so the other moves
 * (banner resize, keyboard lift, rotation) also keep _offset matching what they apply. Animation
 * completions, the banner timer and notifications call back in; cleanUp, run by both
 * doDeactivation and the destructor, removes the observers and views.
 */
#include "Quillet/ui/pulltab/CCPullTabViewController.h"

#include <cmath>

#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

// The tab itself: building it from its skins, its states and slides, the banner, the keyboard,
// rotation, its buttons and its removal.

namespace quillet {

using platform::CGPoint;
using platform::CGRect;
using platform::Ref;
using platform::Value;
using platform::ui::View;

namespace {

// The back button's item id, also used as the disabled-item marker by setBackButtonDisabled.
constexpr const char* kBackButton = "backbutton";

CGPoint minus(CGPoint a, CGPoint b) { return {a.x - b.x, a.y - b.y}; }

// Adds to the view's current transform instead of replacing it, so successive moves accumulate; a
// null view is skipped.
void translate(View* view, CGPoint by) {
    if (view) view->setTransform(platform::CGAffineTransformTranslate(view->transform(), by.x, by.y));
}

}  // namespace

// The start state is kept so changeState knows which state to open into from hidden.
CCPullTabViewController::CCPullTabViewController(CCPullTabDelegate* delegate, View* parentView,
                                                 const CCPullTabLayout& layout)
    : _delegate(delegate), _parentView(parentView), _layout(layout), _initialState(layout.startState) {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Rotation notices are taken only from the session; keyboard notices are taken from any
    // sender.
    center.addObserver(this, std::string(kOrientationWillChangeNotification), screen::session(),
                       [this](const platform::Notification&) { willRotate(); });
    center.addObserver(this, std::string(kOrientationDidChangeNotification), screen::session(),
                       [this](const platform::Notification&) { didRotate(); });
    center.addObserver(
        this, std::string(kKeyboardWillAppearNotification), nullptr,
        [this](const platform::Notification& notification) { keyboardWillAppear(notification); });
    center.addObserver(this, std::string(kKeyboardWillDisappearNotification), nullptr,
                       [this](const platform::Notification&) { keyboardWillDisappear(); });
    if (_parentView) _parentView->addSubview(view());
}

CCPullTabViewController::~CCPullTabViewController() {
    // cleanUp tears down views, timers and observers first; each page is then told willDealloc.
    cleanUp();
    for (const auto& page : _pages) page->willDealloc();
}

bool CCPullTabViewController::landscape() const { return pulltab::isLandscape(orientation()); }

int CCPullTabViewController::orientation() const { return screen::currentDeviceOrientation(); }

// Width and height swap in landscape: a phone gives 480 by 320, a tablet 1024 by 768.
CGRect CCPullTabViewController::rootBounds() const {
    const platform::CGSize portrait =
        screen::isTablet() ? platform::CGSize{768, 1024} : platform::CGSize{320, 480};
    return landscape() ? CGRect{{0, 0}, {portrait.height, portrait.width}} : CGRect{{0, 0}, portrait};
}

void CCPullTabViewController::observeFetchManager() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Removing the earlier registration first keeps repeated calls, such as one per tab press,
    // from adding duplicate observers.
    center.removeObserver(this, std::nullopt, CCNavSession::current().fetchNotificationSender());
    center.addObserver(
        this, std::nullopt, CCNavSession::current().fetchNotificationSender(),
        [this](const platform::Notification& notification) { fetchUpdateNotification(notification); });
}

void CCPullTabViewController::loadView() {
    CCNavControllerBase::loadView();
    _rootView = platform::makeRef<CCPullTabView>(platform::CGRectZero);
    // The root is rotated by the current orientation transform and sized by rootBounds, then its
    // frame is moved to the origin so it covers the screen.
    _rootView->setTransform(screen::orientationTransform());
    const CGRect bounds = rootBounds();
    _rootView->setBounds(bounds);
    _rootView->setCenter({bounds.size.width / 2, bounds.size.height / 2});
    _rootView->setFrame({{0, 0}, _rootView->frame().size});
    // A clear, non-opaque root, together with CCPullTabView's hit test, leaves the game visible
    // and touchable around the tab.
    _rootView->setBackgroundColor(platform::Color::clear());
    _rootView->setOpaque(false);
    _rootView->setAutoresizingMask(platform::ui::AutoresizingFlexibleWidth |
                                   platform::ui::AutoresizingFlexibleHeight);
    observeFetchManager();
    setView(_rootView.get());

    // The tab views must exist before attachOverlay, which puts each overlay inside them, and
    // before the check below.
    usePullTabSkins();
    attachOverlay();
    const auto firstTab = findFirstTabUrlAndId();
    // Without a first tab or a portrait tab view, the root stays empty and no tab is shown.
    if (!firstTab || !_portraitPullTabView) {
        platform::logMessage("Quillet Error: Failed to find Quillet tab overlay data in theme");
        return;
    }
    _selectedTabId = firstTab->second;
    // A banner or expanded start state opens the first tab's page; any other start state just
    // slides the tab in.
    if (_initialState == pulltab::kBanner || _initialState == pulltab::kExpanded)
        openUrlOnTabLater(firstTab->first);
    else
        showPullTab();
    logTabActivated(firstTab->second);
}

// Collects only the tab views that were built, so callers can loop without null checks.
std::vector<CCSkinnedView*> CCPullTabViewController::barViews() const {
    std::vector<CCSkinnedView*> tabs;
    for (CCSkinnedView* tab : {_portraitPullTabView.get(), _landscapePullTabView.get()})
        if (tab) tabs.push_back(tab);
    return tabs;
}

std::optional<CGRect> CCPullTabViewController::frameForOrientationName(const std::string& name) const {
    // Frames come from "iPadFrames" on tablets and "iPhoneFrames" otherwise; the first item whose
    // id equals the name wins.
    const Value& frames = _layout.overlayPosition[screen::isTablet() ? "iPadFrames" : "iPhoneFrames"];
    if (frames.isArray()) {
        for (const Value& item : frames.asArray()) {
            if (item["id"] == Value(name)) return CCTheming::dimensionsFromItem(item);
        }
    }
    // The theme is expected to place the tab for both orientations: without a place there is no tab.
    platform::logMessage("Quillet Error: the Quillet tab overlay position has no \"%s\" frame", name.c_str());
    return std::nullopt;
}

void CCPullTabViewController::usePullTabSkins() {
    Value element;
    // The current page's flat element is passed to the skins when its data is available; otherwise
    // they get an empty Value.
    if (_currentUIDescription && _currentUIDescription->dataAvailable())
        if (const Value* flat = _currentUIDescription->flatUIElement()) element = *flat;
    // Earlier tab views are removed first, so a skin or frame error below leaves the controller
    // with no tab views at all.
    screen::removeFromSuperview(_portraitPullTabView.get());
    screen::removeFromSuperview(_landscapePullTabView.get());
    _portraitPullTabView = nullptr;
    _landscapePullTabView = nullptr;
    if (!_layout.portrait.description.isDictionary()) {
        platform::logMessage("Quillet Error: Unable to find Quillet tab overlay portrait skin in theme");
        return;
    }
    if (!_layout.landscape.description.isDictionary()) {
        platform::logMessage("Quillet Error: Unable to find Quillet tab overlay landscape skin in theme");
        return;
    }
    const std::optional<CGRect> portraitFrame = frameForOrientationName("portrait");
    // Only the "landscapeleft" frame is looked up; it serves both landscape orientations.
    const std::optional<CGRect> landscapeFrame = frameForOrientationName("landscapeleft");
    if (!portraitFrame || !landscapeFrame) return;
    _landscapePullTabView = platform::makeRef<CCSkinnedView>(element, _layout.landscape.description,
                                                             *landscapeFrame, nullptr, true);
    _portraitPullTabView = platform::makeRef<CCSkinnedView>(element, _layout.portrait.description,
                                                            *portraitFrame, nullptr, true);
    for (CCSkinnedView* tab : {_portraitPullTabView.get(), _landscapePullTabView.get()}) {
        tab->setBadgesEnabled(true);
        tab->setDelegate(this);
        _rootView->addSubview(tab);
    }
    // Only the view for the current orientation is visible.
    _landscapePullTabView->setHidden(!landscape());
    _portraitPullTabView->setHidden(landscape());
}

void CCPullTabViewController::attachOverlay() {
    screen::removeFromSuperview(_portraitOverlay.get());
    screen::removeFromSuperview(_landscapeOverlay.get());
    _portraitOverlay = nullptr;
    _landscapeOverlay = nullptr;
    for (bool portrait : {true, false}) {
        CCSkinnedView* tab = portrait ? _portraitPullTabView.get() : _landscapePullTabView.get();
        if (!tab) continue;
        const std::string& skinPath = portrait ? _layout.portrait.path : _layout.landscape.path;
        // Each tab view's overlay is the "foreground" item of the skin named by its path plus
        // "_overlay". Any missing skin, item, source or image skips that orientation without an
        // error.
        const Value* skin = CCTheming::sharedInstance()->getSkinDescription(skinPath + "_overlay", false);
        const Value* item = skin ? CCTheming::itemForId("foreground", skin) : nullptr;
        if (!item || !(*item)["themesrc"].isString()) continue;
        const Ref<platform::Image> picture =
            CCTheming::sharedInstance()->getImageFromPath((*item)["themesrc"].asString());
        if (!picture) continue;
        auto overlay =
            platform::makeRef<platform::ui::ImageView>(platform::ui::Image::imageWithCGImage(picture.get()));
        overlay->setFrame(CCTheming::dimensionsFromItem(*item));
        tab->addSubview(overlay);
        (portrait ? _portraitOverlay : _landscapeOverlay) = overlay;
    }
}

std::optional<std::pair<std::string, std::string>> CCPullTabViewController::findFirstTabUrlAndId() const {
    // Only the portrait skin is read: its first item of type "tab" gives the (href, id) pair.
    const Value& items = _layout.portrait.description["items"];
    if (!items.isArray()) return std::nullopt;
    for (const Value& item : items.asArray()) {
        if (item["type"] == Value("tab"))
            return std::pair{item["href"].stringValue(), item["id"].stringValue()};
    }
    return std::nullopt;
}

CCSkinnedView* CCPullTabViewController::visibleTabView() const {
    return landscape() ? _landscapePullTabView.get() : _portraitPullTabView.get();
}

// States.

float CCPullTabViewController::getHeightOfCurrentRow() const {
    // kLongSlide doubles as the fallback height when no page view is loaded, or the row index is
    // past the first section's rows.
    if (!_primaryViewController || !_primaryViewController->isViewLoaded()) return pulltab::kLongSlide;
    platform::ui::TableView* table = _primaryViewController->tableView();
    if (table->numberOfSections() == 0 || _currentBannerRow >= table->numberOfRowsInSection(0))
        return pulltab::kLongSlide;
    return table->rectForRowAtIndexPath({.section = 0, .row = _currentBannerRow}).size.height;
}

CGPoint CCPullTabViewController::offsetForState(int state) const {
    std::optional<float> bannerRow;
    // A banner offset uses the row height only when the page reports its row ready; otherwise
    // slideForState uses the fixed banner slide.
    if (state == pulltab::kBanner && _primaryViewController && _primaryViewController->rowReadyForDisplay())
        bannerRow = getHeightOfCurrentRow();
    return pulltab::outwardOffset(_layout.edge,
                                  pulltab::slideForState(state, _layout.edge, orientation(), bannerRow));
}

void CCPullTabViewController::showPullTab() {
    // Acts only from hidden and while not leaving; changeState then opens into the start state.
    if (_state == pulltab::kHidden && !_leaving) changeState();
}

void CCPullTabViewController::changeState() {
    switch (_state) {
        case pulltab::kHidden: {
            // Animation ids indexed by state: hidden has none, closed gets "pull_expand_0", banner
            // "pull_expand_1", expanded "pull_expand_2". pullTabStateChangeComplete keys on these
            // names.
            static const char* const kIds[] = {"", "pull_expand_0", "pull_expand_1", "pull_expand_2"};
            // An out-of-range start state still changes state, but with no animation id.
            const bool known = _initialState >= 0 && _initialState <= 3;
            // Expanding takes 0.5; every other start state takes 0.1.
            changeStateTo(_initialState, _initialState == pulltab::kExpanded ? 0.5 : 0.1,
                          known ? kIds[_initialState] : "");
            break;
        }
        case pulltab::kClosed:
            // From closed, two-stage mode skips the banner and expands directly; otherwise the
            // banner starts at row 0.
            if (_twoStageMode) {
                changeStateTo(pulltab::kExpanded, 0.5, "pull_expand_2");
            } else {
                _currentBannerRow = 0;
                changeStateTo(pulltab::kBanner, 0.1, "pull_expand_1");
            }
            break;
        case pulltab::kBanner:
            // The banner timer is stopped before closing, so no further scroll is scheduled.
            endBannerScroll();
            changeStateTo(pulltab::kClosed, 0.1, "pull_contract");
            break;
        case pulltab::kExpanded:
            // Any keyboard lift already counted in _offset is undone by the move itself, because
            // the delta is taken against the absolute closed target.
            closeKeyboard();
            changeStateTo(pulltab::kClosed, 0.5, "pull_contract");
            break;
        default:
            break;
    }
}

void CCPullTabViewController::changeStateTo(int state, double duration, const std::string& animationId) {
    // Targets are absolute, and only the difference from _offset is applied, since translate adds
    // to the views' transforms. For example, on the bottom edge from closed (0, 25) to expanded
    // portrait (0, 354), the delta is (0, 329) and both views move up by 329.
    const CGPoint target = offsetForState(state);
    const CGPoint delta = minus(target, _offset);
    // Updated before the animation starts, so _offset and _state describe the target even
    // mid-animation.
    _offset = target;
    _state = state;
    runAnimation(
        {.name = animationId, .duration = duration},
        [&] {
            // Both orientations' views move, the hidden one too, so they stay aligned across a
            // rotation.
            translate(_portraitPullTabView.get(), {-delta.x, -delta.y});
            translate(_landscapePullTabView.get(), {-delta.x, -delta.y});
            // Only the expand-to-full animation puts the page at its shown transform.
            if (animationId == "pull_expand_2" && _primaryViewController)
                _primaryViewController->view()->setTransform(
                    pulltab::pageTransform(_layout.edge, orientation(), true));
        },
        _lifeline.guard([this](const std::string& name) { pullTabStateChangeComplete(name); }));
    for (CCSkinnedView* tab : {_portraitPullTabView.get(), _landscapePullTabView.get()})
        if (tab) tab->setNeedsDisplay();
}

// Chains work to the end of each animation: an opened banner starts the row timer, a finished
// close clears the selected tab, and a finished deactivation removes everything.
void CCPullTabViewController::pullTabStateChangeComplete(const std::string& animationId) {
    if (animationId == "pull_expand_1") {
        initBannerScroll();
        scheduleBannerScroll();
    } else if (animationId == "pull_contract") {
        _selectedTabId.reset();
    } else if (animationId == "deactivate") {
        doDeactivation();
    }
}

void CCPullTabViewController::deactivateWithAnimation(bool animated) {
    // Once deactivated, calls do nothing; _leaving blocks state changes and button presses from
    // this point on.
    if (_deactivated) return;
    _leaving = true;
    // An animated deactivation slides to the hidden offset and finishes in doDeactivation through
    // the "deactivate" completion.
    if (animated)
        changeStateTo(pulltab::kHidden, kDeactivateDuration, "deactivate");
    else
        doDeactivation();
}

void CCPullTabViewController::resetQuilletPullTabState() {
    if (_leaving) return;
    endBannerScroll();
    // Uses the deactivate duration but the "pull_contract" id, so the selected tab is cleared when
    // the move finishes.
    changeStateTo(pulltab::kClosed, kDeactivateDuration, "pull_contract");
}

// The banner.

void CCPullTabViewController::initBannerScroll() {
    // Restarts from row 0 and sizes the page to that row; the caller schedules the next tick.
    _currentBannerRow = 0;
    if (_bannerTimer) _bannerTimer->invalidate();
    setHeightAndTransformForBanner();
}

void CCPullTabViewController::endBannerScroll() {
    _currentBannerRow = 0;
    if (_bannerTimer) _bannerTimer->invalidate();
    _bannerTimer = nullptr;
}

void CCPullTabViewController::scheduleBannerScroll() {
    // Each tick is scheduled by the previous one, so the cycle stops when the state leaves banner
    // or endBannerScroll invalidates the timer.
    _bannerTimer = platform::RunLoop::main().scheduleTimer(
        kBannerInterval, false, _lifeline.guard([this](platform::Timer&) { doBannerScroll(); }));
}

void CCPullTabViewController::doBannerScroll() {
    // Leaving the banner state ends the cycle, since nothing is rescheduled.
    if (_state != pulltab::kBanner) return;
    if (CCGenericTableViewController* page = _primaryViewController.get()) {
        CCUIDescription* description = page->currentUIDescription();
        const int rows = description ? description->itemsInGroup(0) : 0;
        // The index wraps to 0 after the last row of group 0, so with 3 rows it runs 0, 1, 2, 0.
        // With no description or no rows it stays 0.
        if (++_currentBannerRow >= rows) _currentBannerRow = 0;
        // The next row's image is prefetched so it can be ready for the following tick.
        if (description && _currentBannerRow + 1 < rows)
            description->queuePrefetchImageUrlByRowIndex(_currentBannerRow + 1);
        // When the row isn't ready, the index still advances and the next tick tries again.
        if (page->rowReadyForDisplay()) {
            const float height = getHeightOfCurrentRow();
            setHeightAndTransformForBanner();
            page->tableView()->scrollToRowAtIndexPath({.section = 0, .row = _currentBannerRow},
                                                      platform::ui::TableViewScrollPosition::Top, true);
            // As far as the banner state itself slides: a row taller than the page stops at the
            // expanded tab's length instead of pulling the tab views off their edge.
            const float change =
                pulltab::slideForState(pulltab::kBanner, _layout.edge, orientation(), height) - _offset.y;
            // _offset.y is kept equal to the animated translation, so changeStateTo's next delta
            // stays right.
            _offset.y += change;
            runAnimation(
                {.name = "resize", .duration = 0.1},
                [&] {
                    translate(_portraitPullTabView.get(), {0, -change});
                    translate(_landscapePullTabView.get(), {0, -change});
                },
                nullptr);
        }
    }
    // Rescheduled even without a page, so the banner keeps ticking until the state changes.
    scheduleBannerScroll();
}

void CCPullTabViewController::setHeightAndTransformForBanner() {
    if (!_primaryViewController) return;
    View* page = _primaryViewController->view();
    // The frame is set under an identity transform, then the banner transform is put back.
    page->setTransform(platform::CGAffineTransformIdentity);
    // The page is 320 wide and as tall as the current banner row.
    page->setFrame({{0, 0}, {pulltab::kPageSide, getHeightOfCurrentRow()}});
    page->setTransform(pulltab::bannerTransform());
}

// The keyboard.

void CCPullTabViewController::keyboardWillAppear(const platform::Notification& notification) {
    // Only an expanded tab reacts. The sender is kept as the editing item, which
    // keyboardWillDisappear needs before it undoes the lift.
    if (_state != pulltab::kExpanded) return;
    _currentEditingItem = dynamic_cast<CCSkinnedView*>(notification.sender);
    // The lift depends on device, edge and orientation; a phone in portrait lifts 130.
    _keyboardViewOffset = {0, pulltab::keyboardLift(screen::isTablet(), _layout.edge, orientation())};
    // Counted in _offset, so the next state change undoes the lift along with its own move.
    _offset.y += _keyboardViewOffset.y;
    runAnimation(
        {.name = "keyboardDisplay", .duration = 0.3, .fromCurrentState = true},
        [&] {
            translate(_portraitPullTabView.get(), {0, -_keyboardViewOffset.y});
            translate(_landscapePullTabView.get(), {0, -_keyboardViewOffset.y});
            // Measured inside the block, after the views are translated, and stored so the hide
            // gives back the same height.
            _keyboardSquishAmount = keyboardSquishAmountForTableView();
            if (_primaryViewController) {
                View* page = _primaryViewController->view();
                CGRect frame = page->frame();
                frame.size.height -= _keyboardSquishAmount;
                page->setFrame(frame);
            }
        },
        nullptr);
    const Value& info = notification.userInfo;
    // The edited row named in the notice is scrolled into view, as in the phone host.
    if (_primaryViewController && info["row"].isNumber() && info["section"].isNumber())
        _primaryViewController->tableView()->scrollToRowAtIndexPath(
            {.section = int(info["section"].intValue()), .row = int(info["row"].intValue())},
            platform::ui::TableViewScrollPosition::None, true);
}

void CCPullTabViewController::keyboardWillDisappear() {
    // Ignored unless expanded with an editing item; the stored lift is then taken and zeroed.
    if (_state != pulltab::kExpanded || !_currentEditingItem) return;
    _currentEditingItem = nullptr;
    const CGPoint lift = std::exchange(_keyboardViewOffset, CGPoint{0, 0});
    _offset = minus(_offset, lift);
    runAnimation(
        {.name = "keyboardDisplay", .duration = 0.3},
        [&] {
            // The views move back down by the stored lift, and the page regains exactly the squish
            // taken when the keyboard appeared.
            translate(_portraitPullTabView.get(), lift);
            translate(_landscapePullTabView.get(), lift);
            if (_primaryViewController) {
                View* page = _primaryViewController->view();
                CGRect frame = page->frame();
                frame.size.height += _keyboardSquishAmount;
                page->setFrame(frame);
            }
        },
        nullptr);
}

void CCPullTabViewController::closeKeyboard() {
    // With no lift recorded, nothing happens. Otherwise the lift is forgotten without moving any
    // view, and the field resigns. The editing item is cleared first, so the hide notice finds
    // none, and the callers go on to an absolute state move or to teardown.
    if (_keyboardViewOffset.x <= 0 && _keyboardViewOffset.y <= 0) return;
    _keyboardViewOffset = {0, 0};
    CCSkinnedView* editing = std::exchange(_currentEditingItem, nullptr);
    if (editing && editing->textField()) editing->textField()->resignFirstResponder();
}

float CCPullTabViewController::keyboardSquishAmountForTableView() const {
    // Tablets, or a missing page or window, get no squish.
    if (!_primaryViewController || screen::isTablet()) return 0;
    platform::ui::Window* window = screen::topApplicationWindow();
    if (!window) return 0;
    View* page = _primaryViewController->view();
    const CGRect bounds = page->bounds();
    // The midpoint of the page's bottom edge, converted to window coordinates by passing a null
    // view.
    const CGPoint bottom = page->convertPointToView(
        {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height}, nullptr);
    // reachBelow probes downward inside the top window, and squishForReach turns the result into a
    // shortening of 0 to 32 in portrait or 0 to 81 in landscape.
    const float reach =
        pulltab::reachBelow(bottom, [window](CGPoint point) { return window->pointInside(point, nullptr); });
    return pulltab::squishForReach(reach, orientation());
}

// Rotation.

bool CCPullTabViewController::shouldAutorotateToInterfaceOrientation(int orientation) {
    CCPrivateSession* session = screen::session();
    // An absent session or empty lock list allows every orientation; otherwise only the listed
    // ones are allowed.
    if (!session || session->deviceOrientationLockList().empty()) return true;
    const auto& locks = session->deviceOrientationLockList();
    return std::find(locks.begin(), locks.end(), orientation) != locks.end();
}

void CCPullTabViewController::willRotate() {
    if (!_rootView) return;
    _rootView->setTransform(screen::orientationTransform());
    // The root hides during the turn and the keyboard lift is forgotten, because didRotate
    // rebuilds the offset from the state alone.
    _rootView->setHidden(true);
    _keyboardViewOffset = {0, 0};
    closeImagePicker();
}

void CCPullTabViewController::didRotate() {
    if (!_rootView) return;
    _rootView->setHidden(false);
    // Shows the tab view for the new orientation and moves the page into it, behind the tab's own
    // items.
    if (_landscapePullTabView) _landscapePullTabView->setHidden(!landscape());
    if (_portraitPullTabView) _portraitPullTabView->setHidden(landscape());
    if (_primaryViewController && visibleTabView()) {
        View* page = _primaryViewController->view();
        page->removeFromSuperview();
        visibleTabView()->addSubview(page);
        visibleTabView()->sendSubviewToBack(page);
    }
    _rootView->setTransform(screen::orientationTransform());
    _rootView->setBounds(rootBounds());
    const CGPoint target = offsetForState(_state);
    // Moves _offset by the whole-point part of the difference to the new target: an offset of 25
    // and a target of 354.5 give 354.
    _offset.x += std::trunc(target.x - _offset.x);
    _offset.y += std::trunc(target.y - _offset.y);
    for (CCSkinnedView* tab : {_portraitPullTabView.get(), _landscapePullTabView.get()}) {
        if (!tab) continue;
        // The transform is replaced rather than added to, so the views match _offset exactly.
        tab->setTransform(platform::CGAffineTransformMakeTranslation(-_offset.x, -_offset.y));
    }
    // The page takes the shown transform for the layout's edge in the new orientation.
    if (_primaryViewController)
        _primaryViewController->view()->setTransform(
            pulltab::pageTransform(_layout.edge, orientation(), true));
}

// The tab views' buttons.

void CCPullTabViewController::skinnedViewButtonPressed(CCSkinnedView& pressed, const std::string& itemId,
                                                       const std::string& itemType,
                                                       const std::optional<std::string>& themeUrl) {
    // No button works while leaving.
    if (_leaving) return;
    // Among non-tab items, only the back button acts, popping when the history holds two or more
    // pages.
    if (itemType != "tab") {
        if (itemId == kBackButton && urlHistoryCount() >= 2) popViewWithAnimation(navAnimation::kNoStackPush);
        return;
    }
    // A second press before the first one's page opened is ignored: one page opens.
    if (_backgroundThreadRunning) return;
    // With no selected tab, a press on the selected one, or a closed tab, the state is toggled
    // first: closed opens and open closes.
    if (!_selectedTabId || _selectedTabId == itemId || _state == pulltab::kClosed) {
        observeFetchManager();
        changeState();
    }
    // The selected tab on its first page keeps its page, so nothing is reloaded.
    if (_selectedTabId == itemId && urlHistoryCount() == 1) return;
    // If the press closed the tab, nothing is opened.
    if (_state == pulltab::kClosed) return;
    pressed.setNeedsDisplay();
    for (CCSkinnedView* tab : {_portraitPullTabView.get(), _landscapePullTabView.get()})
        if (tab) tab->setDepressedButton(itemId);
    _selectedTabId = itemId;
    // Switching tabs starts a fresh history and drops the stored form model of every URL. The heap
    // is copied into a std::map first, so removals don't disturb the loop.
    emptyUrlHistory();
    for (const auto& [url, form] : std::map(formModelHeap())) removeUrlStringFromFormModel(url);
    // An unset theme URL opens an empty string.
    openUrlOnTabLater(themeUrl.value_or(""));
    logTabActivated(itemId);
}

std::optional<std::string> CCPullTabViewController::normalImageForTabOrButton(const Value& item,
                                                                              const std::string& itemId) {
    // Unselected items use "image"; the selected tab shows "expandimage" while closed and
    // "contractimage" while open.
    const char* key = itemId != _selectedTabId     ? "image"
                      : _state == pulltab::kClosed ? "expandimage"
                                                   : "contractimage";
    const Value& image = item[key];
    return image.isString() ? std::optional(image.asString()) : std::nullopt;
}

void CCPullTabViewController::setBackButtonDisabled(bool disabled, bool lazy) {
    if (!_portraitPullTabView) return;
    // The portrait view's disabled item stands for both views; a lazy call returns when it already
    // matches.
    const bool isDisabled = _portraitPullTabView->disabledItem() == std::optional<std::string>(kBackButton);
    if (lazy && isDisabled == disabled) return;
    for (CCSkinnedView* tab : {_portraitPullTabView.get(), _landscapePullTabView.get()}) {
        // Both views get the same disabled item and are redrawn.
        tab->setDisabledItem(std::string(disabled ? kBackButton : ""));
        tab->setNeedsDisplay();
    }
}

// Removal.

void CCPullTabViewController::doDeactivation() {
    // Runs once. The delegate is taken out before it is notified, so at most one notice goes out.
    if (_deactivated) return;
    _deactivated = true;
    // The primary page is removed before cleanUp drops _primaryViewController.
    removePrimaryView();
    cleanUp();
    screen::removeFromSuperview(_rootView.get());
    _rootView = nullptr;
    if (CCPullTabDelegate* delegate = std::exchange(_delegate, nullptr))
        delegate->onPullTabViewControllerDeactivated();
}

void CCPullTabViewController::cleanUp() {
    // The keyboard and banner timer stop first; then every registration for this controller is
    // removed, so no rotation or keyboard notice reaches it mid-teardown.
    closeKeyboard();
    endBannerScroll();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    _currentUIDescription = nullptr;
    screen::removeFromSuperview(_portraitOverlay.get());
    screen::removeFromSuperview(_landscapeOverlay.get());
    _portraitOverlay = nullptr;
    _landscapeOverlay = nullptr;
    // Only the reference to the parent is dropped; doDeactivation removes the root itself.
    _parentView = nullptr;
    _overlays.endRedirect();
    for (CCSkinnedView* tab : {_portraitPullTabView.get(), _landscapePullTabView.get()}) {
        if (!tab) continue;
        // Delegates are cleared before removal so the views can no longer call back into this
        // controller.
        tab->setDelegate(nullptr);
        screen::removeFromSuperview(tab);
    }
    _portraitPullTabView = nullptr;
    _landscapePullTabView = nullptr;
    _primaryViewController = nullptr;
    _incomingViewController = nullptr;
    _selectedTabId.reset();
    _leaderboardId.reset();
    closeImagePicker();
    _imagePicker.clear();
    // A composer still held by the overlays is taken and its view removed.
    if (const Ref<CCSMSViewController> composer = _overlays.takeComposer())
        screen::removeFromSuperview(composer->view());
}

}  // namespace quillet
