// Menus through real touches: a window's contacts go to the shared dispatcher, which hands them to
// the menu of a running scene.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCLayerColor.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "tests/libs/nimbrel2d/TouchScript.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::CGPoint;
using platform::Ref;

/// Logs the name of the item that called it back.
class Presses : public platform::Object {
public:
    // Writes the log entry before running onPress, so a callback that takes the menu off the stage
    // still finds its press recorded. A sender that is not a CCNode is logged as "?".
    void pressed(platform::Object* sender) {
        auto* node = dynamic_cast<CCNode*>(sender);
        log.push_back(node ? std::to_string(node->tag()) : "?");
        if (onPress) onPress(static_cast<CCMenuItem*>(sender));
    }
    // Tags of the pressed items in press order; pressesSince reads and empties it.
    Log log;
    // Optional hook run on each press after logging. It is empty unless a test sets it, for
    // example to look at the item's scale or to leave the stage from inside the callback.
    std::function<void(CCMenuItem*)> onPress;
};

// Uses the script, scene and pool from TouchStageTest. Every item built by button targets the one
// Presses object, so each press shows up as its tag in presses->log.
class MenuTest : public TouchStageTest {
protected:
    /// A sprite item of width x height points showing coloured squares, tagged so its presses log
    /// the tag, placed at `position` in the menu (the window's centre is the menu's origin).
    CCMenuItemSprite* button(int tag, CGPoint position, float width = 100, float height = 40) {
        // White normal image and green selected image of the same size, so the item's size is
        // width x height. Both call Presses::pressed on the fixture's shared presses object.
        CCMenuItemSprite* item = CCMenuItemSprite::itemFromNormalSprite(
            CCLayerColor::layerWithColor({255, 255, 255, 255}, width, height),
            CCLayerColor::layerWithColor({0, 255, 0, 255}, width, height), presses,
            menu_selector(Presses::pressed));
        // The tag is what Presses writes to the log, so each case can tell which item fired.
        item->setTag(tag);
        item->setPosition(position);
        return item;
    }
    /// A running menu of these items.
    CCMenu* run(const std::vector<CCMenuItem*>& items) {
        CCMenu* menu = CCMenu::menuWithItems(items);
        // The menu must be a child of the scene before onEnter, so that entering the stage also
        // brings the menu onto it; touches reach only a menu that is on the running stage.
        scene->addChild(menu);
        scene->onEnter();
        return menu;
    }
    /// The window point over the menu point (y grows downwards in the window).
    static CGPoint at(CGPoint menuPoint) { return {512 + menuPoint.x, 384 - menuPoint.y}; }
    // std::exchange hands back the log and leaves it empty, so each check sees only the presses
    // made since the previous call.
    Log pressesSince() { return std::exchange(presses->log, {}); }

    // Owned by the fixture for the whole test, so items that target it never outlive their target.
    Ref<Presses> presses = platform::makeRef<Presses>();
};

TEST_F(MenuTest, AMenuCoversTheWindowWithItsOriginAtTheCentre) {
    CCMenu* menu = CCMenu::menuWithItems({});
    EXPECT_EQ(CGSizeMake(1024, 768), menu->contentSize());
    EXPECT_EQ(CGPointMake(512, 384), menu->position());
    EXPECT_FALSE(menu->isRelativeAnchorPoint());
    EXPECT_TRUE(menu->isTouchEnabled());
    EXPECT_EQ(ccWHITE, menu->color());
    EXPECT_EQ(255, menu->opacity());
    // The window centre maps to the menu origin because the menu sits at the centre and ignores
    // its anchor point.
    EXPECT_EQ(CGPointZero, menu->convertToNodeSpace(CGPointMake(512, 384)));
}

