// Class factories hand out their own class: composites nest as the game writes them, and a
// factory a subclass does not define is refused rather than building the base class.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "libs/nimbrel2d/CCActionEase.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "libs/nimbrel2d/CCActionRotate.h"
#include "libs/nimbrel2d/CCActionVisibility.h"
#include "libs/nimbrel2d/CCLayerGradient.h"
#include "libs/nimbrel2d/CCMultiplexLayer.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"

namespace nimbrel2d::test {
namespace {

template <class T>
concept HasNode = requires {
    T::node();
};
template <class T>
concept HasSharedDirector = requires {
    T::sharedDirector();
};

// A layer without a plain initialiser of its own cannot be made by the one it inherits.
static_assert(HasNode<CCLayer> && !HasNode<CCLayerColor> && !HasNode<CCLayerGradient> &&
              !HasNode<CCMultiplexLayer>);
// A driver is chosen with setDirectorType; asking a driver class for the shared director is refused.
static_assert(HasSharedDirector<CCDirectorIOS> && !HasSharedDirector<CCDirectorTimer> &&
              !HasSharedDirector<CCDirectorFast> && !HasSharedDirector<CCDirectorFastThreaded> &&
              !HasSharedDirector<CCDirectorDisplayLink>);

// A subclass that does not say which plain factory it has cannot be built through the helpers.
class Forgetful : public CCLayer {};
static_assert(!platform::SaysWhichFactory<Forgetful> && platform::SaysWhichFactory<CCLayerGradient> &&
              platform::SaysWhichFactory<CCSequence>);

TEST(ClassFactoryTest, PlainFactoriesBuildTheirOwnClass) {
    const std::vector<std::pair<platform::Object*, const std::type_info*>> made{
        {CCNode::node(), &typeid(CCNode)},
        {CCLayer::node(), &typeid(CCLayer)},
        {CCScene::node(), &typeid(CCScene)},
        {CCArray::array(), &typeid(CCArray)},
        {CCShow::action(), &typeid(CCShow)},
        {CCHide::action(), &typeid(CCHide)},
        {CCToggleVisibility::action(), &typeid(CCToggleVisibility)},
    };
    for (const auto& [object, type] : made) {
        ASSERT_TRUE(object);
        EXPECT_EQ(*type, typeid(*object)) << type->name();
        EXPECT_EQ(1u, object->retainCount()) << "autoreleased, held by the pool alone";
    }
}

class NestingTest : public ActionTestBase {};

/// Where the node is and how it is turned.
struct Pose {
    float x, y, rotation;
};

struct Nesting {
    std::string name;
    std::function<CCAction*()> make;
    std::vector<ccTime> steps;
    /// The node's pose after each step.
    std::vector<Pose> poses;
};

CCMoveBy* right() { return CCMoveBy::actionWithDuration(1, {10, 0}); }
CCMoveBy* up() { return CCMoveBy::actionWithDuration(1, {0, 10}); }
CCRotateBy* turn() { return CCRotateBy::actionWithDuration(1, 90); }

TEST_F(NestingTest, CompositesNestWithoutCasts) {
    const std::vector<Nesting> nestings{
        {"repeat forever around a sequence",
         [] { return CCRepeatForever::actionWithAction(CCSequence::actions(right(), up())); },
         {0, 1, 1, 1, 1},
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}, {20, 20, 0}}},
        {"ease around a sequence",
         [] { return CCEaseIn::actionWithAction(CCSequence::actions(right(), up()), 2); },
         {0, 1, 1},
         {{0, 0, 0}, {5, 0, 0}, {10, 10, 0}}},
        {"speed around a spawn",
         [] { return CCSpeed::actionWithAction(CCSpawn::actions(right(), turn()), 2); },
         {0, 0.25f, 0.25f},
         {{0, 0, 0}, {5, 0, 45}, {10, 0, 90}}},
        {"repeat around a sequence that starts with a spawn",
         [] {
             return CCRepeat::actionWithAction(CCSequence::actions(CCSpawn::actions(right(), turn()), up()),
                                               2);
         },
         {0, 1, 1, 1, 1},
         {{0, 0, 0}, {10, 0, 90}, {10, 10, 90}, {20, 10, 180}, {20, 20, 180}}},
        {"sequence of an eased sequence, a turn and an instant action",
         [] {
             return CCSequence::actions(CCEaseOut::actionWithAction(CCSequence::actions(right(), up()), 1),
                                        turn(), CCShow::action());
         },
         {0, 1, 1, 1},
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 90}}},
    };
    for (const Nesting& nesting : nestings) {
        SCOPED_TRACE(nesting.name);
        node->setPosition(CGPointZero);
        node->setRotation(0);
        const auto seen = runSampling(
            nesting.make(),
            [this] {
                return Pose{node->position().x, node->position().y, node->rotation()};
            },
            nesting.steps);
        ASSERT_EQ(nesting.poses.size(), seen.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "after step " << i);
            EXPECT_NEAR(nesting.poses[i].x, seen[i].x, 1e-3);
            EXPECT_NEAR(nesting.poses[i].y, seen[i].y, 1e-3);
            EXPECT_NEAR(nesting.poses[i].rotation, seen[i].rotation, 1e-3);
        }
        node->stopAllActions();
    }
}

}  // namespace
}  // namespace nimbrel2d::test
