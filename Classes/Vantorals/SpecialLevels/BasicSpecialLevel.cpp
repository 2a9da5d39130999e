/*
 * Gives level scripts access by name to the level's bodies, sprite frames and particle files. Each
 * missing name is reported once through reportMissing, and null comes back so the caller can skip
 * that part. Positions convert between Box2D metres and layer points through
 * PhysicsScale::kPointsPerMetre. Button-moved bodies are kept by name in dictMovedBodies_:
 * moveBody gives one a velocity toward its next edge and flips its direction, and update puts any
 * body that passed an edge back on it. Shuttling platforms keep no state here; the caller carries
 * the counter from one frame's call to the next.
 */
#include "Classes/Vantorals/SpecialLevels/BasicSpecialLevel.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "Classes/Vantorals/SpecialLevels/TouchButton.h"
#include "Classes/orvik32/utils/oBox2dUtilities.h"
#include "libs/nimbrel2d/CCActionColor.h"
#include "libs/nimbrel2d/CCParticleSystemQuad.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

constexpr float kPointsPerMetre = PhysicsScale::kPointsPerMetre;
constexpr float kFade = 0.5f;
constexpr int kButtonZ = 300;
// With a radius of exactly 11.5 points, a ball is neither small nor big.
constexpr float kBallSize = 0.5f * 23;  // points of radius between a small and a big ball

enum class Axis { X, Y };

float along(Axis axis, b2Vec2 v) { return axis == Axis::X ? v.x : v.y; }
b2Vec2 velocityAlong(Axis axis, float speed) { return axis == Axis::X ? b2Vec2(speed, 0) : b2Vec2(0, speed); }
// Any moveType other than kVertical moves along x.
Axis axisOf(const MovedBodyStruct& record) {
    return record.moveType == MovedBodyStruct::kVertical ? Axis::Y : Axis::X;
}

/// One frame of a platform shuttling between a low and a high edge (points) along the axis.
int shuttle(b2Body* body, Axis axis, float lowEdge, float highEdge, float delay, float speed, int counter) {
    // With no body, the counter comes back unchanged.
    if (!body) return counter;
    if (counter != 0) {
        if (counter < -delay) {
            body->SetLinearVelocity(velocityAlong(axis, speed));
            return 0;
        }
        if (counter > delay) {
            body->SetLinearVelocity(velocityAlong(axis, -speed));
            return 0;
        }
        // The sign records which edge the platform rests at while the count grows.
        return counter < 0 ? counter - 1 : counter + 1;
    }
    const float at = along(axis, body->GetPosition());
    const float velocity = along(axis, body->GetLinearVelocity());
    // The velocity test lets a platform just set off from an edge leave without being stopped
    // again. At 32 points per metre, a low edge of 64 points is 2 metres.
    if (at < lowEdge / kPointsPerMetre && velocity < 0) {
        body->SetLinearVelocity(b2Vec2_zero);
        return -1;
    }
    if (at > highEdge / kPointsPerMetre && velocity > 0) {
        body->SetLinearVelocity(b2Vec2_zero);
        return 1;
    }
    return 0;
}

template <class Fade>
void fade(std::initializer_list<nimbrel2d::CCNode*> nodes) {
    for (nimbrel2d::CCNode* node : nodes) {
        if (node) node->runAction(Fade::actionWithDuration(kFade));
    }
}

}  // namespace

void BasicSpecialLevel::update() {
    // addMovedBody never stores a null body, so every record here has one to read.
    for (const auto& [name, record] : dictMovedBodies_) {
        const Axis axis = axisOf(record);
        // The edges may be given in either order.
        const float low = std::min(record.firstEdge, record.secondEdge);
        const float high = std::max(record.firstEdge, record.secondEdge);
        b2Vec2 position = record.body->GetPosition();
        // A reference into the local copy, so the clamp edits the position handed to SetTransform.
        // A body inside its edges keeps its velocity; one outside is put on the nearest edge and
        // stopped.
        float& at = axis == Axis::X ? position.x : position.y;
        if (at >= low && at <= high) continue;
        at = std::clamp(at, low, high);
        record.body->SetLinearVelocity(b2Vec2_zero);
        record.body->SetTransform(position, record.body->GetAngle());
    }
}