TEST_F(MenuTest, ReleasingOverAnItemActivatesTheItemUnderTheFinger) {
    struct Case {
        const char* name;
        std::vector<CGPoint> path;  // down, moves..., up; in menu points (the moves decide)
        Log presses;
    };
    // Items are 100 x 40 and centred, so item 1 spans x from -50 to 50 and y from 80 to 120. In
    // "slide to the other item", (0, 0) lies over neither item, and the move to (0, -100) hands
    // the selection to item 2 before the release.
    const Case cases[] = {
        {"tap", {{0, 100}, {0, 100}}, {"1"}},
        {"slide within the item", {{-40, 100}, {40, 110}, {45, 115}}, {"1"}},
        {"slide to the other item", {{0, 100}, {0, 0}, {0, -100}, {0, -100}}, {"2"}},
        {"slide off every item", {{0, 100}, {300, 100}, {300, 100}}, {}},
        {"slide off and back", {{0, 100}, {300, 100}, {0, 100}, {0, 100}}, {"1"}},
        // Left and bottom edges are inside, right and top edges outside.
        {"left bottom corner", {{-50, 80}, {-50, 80}}, {"1"}},
        {"right edge", {{50, 100}, {50, 100}}, {}},
    };
    CCMenuItemSprite* first = button(1, {0, 100});
    CCMenuItemSprite* second = button(2, {0, -100});
    run({first, second});
    // Every case reuses the same running menu. The checks that both items end unselected make sure
    // no selection leaks into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.down(1, at(c.path.front()));
        // Only the points between the first and the last are moves, so a two-point path is a plain
        // tap with no move.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) script.move(1, at(c.path[i]));
        script.up(1, at(c.path.back()));
        EXPECT_EQ(c.presses, pressesSince());
        EXPECT_FALSE(first->isSelected());
        EXPECT_FALSE(second->isSelected());
    }
}

TEST_F(MenuTest, TheItemUnderTheFingerIsSelectedAndShowsItsSelectedImage) {
    CCMenuItemSprite* first = button(1, {0, 100});
    CCMenuItemSprite* second = button(2, {0, -100});
    run({first, second});
    script.down(1, at({0, 100}));
    EXPECT_TRUE(first->isSelected());
    EXPECT_FALSE(first->normalImage()->visible());
    EXPECT_TRUE(first->selectedImage()->visible());
    // Moving onto the other item unselects the first item, which shows its normal image again, and
    // selects the second.
    script.move(1, at({0, -100}));
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(first->normalImage()->visible());
    EXPECT_TRUE(second->isSelected());
    // A cancelled touch unselects the item without activating it, so nothing is logged.
    script.cancelAll();
    EXPECT_FALSE(second->isSelected());
    EXPECT_EQ(Log{}, pressesSince());
}

TEST_F(MenuTest, TouchesOnAnItemAreSwallowedAndOthersGoOn) {
    run({button(1, {0, 0})});
    // Claims every touch it is offered and records it, so it shows which touches the menu let
    // through.
    const Ref<TargetedRecorder> below = TargetedRecorder::make(script, "below", [](Touch*) { return true; });
    // Registered as a swallowing delegate at priority 0. The log shows it received only the second
    // touch: the menu kept the touch that began over its item, and the touch that began away from
    // every item went on.
    CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(below, 0, true);
    script.down(1, at({0, 0}));
    script.up(1, at({0, 0}));
    script.down(1, at({0, 200}));
    script.up(1, at({0, 200}));
    EXPECT_EQ((Log{"below began t2", "below ended t2"}), script.log);
    EXPECT_EQ(Log{"1"}, pressesSince());
}

TEST_F(MenuTest, OneTouchAtATime) {
    run({button(1, {0, 100}), button(2, {0, -100})});
    // The menu tracks only the first finger; the second touch, on item 2, is ignored from down to
    // up.
    script.down(1, at({0, 100}));
    script.down(2, at({0, -100}));
    script.up(2, at({0, -100}));
    script.up(1, at({0, 100}));
    EXPECT_EQ(Log{"1"}, pressesSince());
}

TEST_F(MenuTest, HiddenAndDisabledItemsAreNeverHit) {
    // Three items on top of each other: the earliest hittable one wins.
    CCMenuItemSprite* hidden = button(1, {0, 0});
    CCMenuItemSprite* disabled = button(2, {0, 0});
    CCMenuItemSprite* enabled = button(3, {0, 0});
    hidden->setVisible(false);
    disabled->setIsEnabled(false);
    // All three items sit on the same spot, so the press reaching item 3 shows that the hidden and
    // the disabled item were skipped.
    CCMenu* menu = run({hidden, disabled, enabled});
    script.down(1, at({0, 0}));
    script.up(1, at({0, 0}));
    EXPECT_EQ(Log{"3"}, pressesSince());

    // Nor does a hidden menu take touches.
    menu->setVisible(false);
    script.down(1, at({0, 0}));
    script.up(1, at({0, 0}));
    EXPECT_EQ(Log{}, pressesSince());
}

