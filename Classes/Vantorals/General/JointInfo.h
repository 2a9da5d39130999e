#pragma once

#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

class b2Joint;

namespace nimbrel2d {
class CCNode;
}

namespace vantorals {

/// The game's record of one joint, living exactly as long as the joint (see GameWorld).
class JointInfo : public platform::Object {
public:
    /// Sent `launch` when a swipe cuts the joint (a catapult, a crossbow).
    platform::Ref<platform::Object> launchTarget;
    bool cutProhibition = false;
    /// The chain sprite laid along the joint, owned by the level layer (the joint's one user-data
    /// slot holds the record).
    nimbrel2d::CCNode* chainNode = nullptr;

    /// The record of a joint made through GameWorld.
    static JointInfo* of(const b2Joint* joint);

protected:
    ~JointInfo() override = default;
};

}  // namespace vantorals
