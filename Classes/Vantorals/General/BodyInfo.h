#pragma once

#include <box2d/b2_body.h>

#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {
class CCNode;
}

namespace vantorals {

/// The game's record of one physics body, living exactly as long as the body (see GameWorld).
class BodyInfo : public platform::Object {
public:
    std::string name;
    std::string bodyType;
    /// The game object reached from a contact (a diamond, a trampoline); kept alive by the record.
    platform::Ref<platform::Object> gameObject;
    bool mustBeDestroyed = false;
    /// The body's sprite, owned by the level layer. Box2D 2.4 has one user-data slot per body, so
    /// the sprite rides in the record.
    nimbrel2d::CCNode* sprite = nullptr;

    /// The record of a body made through GameWorld. Inline: the level looks up every body's record
    /// every frame.
    static BodyInfo* of(const b2Body* body) {
        return reinterpret_cast<BodyInfo*>(const_cast<b2Body*>(body)->GetUserData().pointer);
    }

protected:
    ~BodyInfo() override = default;
};

}  // namespace vantorals