// Turning touch off while a press is held must unselect the item and end that press. Turning it
// back on lets a new tap work, so the single "1" comes from the second tap.
TEST_F(MenuTest, SwitchingTouchOffMidPressLetsGoOfTheItem) {
    CCMenuItemSprite* item = button(1, {0, 0});
    CCMenu* menu = run({item});
    script.down(1, at({0, 0}));
    menu->setIsTouchEnabled(false);
    EXPECT_FALSE(item->isSelected());
    // This release ends a press the menu has already let go of, so it activates nothing.
    script.up(1, at({0, 0}));
    menu->setIsTouchEnabled(true);
    script.down(1, at({0, 0}));
    script.up(1, at({0, 0}));
    EXPECT_EQ(Log{"1"}, pressesSince());
}

TEST_F(MenuTest, AnItemRemovedDuringItsPressIsNotActivated) {
    CCMenuItemSprite* removed = button(1, {0, 0});
    CCMenu* menu = run({removed, button(2, {0, 200})});
    script.down(1, at({0, 0}));
    // The item is removed with cleanup while it is selected. The drain then lets go of any
    // autoreleased hold on it, so the touch that is still in progress must no longer use it.
    menu->removeChild(removed, true);
    pool.drain();
    // Sliding over item 2 and back, then releasing where item 1 used to be, activates nothing.
    script.move(1, at({0, 200}));
    script.move(1, at({0, 0}));
    script.up(1, at({0, 0}));
    script.down(1, at({0, 200}));
    // The same applies to an item removed between down and up: the release does not call it back.
    menu->removeChild(menu->getChildByTag(2), true);
    script.up(1, at({0, 200}));
    EXPECT_EQ(Log{}, pressesSince());
}

TEST_F(MenuTest, LeavingTheStageMidPressLetsGoOfTheItem) {
    CCMenuItemSprite* item = button(1, {0, 0});
    run({item});
    script.down(1, at({0, 0}));
    // Leaving the stage unselects the item and drops the touch. The release after onEnter belongs
    // to that dropped touch, so only touch 2 produces the "1".
    scene->onExit();
    EXPECT_FALSE(item->isSelected());
    scene->onEnter();
    script.up(1, at({0, 0}));
    script.down(2, at({0, 0}));
    script.up(2, at({0, 0}));
    EXPECT_EQ(Log{"1"}, pressesSince());
}

TEST_F(MenuTest, ACallBackMayTakeTheMenuOffTheStage) {
    run({button(1, {0, 0})});
    // The callback runs while the menu is handling the release, so the menu has to cope with
    // leaving the stage from inside its own activation.
    presses->onPress = [this](CCMenuItem*) { scene->onExit(); };
    script.down(1, at({0, 0}));
    script.up(1, at({0, 0}));
    EXPECT_EQ(Log{"1"}, pressesSince());
}

// Checks activate() directly, without touches: a block and a selector both get the item itself as
// the sender.
TEST_F(MenuTest, BlocksAndSelectorsGetTheItem) {
    std::vector<platform::Object*> senders;
    CCMenuItem* withBlock =
        CCMenuItem::itemWithBlock([&](platform::Object* sender) { senders.push_back(sender); });
    withBlock->activate();
    CCMenuItem* withSelector = CCMenuItem::itemWithTarget(presses, menu_selector(Presses::pressed));
    withSelector->setTag(7);
    withSelector->activate();
    // With no target, activation calls nobody, so nothing is logged.
    CCMenuItem* withoutTarget = CCMenuItem::itemWithTarget(nullptr, menu_selector(Presses::pressed));
    withoutTarget->activate();
    // A disabled item ignores activate, which is why the log holds a single "7".
    withSelector->setIsEnabled(false);
    withSelector->activate();
    EXPECT_EQ(std::vector<platform::Object*>{withBlock}, senders);
    EXPECT_EQ(Log{"7"}, pressesSince());
    EXPECT_EQ(CGPointMake(0.5f, 0.5f), withBlock->anchorPoint());
}

TEST_F(MenuTest, ItemBoxesAreInTheParentsSpace) {
    CCMenuItemSprite* item = button(1, {10, 20}, 100, 40);
    // Worked numbers: position (10, 20), size 100 x 40 and anchor (0.5, 0.5) give the origin (10 -
    // 50, 20 - 20) = (-40, 0).
    EXPECT_EQ(CGRectMake(-40, 0, 100, 40), item->rect());
    item->setAnchorPoint(CGPointZero);
    EXPECT_EQ(CGRectMake(10, 20, 100, 40), item->rect());
}

