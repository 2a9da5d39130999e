/*
 * Checks instant actions that show, hide, toggle, flip and place a sprite. Each must act inside
 * runAction, before any tick, and then leave no action running. Every case also runs a copy, which
 * must keep the class and effect, and the reverse, which must be a new action. Flip actions on a
 * plain node must also finish without staying in the action list.
 */
#include <gtest/gtest.h>

#include <functional>

#include "libs/nimbrel2d/CCActionFlip.h"
#include "libs/nimbrel2d/CCActionPlace.h"
#include "libs/nimbrel2d/CCActionVisibility.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;

/// What the instant actions change.
struct State {
    bool visible = true;
    bool flipX = false, flipY = false;
    CGPoint position;
    bool operator==(const State&) const = default;
};

class InstantActionTest : public ActionTestBase {
protected:
    InstantActionTest() {
        node = flippable;
        node->onEnter();
    }
    State state() const {
        return {flippable->visible(), flippable->flipX(), flippable->flipY(), flippable->position()};
    }
    void set(const State& s) {
        flippable->setVisible(s.visible);
        flippable->setFlipX(s.flipX);
        flippable->setFlipY(s.flipY);
        flippable->setPosition(s.position);
    }
    /// Runs the action from `from` and returns the state right after runAction, before any tick.
    State after(CCAction* action, const State& from) {
        set(from);
        node->runAction(action);
        // The state is read before the tick, so an action that only took effect on a later tick
        // would fail here.
        State seen = state();
        // The tick lets the finished instant action be removed, and the next line requires that
        // none is left running.
        tick(0.1f);
        EXPECT_EQ(0u, node->numberOfRunningActions()) << action->className();
        return seen;
    }

    CCSprite* flippable = CCSprite::node();
};

TEST_F(InstantActionTest, ActInsideRunActionAndCopiesAndReversesDoTheSame) {
    struct Case {
        std::function<CCActionInstant*()> make;
        State from, to, reversed;
    };
    const State shown{true, false, false, {1, 2}};
    const State hidden{false, false, false, {1, 2}};
    const State flippedX{true, true, false, {1, 2}};
    const State flippedY{true, false, true, {1, 2}};
    const State placed{true, false, false, {30, 40}};
    // The reversed column is the reverse run from the same start. Flip-x(true) reverses to
    // flip-x(false), so from shown it stays shown. A toggle's reverse toggles again, and place
    // reverses to the same place.
    const Case cases[] = {
        {[] { return CCShow::action(); }, hidden, shown, hidden},
        {[] { return CCHide::action(); }, shown, hidden, shown},
        {[] { return CCToggleVisibility::action(); }, shown, hidden, hidden},
        {[] { return CCToggleVisibility::action(); }, hidden, shown, shown},
        {[] { return CCFlipX::actionWithFlipX(true); }, shown, flippedX, shown},
        {[] { return CCFlipX::actionWithFlipX(false); }, flippedX, shown, flippedX},
        {[] { return CCFlipY::actionWithFlipY(true); }, shown, flippedY, shown},
        {[] {
             return CCPlace::actionWithPosition({30, 40});
         },
         shown, placed, placed},
    };
    for (const Case& c : cases) {
        CCActionInstant* action = c.make();
        const std::string name = action->className();
        EXPECT_EQ(c.to, after(action, c.from)) << name;
        auto copy = Ref<CCActionInstant>::adopt(action->copy());
        EXPECT_EQ(name, copy->className());
        EXPECT_EQ(c.to, after(copy, c.from)) << name << " copy";
        CCFiniteTimeAction* reverse = action->reverse();
        // The reverse must be a distinct object, even where it acts exactly like the action, as
        // for a toggle.
        EXPECT_NE(action, reverse) << name;
        EXPECT_EQ(c.reversed, after(reverse, c.from)) << name << " reverse";
    }
    EXPECT_EQ("CCHide", CCShow::action()->reverse()->className());
    EXPECT_EQ("CCShow", CCHide::action()->reverse()->className());
}

TEST_F(InstantActionTest, ToggleTwiceLeavesTheNodeAsItWas) {
    set({false, false, false, {}});
    // Starting hidden, two toggles in one sequence end hidden, and a tick of 0 is enough to run
    // both.
    node->runAction(CCSequence::actions(CCToggleVisibility::action(), CCToggleVisibility::action()));
    tick(0);
    EXPECT_FALSE(node->visible());
}

TEST_F(InstantActionTest, FlipsLeaveANodeThatCannotFlipAlone) {
    CCNode* plain = CCNode::node();
    plain->onEnter();
    plain->runAction(CCFlipX::actionWithFlipX(true));
    plain->runAction(CCFlipY::actionWithFlipY(true));
    tick(0.1f);
    EXPECT_EQ(0u, plain->numberOfRunningActions());
    plain->onExit();
}

}  // namespace
}  // namespace nimbrel2d::test
