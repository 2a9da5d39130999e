#pragma once

#include <vector>

#include "libs/nimbrel2d/CCLayer.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/CCRGBAProtocol.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// A layer of menu items turning touches into presses: the item under the finger is selected
/// while the finger is down and follows it from item to item; lifting the finger activates the
/// item under it. One touch at a time; touches on no item go on to other handlers. The menu's
/// origin is the centre of the window, so item positions are relative to it.
class CCMenu : public CCLayer, public CCRGBAProtocol {
public:
    PF_NO_FACTORY(CCMenu, node);
    /// The items become children with z 0, 1, 2... in this order.
    static CCMenu* menuWithItems(const std::vector<CCMenuItem*>& items);
    /// Refused: a menu needs its items ("CCMenu: Init not supported.").
    [[nodiscard]] bool init() override;
    [[nodiscard]] bool initWithItems(const std::vector<CCMenuItem*>& items);

    /// Only menu items ("Menu only supports MenuItem objects as children").
    using CCLayer::addChild;
    void addChild(CCNode* child, int z, int tag) override;

    /// A column centred on the origin, the first item on top, `padding` points apart (5 by default).
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    /// A row centred on the origin, the first item leftmost.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);
    /// Rows holding the given numbers of items, top row first, each spread evenly across the window.
    void alignItemsInColumns(const std::vector<unsigned>& columnsPerRow);
    /// Columns holding the given numbers of items, left column first.
    void alignItemsInRows(const std::vector<unsigned>& rowsPerColumn);

    /// The visible, enabled item under the touch (the earliest child where they overlap), or nullptr.
    CCMenuItem* itemForTouch(Touch* touch);

    /// Also given to every item.
    ccColor3B color() const override { return color_; }
    void setColor(ccColor3B color) override;
    GLubyte opacity() const override { return opacity_; }
    void setOpacity(GLubyte opacity) override;

    void onExit() override;
    /// Switching touch off lets go of a press in progress, so that the next touch starts afresh.
    void setIsTouchEnabled(bool enabled) override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    int implementedTouchMethods() const override { return kCCTouchAllBits; }

protected:
    ~CCMenu() override = default;

private:
    static constexpr float kDefaultPadding = 5;
    enum class State { Waiting, TrackingTouch };

    /// Each child as a menu item (every child is one).
    std::vector<CCMenuItem*> items() const;
    /// The tracked item while it is still one of the menu's items, or nullptr.
    CCMenuItem* trackedItem() const;
    /// Unselects the tracked item and waits for the next touch.
    void stopTracking();

    State state_ = State::Waiting;
    /// Held, so that an item removed during the touch is still safe to unselect.
    platform::Ref<CCMenuItem> selectedItem_;
    GLubyte opacity_ = 255;
    ccColor3B color_ = ccWHITE;
};

}  // namespace nimbrel2d
