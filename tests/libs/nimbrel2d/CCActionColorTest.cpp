/*
 * Tests the fade and tint actions on ColorNode, a node that keeps a colour and an opacity and
 * offers them through CCRGBAProtocol. looks() sets a starting colour and opacity, runs an action
 * over 2 s and records opacity and channels at t 0, 0.5 and 1. The tests cover each action and its
 * copy, the reverses that exist and those that assert, and a node without colour, which the
 * actions must leave alone and still finish on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "libs/nimbrel2d/CCActionColor.h"
#include "libs/nimbrel2d/CCRGBAProtocol.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;

/// A node with a colour and an opacity.
class ColorNode : public CCNode, public CCRGBAProtocol {
public:
    PF_NO_FACTORY(ColorNode, node);
    // Returns the node autoreleased only if init succeeds.
    static ColorNode* make() {
        auto* n = new ColorNode;
        return autoreleaseIfInitialised(n, n->init());
    }
    ccColor3B color() const override { return color_; }
    void setColor(ccColor3B color) override { color_ = color; }
    GLubyte opacity() const override { return opacity_; }
    void setOpacity(GLubyte opacity) override { opacity_ = opacity; }

private:
    // The node starts white and fully opaque until a test sets otherwise.
    ccColor3B color_ = ccWHITE;
    GLubyte opacity_ = 255;
};

/// What a fade or a tint shows: opacity, then the three channels.
using Look = std::vector<int>;

class ColorActionTest : public ActionTestBase {
protected:
    // Makes the coloured node the one runSampling drives.
    ColorActionTest() { node = colored; }

    std::vector<Look> looks(CCAction* action, GLubyte opacity, ccColor3B color) {
        // The starting look is set before each run, so an original and its copy begin from the
        // same state.
        colored->setOpacity(opacity);
        colored->setColor(color);
        return runSampling(action, [this] {
            const ccColor3B c = colored->color();
            // Channels widen to int so a Look compares as plain numbers.
            return Look{colored->opacity(), c.r, c.g, c.b};
        });
    }

    ColorNode* colored = ColorNode::make();
};

TEST_F(ColorActionTest, FadesAndTintsAndTheirCopies) {
    struct Case {
        const char* name;
        GLubyte opacity;
        ccColor3B color;
        std::function<CCActionInterval*()> make;
        std::vector<Look> expected;
    };
    const ccColor3B grey{10, 20, 30};
    // The values at half way are truncated. A fade in gives 255 × 0.5 = 127.5, shown as 127. A
    // tint to from 100 towards 255 gives 177.5, shown as 177. A tint by of +20 on 250 gives 260 at
    // the end, which shows as 4 at the half-way step's 260 − 256 and 14 at the end's 270 − 256;
    // −10 on 0 wraps the same way to 251 and 246.
    const Case cases[] = {
        // A fade-in starts from nothing, whatever the opacity was.
        {"fade in",
         200,
         grey,
         [] { return CCFadeIn::actionWithDuration(2); },
         {{0, 10, 20, 30}, {127, 10, 20, 30}, {255, 10, 20, 30}}},
        {"fade out",
         100,
         grey,
         [] { return CCFadeOut::actionWithDuration(2); },
         {{255, 10, 20, 30}, {127, 10, 20, 30}, {0, 10, 20, 30}}},
        {"fade to",
         200,
         grey,
         [] { return CCFadeTo::actionWithDuration(2, 50); },
         {{200, 10, 20, 30}, {125, 10, 20, 30}, {50, 10, 20, 30}}},
        {"tint to",
         9,
         {255, 0, 100},
         [] { return CCTintTo::actionWithDuration(2, 0, 128, 255); },
         {{9, 255, 0, 100}, {9, 127, 64, 177}, {9, 0, 128, 255}}},
        {"tint by",
         9,
         {200, 100, 0},
         [] { return CCTintBy::actionWithDuration(2, -100, 50, 10); },
         {{9, 200, 100, 0}, {9, 150, 125, 5}, {9, 100, 150, 10}}},
        // Channels pushed out of 0 to 255 keep the low byte of the truncated value.
        {"tint by, out of range",
         9,
         {250, 0, 0},
         [] { return CCTintBy::actionWithDuration(2, 20, -10, 0); },
         {{9, 250, 0, 0}, {9, 4, 251, 0}, {9, 14, 246, 0}}},
    };
    // The copy must produce the same samples as the original.
    for (const Case& c : cases) {
        CCActionInterval* action = c.make();
        EXPECT_EQ(c.expected, looks(action, c.opacity, c.color)) << c.name;
        // copy() hands over ownership, so adopt takes it without another retain.
        auto copy = Ref<CCActionInterval>::adopt(action->copy());
        EXPECT_EQ(action->className(), copy->className()) << c.name;
        EXPECT_EQ(c.expected, looks(copy, c.opacity, c.color)) << c.name << " copy";
    }
}

TEST_F(ColorActionTest, Reverses) {
    // A fade in and a fade out reverse to each other and keep their duration.
    EXPECT_EQ("CCFadeOut", CCFadeIn::actionWithDuration(2)->reverse()->className());
    EXPECT_EQ("CCFadeIn", CCFadeOut::actionWithDuration(2)->reverse()->className());
    EXPECT_EQ(2, CCFadeOut::actionWithDuration(2)->reverse()->duration());
    // The reversed tint by negates its deltas, so starting from (100, 150, 10) it returns to (200,
    // 100, 0).
    EXPECT_EQ((std::vector<Look>{{9, 100, 150, 10}, {9, 150, 125, 5}, {9, 200, 100, 0}}),
              looks(CCTintBy::actionWithDuration(2, -100, 50, 10)->reverse(), 9, {100, 150, 10}));
    // A fade to and a tint to name an absolute target, so they have no reverse and hit the base
    // class assertion.
    EXPECT_ASSERTION(CCFadeTo::actionWithDuration(1, 5)->reverse(),
                     "CCIntervalAction: reverse not implemented.");
    EXPECT_ASSERTION(CCTintTo::actionWithDuration(1, 1, 2, 3)->reverse(),
                     "CCIntervalAction: reverse not implemented.");
}

TEST_F(ColorActionTest, ANodeWithoutColourIsLeftAlone) {
    // The plain node has no colour or opacity. Every action in the spawn must run to its end
    // without touching it and then be removed.
    CCNode* plain = CCNode::node();
    node = plain;
    runSampling(
        CCSpawn::actions(CCFadeIn::actionWithDuration(2), CCFadeTo::actionWithDuration(2, 3),
                         CCTintTo::actionWithDuration(2, 1, 2, 3), CCTintBy::actionWithDuration(2, 1, 2, 3)),
        [] { return 0; });
    EXPECT_EQ(0u, plain->numberOfRunningActions());
}

}  // namespace
}  // namespace nimbrel2d::test