b2Body* BasicSpecialLevel::getBodyByName(const std::string& name) {
    // Without a level the lookup is skipped, and the name is reported as missing all the same.
    b2Body* body = level() ? oBox2dUtilities::getBodyByName(name, level()->world()) : nullptr;
    if (!body) reportMissing("body", name);
    return body;
}

nimbrel2d::CCSprite* BasicSpecialLevel::spriteWithFrame(const std::string& frameName) {
    auto* frames = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    // Looked up first, so a missing frame is reported by name.
    if (frames->spriteFrameByName(frameName)) return frames->createSpriteWithFrameName(frameName);
    reportMissing("sprite frame", frameName);
    return nullptr;
}

nimbrel2d::CCNode* BasicSpecialLevel::spriteOfBody(b2Body* body) {
    if (!body) return nullptr;
    const BodyInfo* info = BodyInfo::of(body);
    // Reported under the body's own name, not the name the script asked for.
    if (!info->sprite) reportMissing("sprite on the body", info->name);
    return info->sprite;
}

nimbrel2d::CCSprite* BasicSpecialLevel::addSprite(const std::string& frameName, platform::CGPoint position,
                                                  int z, float scale) {
    nimbrel2d::CCSprite* sprite = spriteWithFrame(frameName);
    // Without a level, a sprite that was made is not added, and null comes back.
    if (!sprite || !level()) return nullptr;
    sprite->setPosition(position);
    sprite->setScale(scale);
    level()->addChild(sprite, z);
    return sprite;
}

nimbrel2d::CCParticleSystemQuad* BasicSpecialLevel::particleWithFile(const std::string& file) {
    nimbrel2d::CCParticleSystemQuad* particles = nimbrel2d::CCParticleSystemQuad::particleWithFile(file);
    if (!particles) reportMissing("particle file", file);
    return particles;
}

TouchButton* BasicSpecialLevel::addTouchButton(const std::string& type, platform::CGPoint position,
                                               nimbrel2d::SEL_MenuHandler handler) {
    TouchButton* button = TouchButton::buttonWithType(type, handler, this);
    if (!button || !level()) return nullptr;
    button->setPosition(position);
    level()->addChild(button, kButtonZ);
    return button;
}

TouchButton* BasicSpecialLevel::addTouchButtonOn(const std::string& type, const std::string& markerName,
                                                 nimbrel2d::SEL_MenuHandler handler) {
    b2Body* marker = getBodyByName(markerName);
    if (!marker) return nullptr;
    const b2Vec2 at = marker->GetPosition();
    // The marker's metres become layer points, so a marker at (10, 5) m puts the button at (320,
    // 160).
    return addTouchButton(type, {at.x * kPointsPerMetre, at.y * kPointsPerMetre}, handler);
}

void BasicSpecialLevel::fadeOut(std::initializer_list<nimbrel2d::CCNode*> nodes) {
    fade<nimbrel2d::CCFadeOut>(nodes);
}

void BasicSpecialLevel::fadeIn(std::initializer_list<nimbrel2d::CCNode*> nodes) {
    fade<nimbrel2d::CCFadeIn>(nodes);
}

bool BasicSpecialLevel::areTouching(const b2Body* body1, const b2Body* body2) {
    return oBox2dUtilities::checkTouchingHitBody1(body1, body2);
}

b2Body* BasicSpecialLevel::checkHitVantoralAndBody(const b2Body* body) {
    const std::vector<b2Body*> balls = ballsOn(body, Contact::Touching);
    // Which ball counts as first follows the order of the body's contact list.
    return balls.empty() ? nullptr : balls.front();
}

std::vector<b2Body*> BasicSpecialLevel::ballsOn(const b2Body* body, Contact contact) {
    std::vector<b2Body*> balls;
    if (!body) return balls;
    // A body of several fixtures lists a ball once per fixture the ball meets.
    for (const b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        // Overlapping keeps every contact on the list, including those whose shapes do not yet
        // meet.
        if (contact == Contact::Touching && !edge->contact->IsTouching()) continue;
        if (BodyInfo::of(edge->other)->bodyType != "vantoral") continue;
        // Each ball is stored only once; the linear search is cheap on short contact lists.
        if (std::find(balls.begin(), balls.end(), edge->other) == balls.end()) balls.push_back(edge->other);
    }
    return balls;
}

