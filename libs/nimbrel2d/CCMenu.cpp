/*
 * Turns touches into item presses with two states. ccTouchBegan, when Waiting, picks the visible,
 * enabled item under the finger, selects it and moves to TrackingTouch. ccTouchMoved moves the
 * selection between items. ccTouchEnded activates the item still under the finger. Cancel, onExit
 * and switching touch off drop the press without activating anything. The alignment methods set
 * item positions relative to the menu's origin, the window's centre. The grid alignments split the
 * children, in order, into runs through runsOf, then size rows or columns from the largest item in
 * each.
 */
#include "libs/nimbrel2d/CCMenu.h"

#include <algorithm>

#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchDispatcher.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "platform/app/Touch.h"
#include "platform/foundation/Assert.h"

namespace nimbrel2d {

namespace {

// Above every standard handler, so a menu sees a touch first.
constexpr int kCCMenuTouchPriority = -128;
// Space between the rows and between the columns of the grid alignments.
constexpr int kRowPadding = 5;
constexpr int kColumnPadding = 10;

}  // namespace

CCMenu* CCMenu::menuWithItems(const std::vector<CCMenuItem*>& items) {
    auto* menu = new CCMenu;
    return platform::autoreleaseIfInitialised(menu, menu->initWithItems(items));
}

bool CCMenu::init() {
    PF_ASSERT(false, "CCMenu: Init not supported.");
    return false;
}

bool CCMenu::initWithItems(const std::vector<CCMenuItem*>& items) {
    if (!CCLayer::init()) return false;
    // CCLayer registers only while the layer runs, so this mostly sets the flag; registration
    // through the override below, targeted at priority -128, happens once the menu enters.
    setIsTouchEnabled(true);
    setIsRelativeAnchorPoint(false);
    setAnchorPoint({0.5f, 0.5f});
    const CGSize winSize = CCDirector::sharedDirector()->winSize();
    setContentSize(winSize);
    // The platform shows no status bar over the game, so the whole window is the menu's.
    setPosition(CGPointMake(winSize.width / 2, winSize.height / 2));
    int z = 0;
    // The item pointers are not checked here: addChild below asserts that each child is a menu
    // item.
    for (CCMenuItem* item : items) addChild(item, z++);
    state_ = State::Waiting;
    return true;
}

void CCMenu::addChild(CCNode* child, int z, int tag) {
    // items() static_casts every child to CCMenuItem, relying on this check.
    PF_ASSERT(dynamic_cast<CCMenuItem*>(child), "Menu only supports MenuItem objects as children");
    CCLayer::addChild(child, z, tag);
}

std::vector<CCMenuItem*> CCMenu::items() const {
    std::vector<CCMenuItem*> all;
    // Before the first child is added there is no children array; the result is then empty.
    if (!children_) return all;
    for (unsigned i = 0; i < children_->count(); ++i)
        all.push_back(static_cast<CCMenuItem*>(children_->objectAtIndex(i)));
    return all;
}

// ---- touches ----

void CCMenu::registerWithTouchDispatcher() {
    // The third argument is the dispatcher's swallow flag: a touch the menu claims is not also
    // passed to lower-priority targeted handlers.
    CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, kCCMenuTouchPriority, true);
}

CCMenuItem* CCMenu::itemForTouch(Touch* touch) {
    // The point goes from view coordinates to GL coordinates, then into each item's own space.
    // rect() is in the parent's space (its origin is position minus the anchor share of the size),
    // so its origin is zeroed to compare it with the local point. For example, a 100×40 item is
    // hit by local points inside (0,0)–(100,40).
    const CGPoint location = CCDirector::sharedDirector()->convertToGL(touch->locationInView(touch->view()));
    for (CCMenuItem* item : items()) {
        if (!item->visible() || !item->isEnabled()) continue;
        const CGPoint local = item->convertToNodeSpace(location);
        CGRect rect = item->rect();
        rect.origin = CGPointZero;
        if (CGRectContainsPoint(rect, local)) return item;
    }
    return nullptr;
}

CCMenuItem* CCMenu::trackedItem() const {
    // An item that has been removed from the menu, or moved to another parent, while the finger is
    // down no longer counts as tracked, so releasing the finger activates nothing.
    return selectedItem_ && selectedItem_->parent() == this ? selectedItem_.get() : nullptr;
}