TEST_F(MenuTest, ColourAndOpacityReachEveryItem) {
    CCMenuItemSprite* item = button(1, {0, 0});
    // The menu is never run: colour and opacity reach the items when they are set, with no need
    // for the stage.
    CCMenu* menu = CCMenu::menuWithItems({item});
    menu->setColor({10, 20, 30});
    menu->setOpacity(40);
    EXPECT_EQ((ccColor3B{10, 20, 30}), menu->color());
    EXPECT_EQ(40, menu->opacity());
    // Checks both the normal and the selected image, including the one that is not showing.
    for (CCNode* image : {item->normalImage(), item->selectedImage()}) {
        auto* colour = dynamic_cast<CCRGBAProtocol*>(image);
        EXPECT_EQ((ccColor3B{10, 20, 30}), colour->color());
        EXPECT_EQ(40, colour->opacity());
    }
}

TEST_F(MenuTest, SpriteItemsShowTheImageOfTheirState) {
    struct Case {
        const char* name;
        bool withSelected, withDisabled;
        void (*act)(CCMenuItemSprite*);
        bool normal, selected, disabled;  // shown
    };
    const Case cases[] = {
        {"selected", true, true, [](CCMenuItemSprite* i) { i->selected(); }, false, true, false},
        {"selected, no selected image", false, true, [](CCMenuItemSprite* i) { i->selected(); }, true, false,
         false},
        {"unselected", true, true, [](CCMenuItemSprite* i) { i->selected(), i->unselected(); }, true, false,
         false},
        {"disabled", true, true, [](CCMenuItemSprite* i) { i->setIsEnabled(false); }, false, false, true},
        {"disabled, no disabled image", true, false, [](CCMenuItemSprite* i) { i->setIsEnabled(false); },
         true, false, false},
        {"enabled again", true, true,
         [](CCMenuItemSprite* i) { i->setIsEnabled(false), i->setIsEnabled(true); }, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto square = [] { return CCLayerColor::layerWithColor({255, 255, 255, 255}, 30, 20); };
        // Arguments are normal, selected and disabled image, then a null target and selector; the
        // selected and disabled images may be null.
        CCMenuItemSprite* item =
            CCMenuItemSprite::itemFromNormalSprite(square(), c.withSelected ? square() : nullptr,
                                                   c.withDisabled ? square() : nullptr, nullptr, nullptr);
        // The item takes its size from the normal image.
        EXPECT_EQ(CGSizeMake(30, 20), item->contentSize());
        c.act(item);
        EXPECT_EQ(c.normal, item->normalImage()->visible());
        // Images that were never given are not queried.
        if (c.withSelected) {
            EXPECT_EQ(c.selected, item->selectedImage()->visible());
        }
        if (c.withDisabled) {
            EXPECT_EQ(c.disabled, item->disabledImage()->visible());
        }
    }
    // A new image replaces the old child; the size stays the first normal image's.
    CCMenuItemSprite* item = CCMenuItemSprite::itemFromNormalSprite(
        CCLayerColor::layerWithColor({255, 255, 255, 255}, 30, 20), nullptr);
    // A new normal image twice as wide as the first one.
    CCNode* wider = CCLayerColor::layerWithColor({255, 255, 255, 255}, 60, 20);
    item->setNormalImage(wider);
    // Only one child remains, so the old normal image was removed rather than kept beside the new
    // one.
    EXPECT_EQ(1u, item->children()->count());
    EXPECT_EQ(wider, item->normalImage());
    EXPECT_EQ(CGPointZero, wider->anchorPoint());
    EXPECT_EQ(CGSizeMake(30, 20), item->contentSize());
}

// Uses the font item's zoom: while pressed, the scale goes to 1.2 times its value, so 2 becomes
// 2.4.
TEST_F(MenuTest, LabelItemsZoomWhilePressedAndRestBeforeCallingBack) {
    CCMenuItemFont* item = CCMenuItemFont::itemFromString("Play", presses, menu_selector(Presses::pressed));
    ASSERT_NE(nullptr, item);
    item->setTag(5);
    item->setScale(2);
    float scaleAtCallBack = 0;
    presses->onPress = [&](CCMenuItem* pressed) { scaleAtCallBack = pressed->scale(); };
    run({item});
    script.down(1, at({0, 0}));
    // The zero tick lets the zoom action start. The three 0.05 ticks add up to 0.15 s, more than
    // the tenth of a second the zoom takes, so the scale has settled at 2.4.
    for (ccTime dt : {0.0f, 0.05f, 0.05f, 0.05f}) CCScheduler::sharedScheduler()->tick(dt);
    EXPECT_FLOAT_EQ(2.4f, item->scale());
    script.up(1, at({0, 0}));
    EXPECT_EQ(Log{"5"}, pressesSince());
    // The scale is already back to 2 when the callback runs, so the callback never sees a zoomed
    // item.
    EXPECT_FLOAT_EQ(2, scaleAtCallBack);
    EXPECT_FLOAT_EQ(2, item->scale());
}

TEST_F(MenuTest, ALabelItemCallsBackShowsItsDisabledColourAndZoomsWhileSelected) {
    CCLabelTTF* label = CCLabelTTF::labelWithString("Quit", "DejaVuSans", 20);
    CCMenuItemLabel* item = CCMenuItemLabel::itemWithLabel(label, presses, menu_selector(Presses::pressed));
    item->setTag(7);
    item->activate();
    EXPECT_EQ(Log{"7"}, pressesSince());
    CCMenuItem* heard = nullptr;
    CCMenuItemLabel* withBlock = CCMenuItemLabel::itemWithLabel(
        CCLabelTTF::labelWithString("Back", "DejaVuSans", 20),
        [&](platform::Object* sender) { heard = dynamic_cast<CCMenuItem*>(sender); });
    withBlock->activate();
    EXPECT_EQ(withBlock, heard);

    // Disabled, it shows its disabled colour and calls nobody back; enabled, its own colour again.
    item->setColor({9, 90, 200});
    item->setDisabledColor({1, 2, 3});
    // Disabling paints the label with the disabled colour. The colour set earlier is kept and
    // comes back when the item is enabled.
    item->setIsEnabled(false);
    EXPECT_EQ((ccColor3B{1, 2, 3}), label->color());
    item->activate();
    EXPECT_EQ(Log{}, pressesSince());
    item->setIsEnabled(true);
    EXPECT_EQ((ccColor3B{9, 90, 200}), label->color());

    // Selected, it grows to 1.2 times its scale in a tenth of a second; unselected, it goes back.
    item->setScale(1.5f);
    run({item});
    item->selected();
    // 0.11 s of ticks after the starting zero tick covers the tenth of a second, so 1.5 x 1.2 =
    // 1.8.
    for (ccTime dt : {0.0f, 0.05f, 0.06f}) CCScheduler::sharedScheduler()->tick(dt);
    EXPECT_FLOAT_EQ(1.8f, item->scale());
    item->unselected();
    for (ccTime dt : {0.0f, 0.05f}) CCScheduler::sharedScheduler()->tick(dt);
    // After 0.05 s the shrink back to 1.5 has not finished yet; the next 0.06 s tick completes it.
    EXPECT_GT(item->scale(), 1.5f) << "on its way back";
    CCScheduler::sharedScheduler()->tick(0.06f);
    EXPECT_FLOAT_EQ(1.5f, item->scale());
}

TEST_F(MenuTest, FontItemsUseTheClassSettingsOfTheirTime) {
    // Font name and size are class-wide state shared by every test. An item reads them only when
    // it is created.
    EXPECT_EQ("Marker Felt", CCMenuItemFont::fontName());
    EXPECT_EQ(32, CCMenuItemFont::fontSize());
    CCMenuItemFont* marker = CCMenuItemFont::itemFromString("Go");
    ASSERT_NE(nullptr, marker);
    auto* label = dynamic_cast<CCLabelTTF*>(marker->label());
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("Marker Felt", label->fontName());
    EXPECT_EQ(32, label->fontSize());
    EXPECT_EQ(label->contentSize(), marker->contentSize());
    EXPECT_EQ(CGPointZero, label->anchorPoint());

    CCMenuItemFont::setFontName("DejaVuSerif");
    CCMenuItemFont::setFontSize(12);
    auto* serif = dynamic_cast<CCLabelTTF*>(CCMenuItemFont::itemFromString("Go")->label());
    // Restored before any check, so later tests see the default settings again.
    CCMenuItemFont::setFontName("Marker Felt");
    CCMenuItemFont::setFontSize(32);
    EXPECT_EQ("DejaVuSerif", serif->fontName());
    // The 12-point label is narrower than the 32-point one.
    EXPECT_LT(serif->contentSize().width, label->contentSize().width);

    // A new text resizes the item.
    marker->setString("Go on");
    EXPECT_EQ("Go on", label->string());
    EXPECT_EQ(label->contentSize(), marker->contentSize());
    // Built with new and released by hand, because init fails on the empty string and leaves no
    // factory-made object.
    auto* empty = new CCMenuItemFont;
    EXPECT_ASSERTION((void)empty->initFromString("", nullptr, nullptr),
                     "Value length must be greater than 0");
    empty->release();
}

TEST_F(MenuTest, DisabledLabelItemsAreGreyUntilEnabledAgain) {
    CCMenuItemFont* item = CCMenuItemFont::itemFromString("Options");
    item->setColor({200, 10, 10});
    item->setIsEnabled(false);
    // Disabling shows a fixed grey in place of the colour that was set.
    EXPECT_EQ((ccColor3B{126, 126, 126}), item->color());
    item->setIsEnabled(false);  // unchanged: the colour kept stays the one before
    item->setIsEnabled(true);
    EXPECT_EQ((ccColor3B{200, 10, 10}), item->color());
    // A disabled item neither zooms nor calls back.
    item->setIsEnabled(false);
    // Selecting a disabled item does nothing: it is neither zoomed nor marked as selected.
    item->selected();
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, TogglesCycleThroughTheirItemsBeforeCallingBack) {
    std::vector<unsigned> indices;
    // Builds sub-items 10 high and of the given width, with no selected image.
    auto sub = [](float width) {
        return CCMenuItemSprite::itemFromNormalSprite(CCLayerColor::layerWithColor({0, 0, 0, 255}, width, 10),
                                                      nullptr);
    };
    CCMenuItem* a = sub(10);
    CCMenuItem* b = sub(20);
    CCMenuItem* c = sub(30);
    CCMenuItemToggle* toggle = CCMenuItemToggle::itemWithBlock(
        [&](platform::Object* sender) {
            indices.push_back(static_cast<CCMenuItemToggle*>(sender)->selectedIndex());
        },
        {a, b, c});
    EXPECT_EQ(0u, toggle->selectedIndex());
    EXPECT_EQ(a, toggle->selectedItem());
    // The toggle takes the size of the item it shows, and that item sits at the toggle's centre,
    // (5, 5) for a 10 x 10 item.
    EXPECT_EQ(CGSizeMake(10, 10), toggle->contentSize());
    EXPECT_EQ(CGPointMake(5, 5), a->position());
    toggle->setColor({1, 2, 3});
    toggle->setOpacity(9);
    // Each activation moves the index on before the callback runs, wrapping after the last item,
    // so the callbacks see 1, 2 and then 0.
    for (int i = 0; i < 3; ++i) toggle->activate();
    EXPECT_EQ((std::vector<unsigned>{1, 2, 0}), indices);
    EXPECT_EQ(1u, toggle->children()->count());
    // The colour was set while item c was not showing, yet c has it, so the toggle passes its
    // colour to every sub-item.
    EXPECT_EQ((ccColor3B{1, 2, 3}), dynamic_cast<CCRGBAProtocol*>(c)->color());
    EXPECT_EQ(9, toggle->opacity());

    // Selection passes to the item shown; an index past the items changes nothing.
    toggle->setSelectedIndex(1);
    toggle->selected();
    EXPECT_TRUE(b->isSelected());
    // Index 3 is past the last of the three items, so the toggle keeps b and b's size of 20 x 10.
    toggle->setSelectedIndex(3);
    EXPECT_EQ(1u, toggle->selectedIndex());
    EXPECT_EQ(CGSizeMake(20, 10), toggle->contentSize());
    toggle->setIsEnabled(false);
    // Disabling also reaches item c, which is not showing.
    EXPECT_FALSE(c->isEnabled());

    // Without items a toggle shows nothing and still calls back.
    CCMenuItemToggle* empty =
        CCMenuItemToggle::itemWithBlock([&](platform::Object*) { indices.push_back(99); }, {});
    empty->activate();
    EXPECT_EQ(nullptr, empty->selectedItem());
    EXPECT_EQ(99u, indices.back());
}

TEST_F(MenuTest, AlignmentsPlaceItemsAroundTheOrigin) {
    struct Case {
        const char* name;
        std::vector<CGSize> sizes;
        std::function<void(CCMenu*)> align;
        std::vector<CGPoint> positions;
    };
    // The default padding works out to 5. Vertically: 3 x 20 + 2 x 5 = 70 high, so the first
    // centre is at 35 - 10 = 25. Horizontally: 20 + 5 + 40 = 65 wide, so the first centre is at
    // -32.5 + 10 = -22.5.
    const Case cases[] = {
        {"vertically",
         {{40, 20}, {40, 20}, {40, 20}},
         [](CCMenu* m) { m->alignItemsVertically(); },
         {{0, 25}, {0, 0}, {0, -25}}},
        {"vertically with padding",
         {{40, 20}, {40, 10}},
         [](CCMenu* m) { m->alignItemsVerticallyWithPadding(10); },
         {{0, 10}, {0, -15}}},
        {"horizontally",
         {{20, 40}, {40, 40}},
         [](CCMenu* m) { m->alignItemsHorizontally(); },
         {{-22.5f, 0}, {12.5f, 0}}},
        {"horizontally with padding",
         {{10, 5}, {10, 5}, {10, 5}},
         [](CCMenu* m) { m->alignItemsHorizontallyWithPadding(0); },
         {{-10, 0}, {0, 0}, {10, 0}}},
        // Rows of 2 and 1 items 30 high: 65 high in all, the first row's middle 32 - 15 above.
        {"in columns",
         {{40, 30}, {40, 30}, {40, 30}},
         [](CCMenu* m) {
             m->alignItemsInColumns({2, 1});
         },
         {{-512 + 1024 / 3.0f, 17}, {-512 + 2048 / 3.0f, 17}, {0, -18}}},
        // Columns of 2 and 1 items, 40 and 20 wide, 10 apart: 70 wide in all. A column's first
        // item stands half the column's height (65, then 30) above the origin.
        {"in rows",
         {{40, 30}, {20, 30}, {20, 30}},
         [](CCMenu* m) {
             m->alignItemsInRows({2, 1});
         },
         {{-15, 32.5f}, {-15, -2.5f}, {25, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CCMenuItem*> items;
        for (CGSize size : c.sizes) items.push_back(button(0, CGPointZero, size.width, size.height));
        // The menu is never run, because alignment only sets the items' positions.
        c.align(CCMenu::menuWithItems(items));
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The tolerance allows for the thirds used in the column case.
            EXPECT_NEAR(c.positions[i].x, items[i]->position().x, 1e-3) << i;
            EXPECT_NEAR(c.positions[i].y, items[i]->position().y, 1e-3) << i;
        }
    }
}

TEST_F(MenuTest, GridAlignmentsCheckTheirCounts) {
    struct Case {
        std::vector<unsigned> counts;
        const char* columnsMessage;
        const char* rowsMessage;
    };
    const Case cases[] = {
        {{1},
         "Too many menu items for the amount of rows/columns.",
         "Too many menu items for the amount of rows/columns."},
        {{0, 2}, "Can't have zero columns on a row", "Can't have zero rows on a column"},
        {{3},
         "Too many rows/columns for available menu items.",
         "Too many rows/columns for available menu items."},
    };
    // Two items, so the counts {1} leave one item over, {0, 2} has an empty line, and {3} asks for
    // more places than there are items.
    CCMenu* menu = CCMenu::menuWithItems({button(1, {}), button(2, {})});
    for (const Case& c : cases) {
        EXPECT_ASSERTION(menu->alignItemsInColumns(c.counts), c.columnsMessage);
        EXPECT_ASSERTION(menu->alignItemsInRows(c.counts), c.rowsMessage);
    }
}

TEST_F(MenuTest, MenusAndItemsNeedTheirOwnInitialisers) {
    // init() without items must assert. The objects are made with new and released by hand, since
    // no factory returns them.
    auto* menu = new CCMenu;
    EXPECT_ASSERTION((void)menu->init(), "CCMenu: Init not supported.");
    menu->release();
    auto* item = new CCMenuItem;
    EXPECT_ASSERTION((void)item->init(), "MenuItemInit: Init not supported.");
    item->release();
    // A menu accepts only menu items as children.
    EXPECT_ASSERTION(CCMenu::menuWithItems({})->addChild(CCNode::node()),
                     "Menu only supports MenuItem objects as children");
}

}  // namespace
}  // namespace nimbrel2d::test
