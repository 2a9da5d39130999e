/*
 * Checks the records GameWorld keeps for each body and joint: their defaults when made, and their
 * release when a body is destroyed or the world goes out of scope. Watched sets a caller's flag
 * from its destructor, so a test can read that flag to learn whether the last reference to a game
 * object or launch target has gone. addBody and addChain create bodies and joints through the
 * GameWorld, so each one they return has a record to inspect.
 */
#include <gtest/gtest.h>

#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameWorld.h"
#include "Classes/Vantorals/General/JointInfo.h"
#include "libs/nimbrel2d/CCNode.h"

using platform::Ref;
using vantorals::BodyInfo;
using vantorals::GameWorld;
using vantorals::JointInfo;

namespace {

// Says when the last reference to it goes.
class Watched : public platform::Object {
public:
    explicit Watched(bool& gone) : gone_(gone) {}

protected:
    // Runs only when the last Ref to the object is released, so a true flag means nothing still
    // holds it.
    ~Watched() override { gone_ = true; }

private:
    bool& gone_;
};

Ref<platform::Object> watched(bool& gone) { return platform::makeRef<Watched>(gone); }

b2Body* addBody(GameWorld& world, b2Vec2 at) {
    b2BodyDef def;
    def.position = at;
    return world.createBody(def);
}

b2Joint* addChain(GameWorld& world, b2Body* a, b2Body* b) {
    b2DistanceJointDef def;
    // Anchoring at both bodies' current positions makes the joint's rest length their distance, 1
    // metre for bodies at (0, 0) and (1, 0).
    def.Initialize(a, b, a->GetPosition(), b->GetPosition());
    return world.createJoint(def);
}

}  // namespace

TEST(GameWorld, NewRecordsHoldTheDefaults) {
    GameWorld world({0, -10});
    b2Body* body = addBody(world, {0, 0});
    const BodyInfo* info = BodyInfo::of(body);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "");
    EXPECT_EQ(info->bodyType, "");
    EXPECT_FALSE(info->gameObject);
    EXPECT_FALSE(info->mustBeDestroyed);
    const JointInfo* joint = JointInfo::of(addChain(world, body, addBody(world, {1, 0})));
    ASSERT_NE(joint, nullptr);
    EXPECT_FALSE(joint->launchTarget);
    EXPECT_FALSE(joint->cutProhibition);
}

TEST(GameWorld, DestroyingABodyDropsItsRecordAndItsJointsRecordsAndChains) {
    GameWorld world({0, -10});
    bool gameObjectGone = false, targetGone = false, otherTargetGone = false;
    auto layer = Ref<nimbrel2d::CCNode>(nimbrel2d::CCNode::node());
    b2Body* hub = addBody(world, {0, 0});
    BodyInfo::of(hub)->gameObject = watched(gameObjectGone);
    b2Joint* first = addChain(world, hub, addBody(world, {1, 0}));
    // The hub has a game object and one chain with a launch target and a chain node; the second
    // chain joins two bodies apart from the hub and must come through untouched.
    b2Joint* other = addChain(world, addBody(world, {2, 0}), addBody(world, {3, 0}));
    JointInfo::of(first)->launchTarget = watched(targetGone);
    JointInfo::of(other)->launchTarget = watched(otherTargetGone);
    auto chain = Ref<nimbrel2d::CCNode>(nimbrel2d::CCNode::node());
    layer->addChild(chain.get());
    JointInfo::of(first)->chainNode = chain.get();

    world.destroyBody(hub);

    EXPECT_TRUE(gameObjectGone);
    EXPECT_TRUE(targetGone);
    // The chain node is taken out of its layer, not only dropped from the record.
    EXPECT_EQ(chain->parent(), nullptr);
    EXPECT_FALSE(otherTargetGone);
    // Of the two joints, only the one between the untouched bodies is left.
    EXPECT_EQ(world.world()->GetJointCount(), 1);
}

TEST(GameWorld, TeardownDropsEveryRecord) {
    bool bodyGone = false, jointGone = false;
    {
        GameWorld world({0, -10});
        b2Body* a = addBody(world, {0, 0});
        BodyInfo::of(a)->gameObject = watched(bodyGone);
        JointInfo::of(addChain(world, a, addBody(world, {1, 0})))->launchTarget = watched(jointGone);
    }
    // Leaving the block destroyed the world, which let go of the references in both records.
    EXPECT_TRUE(bodyGone);
    EXPECT_TRUE(jointGone);
}
