/*
 * Checks that the tween action drives a property named by a string key from one value to another
 * through setValueForKey. This works for the node's own keys and for a key a subclass adds.
 * GaugeNode handles "level" itself and passes every other key to CCNode, which raises for a key it
 * does not know.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCActionTween.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;

/// A node with one float property of its own.
class GaugeNode : public CCNode {
public:
    PF_NO_FACTORY(GaugeNode, node);
    static GaugeNode* make() {
        auto* n = new GaugeNode;
        return autoreleaseIfInitialised(n, n->init());
    }
    // Keys other than "level" go to the base class, so rotation, scale and the other node keys
    // still work on a gauge.
    void setValueForKey(float value, const std::string& key) override {
        if (key == "level") {
            level = value;
        } else {
            CCNode::setValueForKey(value, key);
        }
    }
    float level = 0;
};

class TweenActionTest : public ActionTestBase {
protected:
    // The gauge member is initialised before this body runs, so the base's node points at the
    // gauge and runSampling drives it.
    TweenActionTest() { node = gauge; }
    GaugeNode* gauge = GaugeNode::make();
};

TEST_F(TweenActionTest, DrivesANamedPropertyFromOneValueToAnother) {
    struct Case {
        const char* name;
        std::function<CCActionTween*()> make;
        std::function<float()> read;
        std::vector<float> expected;
    };
    // The "scale" key sets both axes, so the reading sums them: 1 + 1 = 2 at the start and 3 + 3 =
    // 6 at the end. The reversed case swaps the from and to values, giving 50, 30, 10.
    const Case cases[] = {
        {"rotation",
         [] { return CCActionTween::actionWithDuration(2, "rotation", 10, 50); },
         [this] { return node->rotation(); },
         {10, 30, 50}},
        {"scale",
         [] { return CCActionTween::actionWithDuration(2, "scale", 1, 3); },
         [this] { return node->scaleX() + node->scaleY(); },
         {2, 4, 6}},
        {"scaleY",
         [] { return CCActionTween::actionWithDuration(2, "scaleY", 0, -1); },
         [this] { return node->scaleY(); },
         {0, -0.5f, -1}},
        {"vertexZ",
         [] { return CCActionTween::actionWithDuration(2, "vertexZ", 4, 0); },
         [this] { return node->vertexZ(); },
         {4, 2, 0}},
        {"a subclass's key",
         [] { return CCActionTween::actionWithDuration(2, "level", 0.25f, 0.75f); },
         [this] { return gauge->level; },
         {0.25f, 0.5f, 0.75f}},
        {"reversed",
         [] { return CCActionTween::actionWithDuration(2, "rotation", 10, 50)->reverse(); },
         [this] { return node->rotation(); },
         {50, 30, 10}},
    };
    for (const Case& c : cases) {
        CCActionTween* tween = c.make();
        EXPECT_EQ(c.expected, runSampling(tween, c.read)) << c.name;
        auto copy = Ref<CCActionTween>::adopt(tween->copy());
        EXPECT_EQ(c.expected, runSampling(copy.get(), c.read)) << c.name << " copy";
    }
}

TEST_F(TweenActionTest, AnUnknownKeyRaises) {
    CCNode* plain = CCNode::node();
    // The expected message contains the node's address, formatted with %p from the same pointer,
    // so it matches only this instance.
    EXPECT_RAISES(plain->setValueForKey(1, "width"), "NSUnknownKeyException",
                  platform::format("[<CCNode %p> setValue:forUndefinedKey:]: this class is not key value "
                                   "coding-compliant for the key width.",
                                   static_cast<void*>(plain)));
}

}  // namespace
}  // namespace nimbrel2d::test
