#pragma once

#include <box2d/b2_joint.h>
#include <box2d/b2_math.h>

#include <limits>

#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {
class CCNode;
}

namespace vantorals {

/// The anchors a chain sprite was last laid between and the rotation they gave it, so that a chain
/// whose ends stayed put is not measured again. Never laid, it matches no anchors.
struct ChainLayout {
    b2Vec2 from{std::numeric_limits<float>::quiet_NaN(), 0};
    b2Vec2 to;
    float rotation = 0;
};

/// The game's record of one joint, living exactly as long as the joint (see GameWorld).
class JointInfo : public platform::Object {
public:
    /// Sent `launch` when a swipe cuts the joint (a catapult, a crossbow).
    platform::Ref<platform::Object> launchTarget;
    bool cutProhibition = false;
    /// The chain sprite laid along the joint (only ever a distance joint), owned by the level layer
    /// (the joint's one user-data slot holds the record).
    nimbrel2d::CCNode* chainNode = nullptr;
    ChainLayout chainLayout;

    /// The record of a joint made through GameWorld. Inline: the level looks up every chain's record
    /// every frame.
    static JointInfo* of(const b2Joint* joint) {
        return reinterpret_cast<JointInfo*>(const_cast<b2Joint*>(joint)->GetUserData().pointer);
    }

protected:
    ~JointInfo() override = default;
};

}  // namespace vantorals