void CCMenu::stopTracking() {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::Waiting;
}

bool CCMenu::ccTouchBegan(Touch* touch, Event*) {
    // A second finger while one is tracked is refused and goes on to other handlers; so is any
    // touch on an invisible menu.
    if (state_ != State::Waiting || !visible_) return false;
    selectedItem_ = itemForTouch(touch);
    if (!selectedItem_) return false;
    selectedItem_->selected();
    state_ = State::TrackingTouch;
    return true;
}

void CCMenu::ccTouchMoved(Touch* touch, Event*) {
    PF_ASSERT(state_ == State::TrackingTouch, "[Menu ccTouchMoved] -- invalid state");
    CCMenuItem* current = itemForTouch(touch);
    // The comparison is against the tracked item, not against selectedItem_: once the held item
    // has left the menu, landing on a null item changes nothing, but landing on a real item
    // selects it.
    if (current == trackedItem()) return;
    // The previous item is unselected even if it has left the menu, so its look resets.
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = current;
    if (current) current->selected();
}

void CCMenu::ccTouchEnded(Touch*, Event*) {
    PF_ASSERT(state_ == State::TrackingTouch, "[Menu ccTouchEnded] -- invalid state");
    // The call-back may change the menu; the menu is done with the touch before it runs.
    const platform::Ref<CCMenuItem> released = trackedItem();
    stopTracking();
    if (released) released->activate();
}

void CCMenu::ccTouchCancelled(Touch*, Event*) {
    PF_ASSERT(state_ == State::TrackingTouch, "[Menu ccTouchCancelled] -- invalid state");
    stopTracking();
}

void CCMenu::onExit() {
    // CCLayer::onExit unregisters the menu, so no end or cancel will arrive for a press in
    // progress. Resetting here lets the menu accept touches again when it re-enters.
    if (state_ == State::TrackingTouch) stopTracking();
    CCLayer::onExit();
}

void CCMenu::setIsTouchEnabled(bool enabled) {
    // The dispatcher forgets the menu's touch at once: no ended or cancelled will come for it.
    if (!enabled && state_ == State::TrackingTouch) stopTracking();
    CCLayer::setIsTouchEnabled(enabled);
}

// ---- colour ----

void CCMenu::setColor(ccColor3B color) {
    // Stored even when no item takes it, so color() returns the last value set; items without
    // CCRGBAProtocol are skipped.
    color_ = color;
    for (CCMenuItem* item : items()) {
        if (auto* colour = dynamic_cast<CCRGBAProtocol*>(item)) colour->setColor(color);
    }
}

void CCMenu::setOpacity(GLubyte opacity) {
    // Same as setColor: the value is kept, and only items with CCRGBAProtocol receive it.
    opacity_ = opacity;
    for (CCMenuItem* item : items()) {
        if (auto* colour = dynamic_cast<CCRGBAProtocol*>(item)) colour->setOpacity(opacity);
    }
}

// ---- alignment ----

void CCMenu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at -padding leaves n-1 gaps for n items. Items 40 and 40 high with padding 5 give a
    // height of 85 and y = 42.5, so the item centres land at 22.5 and -22.5.
    float height = -padding;
    for (CCMenuItem* item : items()) height += item->contentSize().height * item->scaleY() + padding;
    float y = height / 2;
    for (CCMenuItem* item : items()) {
        const float h = item->contentSize().height * item->scaleY();
        item->setPosition(CGPointMake(0, y - h / 2));
        y -= h + padding;
    }
}

void CCMenu::alignItemsHorizontallyWithPadding(float padding) {
    // Widths 100 and 60 with padding 10 give a width of 170 and x = -85, so the item centres land
    // at -35 and 55.
    float width = -padding;
    for (CCMenuItem* item : items()) width += item->contentSize().width * item->scaleX() + padding;
    float x = -width / 2;
    for (CCMenuItem* item : items()) {
        const float w = item->contentSize().width * item->scaleX();
        item->setPosition(CGPointMake(x + w / 2, 0));
        x += w + padding;
    }
}