float BasicSpecialLevel::ballRadius(const b2Body* ball) {
    const b2Fixture* fixture = ball->GetFixtureList();
    // Only the first fixture's shape radius is read.
    return fixture ? fixture->GetShape()->m_radius : 0;
}

bool BasicSpecialLevel::isSmallBall(const b2Body* ball) {
    // A ball of 0.4 m radius is 12.8 points, so it is big; one of 0.3 m is 9.6 points, so it is
    // small.
    return ballRadius(ball) * kPointsPerMetre < kBallSize;
}

bool BasicSpecialLevel::isBigBall(const b2Body* ball) {
    return ballRadius(ball) * kPointsPerMetre > kBallSize;
}

void BasicSpecialLevel::updatePositionSprite(nimbrel2d::CCNode* node, const b2Body* body) {
    if (!node || !body) return;
    node->setPosition({body->GetPosition().x * kPointsPerMetre, body->GetPosition().y * kPointsPerMetre});
}

void BasicSpecialLevel::updatePositionBody(b2Body* body, const nimbrel2d::CCNode* node) {
    if (!node || !body) return;
    const platform::CGPoint at = node->position();
    // Points back to metres. The angle is kept, and the velocity is left as it was.
    body->SetTransform({at.x / kPointsPerMetre, at.y / kPointsPerMetre}, body->GetAngle());
}

void BasicSpecialLevel::addMovedBody(MovedBodyStruct record, const std::string& name) {
    // Example: for a body at x = 4 m, the record {firstEdge 0, secondEdge 2.3} becomes {4, 2.3}. A
    // record that replaces an earlier one under the same name brings its own direction.
    if (!record.body) return;
    const float at = along(axisOf(record), record.body->GetPosition());
    if (record.firstEdge == 0) record.firstEdge = at;
    if (record.secondEdge == 0) record.secondEdge = at;
    dictMovedBodies_.insert_or_assign(name, record);
}

void BasicSpecialLevel::moveBody(const std::string& name) {
    auto found = dictMovedBodies_.find(name);
    // An unknown name does nothing.
    if (found == dictMovedBodies_.end()) return;
    MovedBodyStruct& record = found->second;
    const Axis axis = axisOf(record);
    // The edge is chosen by direction, but the sign of the velocity by where the body stands. At x
    // = 4 heading for a second edge of 2.3, the body gets -speed. update stops it once it passes
    // 2.3. The direction flips at once, so the next press heads back to the first edge, wherever
    // the body is by then.
    const float target =
        record.direction == MovedBodyStruct::kTowardSecondEdge ? record.secondEdge : record.firstEdge;
    const bool backward = target < along(axis, record.body->GetPosition());
    record.body->SetLinearVelocity(velocityAlong(axis, backward ? -record.speed : record.speed));
    record.direction = record.direction == MovedBodyStruct::kTowardSecondEdge
                           ? MovedBodyStruct::kTowardFirstEdge
                           : MovedBodyStruct::kTowardSecondEdge;
}

const MovedBodyStruct* BasicSpecialLevel::movedBody(const std::string& name) const {
    auto found = dictMovedBodies_.find(name);
    return found == dictMovedBodies_.end() ? nullptr : &found->second;
}

int BasicSpecialLevel::updateMovingPlatform(b2Body* body, float leftEdge, float rightEdge, float delay,
                                            float speed, int counter) {
    return shuttle(body, Axis::X, leftEdge, rightEdge, delay, speed, counter);
}

int BasicSpecialLevel::updateMovingPlatformVert(b2Body* body, float topEdge, float bottomEdge, float delay,
                                                float speed, int counter) {
    // Passed on as (low, high) = (bottom, top), so resting at the bottom edge counts down.
    return shuttle(body, Axis::Y, bottomEdge, topEdge, delay, speed, counter);
}

void BasicSpecialLevel::reportMissing(const char* what, const std::string& name) {
    // Keyed by name alone, so a body and a frame that share a name are reported only once between
    // them.
    if (!reported_.insert(name).second) return;
    if (level()) {
        platform::logMessage("Level %s %d has no %s \"%s\": that part of its script is left out",
                             level()->levelCivilization().c_str(), level()->levelNumber(), what,
                             name.c_str());
    } else {
        platform::logMessage("A script without a level has no %s \"%s\"", what, name.c_str());
    }
}

}  // namespace vantorals
