/*
 * Keeps a reference-counted game record on each Box2D body and joint through its user-data
 * pointer. Creation attaches a new BodyInfo or JointInfo, whose initial count is the slot's
 * reference, and destruction releases it. Joints that Box2D destroys along with a body are caught
 * by SayGoodbye, through the destruction listener registered in the constructor.
 */
#include "Classes/Vantorals/General/GameWorld.h"

#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/JointInfo.h"
#include "libs/nimbrel2d/CCNode.h"

namespace vantorals {

namespace {

// The records are held by the user-data slots: a fresh record's own count is the slot's reference.
void dropJointRecord(b2Joint* joint) {
    JointInfo* info = JointInfo::of(joint);
    if (!info) return;
    if (info->chainNode) info->chainNode->removeFromParentAndCleanup(true);
    // Cleared before the release, so a later JointInfo::of on this joint returns null and the
    // record cannot be released twice.
    joint->GetUserData().pointer = 0;
    info->release();
}

}  // namespace

GameWorld::GameWorld(b2Vec2 gravity) : world_(std::make_unique<b2World>(gravity)) {
    world_->SetDestructionListener(this);
}

GameWorld::~GameWorld() {
    for (b2Body* body = world_->GetBodyList(); body;) {
        // The next pointer is read before destroying, since the destroyed body leaves the world's
        // list.
        b2Body* next = body->GetNext();
        destroyBody(body);
        body = next;
    }
    for (b2Joint* joint = world_->GetJointList(); joint;) {
        b2Joint* next = joint->GetNext();
        destroyJoint(joint);
        joint = next;
    }
    world_.reset();
}

b2Body* GameWorld::createBody(const b2BodyDef& def) {
    b2Body* body = world_->CreateBody(&def);
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(new BodyInfo);
    return body;
}

b2Joint* GameWorld::createJoint(const b2JointDef& def) {
    b2Joint* joint = world_->CreateJoint(&def);
    joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(new JointInfo);
    return joint;
}

void GameWorld::destroyBody(b2Body* body) {
    BodyInfo* info = BodyInfo::of(body);
    world_->DestroyBody(body);  // says goodbye to the body's joints first
    if (info) info->release();
}

void GameWorld::destroyJoint(b2Joint* joint) {
    // Box2D calls the listener only for implicit destruction, so an explicit destroy drops the
    // record itself, while the joint still exists.
    dropJointRecord(joint);
    world_->DestroyJoint(joint);
}

void GameWorld::SayGoodbye(b2Joint* joint) { dropJointRecord(joint); }

}  // namespace vantorals