namespace {

// The items in runs of the given lengths, in order: the rows or the columns of a grid.
std::vector<std::vector<CCMenuItem*>> runsOf(const std::vector<CCMenuItem*>& items,
                                             const std::vector<unsigned>& lengths,
                                             const char* zeroLengthMessage) {
    // Example: lengths {2, 1} with three items give [[a, b], [c]]. The final assertion checks only
    // that the last run begun is full.
    std::vector<std::vector<CCMenuItem*>> runs;
    for (CCMenuItem* item : items) {
        // lengths[runs.size() - 1] is the length of the run being filled; a new run opens when
        // there is none yet or when the current one is full.
        if (runs.empty() || runs.back().size() >= lengths[runs.size() - 1]) {
            PF_ASSERT(runs.size() < lengths.size(), "Too many menu items for the amount of rows/columns.");
            PF_ASSERT(lengths[runs.size()] != 0, "%s", zeroLengthMessage);
            runs.emplace_back();
        }
        runs.back().push_back(item);
    }
    PF_ASSERT(runs.empty() || runs.back().size() == lengths[runs.size() - 1],
              "Too many rows/columns for available menu items.");
    return runs;
}

}  // namespace

void CCMenu::alignItemsInColumns(const std::vector<unsigned>& columnsPerRow) {
    const auto rows = runsOf(items(), columnsPerRow, "Can't have zero columns on a row");
    std::vector<unsigned> rowHeights;
    // Integer arithmetic: row heights are truncated to whole points. Rows 40 and 30 high give 75,
    // and y starts at 37, since 75 / 2 is integer division.
    int height = -kRowPadding;
    for (const auto& row : rows) {
        unsigned rowHeight = 0;
        for (CCMenuItem* item : row) rowHeight = std::max(rowHeight, unsigned(item->contentSize().height));
        rowHeights.push_back(rowHeight);
        height += int(rowHeight) + kRowPadding;
    }
    // Each row spreads evenly: its items stand at 1/(n+1), 2/(n+1)... of the window's width.
    const float W = CCDirector::sharedDirector()->winSize().width;
    float y = float(height / 2);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Example: W = 480 and a row of 2 give w = 160; x runs 160, 320, which become positions
        // -80 and 80 after subtracting W / 2.
        const float w = W / float(rows[r].size() + 1);
        float x = w;
        for (CCMenuItem* item : rows[r]) {
            item->setPosition(CGPointMake(x - W / 2, y - item->contentSize().height / 2));
            x += w;
        }
        // The next row starts below this row's tallest item plus the padding.
        y -= float(rowHeights[r] + kRowPadding);
    }
}

void CCMenu::alignItemsInRows(const std::vector<unsigned>& rowsPerColumn) {
    const auto columns = runsOf(items(), rowsPerColumn, "Can't have zero rows on a column");
    std::vector<unsigned> columnWidths;
    std::vector<int> columnHeights;
    int width = -kColumnPadding;
    for (const auto& column : columns) {
        unsigned columnWidth = 0;
        int columnHeight = -kRowPadding;
        for (CCMenuItem* item : column) {
            columnWidth = std::max(columnWidth, unsigned(item->contentSize().width));
            // The column height accumulates in float and is truncated to int at each step.
            columnHeight = int(float(columnHeight) + item->contentSize().height + kRowPadding);
        }
        columnWidths.push_back(columnWidth);
        columnHeights.push_back(columnHeight);
        width += int(columnWidth) + kColumnPadding;
    }
    const float H = CCDirector::sharedDirector()->winSize().height;
    // Integer halving: columns 100 and 60 wide give a width of 170 and x = -85; the column centres
    // then fall at -35 and 55.
    float x = float(-(width / 2));
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // The H terms cancel in y - H / 2, so the first item of a column stands at half the column
        // height. Two 40-high items give 85, so the items are placed at 42.5 and then -2.5.
        float y = (float(columnHeights[c]) + H) / 2;
        for (CCMenuItem* item : columns[c]) {
            // columnWidths[c] / 2 is unsigned integer division: a width of 75 gives 37.
            item->setPosition(CGPointMake(x + float(columnWidths[c] / 2), y - H / 2));
            y -= item->contentSize().height + kRowPadding;
        }
        x += float(columnWidths[c] + kColumnPadding);
    }
}

}  // namespace nimbrel2d
