/*
 * Scripts Inca levels that steer balls and bodies frame by frame: a bow whose arrow is shot when
 * its rope's joints are gone, a detector that slows big falling balls, two tubes that move balls
 * between their ends, wind that turns two bodies as coloured balls are cleared, a body spun until
 * its chains are cut, and a volcano that lifts balls until a big ball reaches its detector. Each
 * level's initLevel finds its bodies by name and sets the flags that update, called every frame,
 * reads.
 */
#include "Classes/Vantorals/SpecialLevels/IncaScripts.h"

#include <algorithm>
#include <vector>

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/LevelHost.h"
#include "Classes/Vantorals/General/SocialIds.h"
#include "Classes/Vantorals/oMacros.h"
#include "Classes/orvik32/utils/oBox2dUtilities.h"
#include "Classes/orvik32/utils/oMathUtilities.h"
#include "libs/nimbrel2d/CCActionAnimate.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

constexpr char kBowSheet[] = "BowString";

// The force acts at the body's centre, so it adds no spin, and it wakes the body.
void applyLift(b2Body* ball, float force) { ball->ApplyForce({0, force}, ball->GetPosition(), true); }

/// The speed, in metres per second, at which the volcano carries a small ball up, and how fast, per
/// second, the ball's own speed is brought to it.
constexpr float kVolcanoRise = 1;
constexpr float kVolcanoGrip = 10;

/// Bears the ball's weight and brings its speed to the volcano's rise, so that it floats at the top of
/// the column, however fast it came in, instead of being thrown higher on each bounce.
void carryUp(b2Body* ball) {
    // Gravity's y is negative, so this weight is a positive, upward force.
    const float weight = -ball->GetMass() * ball->GetWorld()->GetGravity().y;
    // The lift is weight + mass × grip × (rise − vy). For example, a 2 kg ball under gravity −10,
    // falling at −3 m/s, gets 20 + 2·10·4 = 100 N, a net 80 N upward. Once it rises at 1 m/s, it
    // gets just its weight.
    applyLift(ball, weight + ball->GetMass() * kVolcanoGrip * (kVolcanoRise - ball->GetLinearVelocity().y));
}

}  // namespace

// ---- Bows ----

void IncaBow::initLevel() {
    platform::logDebug("Inca bow: the arrow flies when its rope is cut");
    GameLevel::host().loadAnimSpriteSheetInCache(kBowSheet);
    arrowWasLaunched_ = arrowIsInTheWall_ = false;
    arrowBody_ = getBodyByName("arrowBody");
    // The arrow is held still until shoot makes it dynamic.
    if (arrowBody_) arrowBody_->SetType(b2_staticBody);
    arrowDetector_ = getBodyByName("arrowDetector");
    if (nimbrel2d::CCSprite* bow = addSprite("BowInca3.png", layout_.bowAt, 35))
        bow->setRotation(layout_.rotation);
    imageBowString_ = addSprite("BowString1.png", layout_.stringAt, 34);
    if (imageBowString_) imageBowString_->setRotation(layout_.rotation);
    addSprite(layout_.targetFrame, layout_.targetAt, layout_.targetZ);
    // There are 23 frames at 0.03 s each, so the draw-back lasts about 0.69 s.
    animationBowString_ = FrameAnimations::animation("shootingBowString", 0.03f, "BowString%d.png",
                                                     FrameAnimations::numbers(1, 23));
}

IncaBow::~IncaBow() { GameLevel::releaseAnimSpriteSheets({kBowSheet}); }

void IncaBow::update() {
    if (!arrowBody_) return;
    // The arrow's only joints are its rope. Once none are left, it is shot, and only once. The
    // return delays the hit check to the next frame.
    if (!arrowWasLaunched_ && !arrowBody_->GetJointList()) {
        shoot();
        return;
    }
    // After it sticks, no more checks are made. Without a detector, the arrow just flies.
    if (arrowIsInTheWall_ || !arrowDetector_) return;
    // Inca3 uses overlapping boxes and Inca16 needs real touching.
    const bool hit = layout_.hit == Contact::Touching
                         ? areTouching(arrowBody_, arrowDetector_)
                         : oBox2dUtilities::checkHitBody1(arrowBody_, arrowDetector_);
    if (!hit) return;
    GameLevel::host().playSound("AimHit");
    // Made static again so the arrow stays where it hit.
    arrowBody_->SetType(b2_staticBody);
    arrowIsInTheWall_ = true;
}

void IncaBow::shoot() {
    GameLevel::host().playSound("BowShot");
    arrowBody_->SetType(b2_dynamicBody);
    arrowBody_->ApplyLinearImpulse(layout_.impulse, arrowBody_->GetPosition(), true);
    arrowWasLaunched_ = true;
    // The string stays on its last frame, drawn back no more.
    if (imageBowString_ && !animationBowString_->frames().empty()) {
        imageBowString_->runAction(
            nimbrel2d::CCAnimate::actionWithAnimation(animationBowString_.get(), false));
    }
}

Inca3::Inca3()
    : IncaBow({{329.25f, 106.125f},
               {355.1f, 103.75f},
               0,
               "AimInca3.png",
               {55.775f, 139.75f},
               39,
               {-50, 23.5f},
               Contact::Overlapping}) {}

Inca16::Inca16()
    : IncaBow({{237.1f, 131.975f},
               {244.6f, 106.975f},
               69.3f,
               "AimInca16.png",
               {238.5f, 301.4f},
               36,
               {0, 80},
               Contact::Touching}) {}

// ---- Inca14 ----

void Inca14::initLevel() { ballDetector_ = getBodyByName("ballDetector"); }

void Inca14::update() {
    for (b2Body* ball : ballsOn(ballDetector_, Contact::Touching)) {
        const b2Vec2 velocity = ball->GetLinearVelocity();
        // Applied every frame while touching. A big ball at −6 m/s goes to −3, −1.5, then −0.75,
        // and then it is left alone. Each time, it is moved to the detector's x, keeping its
        // height and angle.
        if (!isBigBall(ball) || velocity.y >= -1) continue;
        ball->SetLinearVelocity({velocity.x, velocity.y / 2});
        ball->SetTransform({ballDetector_->GetPosition().x, ball->GetPosition().y}, ball->GetAngle());
    }
}

// ---- Inca15 ----

namespace {

/// Moves the balls in the tube going the way it leads (sign of their x velocity) to the other end.
void carryThrough(const b2Body* tube, const b2Body* otherEnd, float way) {
    if (!otherEnd) return;
    for (b2Body* ball : BasicSpecialLevel::ballsOn(tube, BasicSpecialLevel::Contact::Overlapping)) {
        // A ball at vx −2 in tube 1 (way −1) gives 2 > 0 and is moved. A ball at rest is never
        // moved.
        if (ball->GetLinearVelocity().x * way > 0)
            ball->SetTransform(otherEnd->GetPosition(), ball->GetAngle());
    }
}

}  // namespace

void Inca15::initLevel() {
    addSprite("Tube1_Inca15.png", {51.725f, 244.65f}, 200);
    addSprite("Tube2_Inca15.png", {427.925f, 137.225f}, 200);
    detectTube1_ = getBodyByName("detectTube1");
    detectTube2_ = getBodyByName("detectTube2");
}

void Inca15::update() {
    // Balls land inside the other tube still moving the way they came. That fails the other tube's
    // test, so they are not sent straight back.
    carryThrough(detectTube1_, detectTube2_, -1);
    carryThrough(detectTube2_, detectTube1_, 1);
}

// ---- Inca17 ----

void Inca17::initLevel() {
    // Mode 1 waits for two balls left, mode 2 for one, and mode 3 only stops the spin. If the
    // count skips from three to one, mode 1 never fires.
    currentMode_ = 1;
    rotatingBody1_ = getBodyByName("rotatingBody1");
    rotatingBody2_ = getBodyByName("rotatingBody2");
    addSprite("BranchesInca17.png", {240, 290}, 200);
    raining_ = Raining::nodeWithParts(40, "straight");
    if (raining_) level()->addChild(raining_.get(), 180);
}

void Inca17::update() {
    const int ballsLeft = level()->cColorVantorals();
    // With no second body, the angle stays 0 and neither stop threshold is reached.
    const float angle = rotatingBody2_ ? oMathUtilities::toDeg(rotatingBody2_->GetAngle()) : 0;
    if (currentMode_ == 1 && ballsLeft == 2) {
        blow("left", -1);
        currentMode_ = 2;
    }
    if (currentMode_ == 2) {
        // The check repeats every frame of mode 2, so spin(0) keeps holding the bodies still.
        if (angle < -35) spin(0);
        if (ballsLeft == 1) {
            blow("right", 1);
            currentMode_ = 3;
        }
    }
    if (currentMode_ == 3 && angle > 32) spin(0);
}

void Inca17::blow(const char* dir, float angularVelocity) {
    GameLevel::host().playSound("Wind");
    if (raining_) raining_->changeDir(dir);
    spin(angularVelocity);
}

void Inca17::spin(float angularVelocity) {
    // Missing bodies are skipped, so the wind still plays with one body or none.
    for (b2Body* body : {rotatingBody1_, rotatingBody2_}) {
        if (body) body->SetAngularVelocity(angularVelocity);
    }
}

// ---- Inca19 ----

namespace {

constexpr float kInca19Spin = 1.2f;

}  // namespace

void Inca19::initLevel() {
    rotatingBody_ = getBodyByName("rotatingBody1");
    if (rotatingBody_) rotatingBody_->SetAngularVelocity(kInca19Spin);
    rotBodyWasCutting_ = false;
}

void Inca19::update() {
    if (rotBodyWasCutting_ || !rotatingBody_) return;
    // The spin is set again every frame, so contacts cannot slow it. On the frame its last joint
    // goes, it is set once more, and then it is left alone.
    rotatingBody_->SetAngularVelocity(kInca19Spin);
    // Free of its last chain, it falls as it will.
    if (!rotatingBody_->GetJointList()) rotBodyWasCutting_ = true;
}

// ---- Inca23 ----

void Inca23::initLevel() {
    volcanoIsWorking_ = true;
    volcanoBody_ = getBodyByName("volcanoBody");
    bigBallDetector_ = getBodyByName("bigBallDetector");
    const platform::CGPoint volcanoAt{210.625f, 60.5f};
    addSprite("VolcanoIncaLevel23.png", volcanoAt, 200);
    particleSmoke_ = particleWithFile(oMacros::isTablet() ? "VolcanoSmokeIPad.plist" : "VolcanoSmoke2.plist");
    // Without smoke, the volcano still lifts balls; the smoke is just skipped when it stops.
    if (!particleSmoke_) return;
    particleSmoke_->setPosition({volcanoAt.x, volcanoAt.y + 20});
    level()->addChild(particleSmoke_.get(), 20);
}

void Inca23::update() {
    if (!volcanoIsWorking_) return;
    for (b2Body* ball : ballsOn(volcanoBody_, Contact::Overlapping)) {
        // Balls still hanging by a chain are not lifted.
        if (ball->GetJointList()) continue;
        if (isSmallBall(ball)) {
            carryUp(ball);
        } else if (isBigBall(ball) && ball->GetLinearVelocity().y < 3.75f) {
            applyLift(ball, 30);
        }
    }
    const std::vector<b2Body*> stoppers = ballsOn(bigBallDetector_, Contact::Overlapping);
    if (std::none_of(stoppers.begin(), stoppers.end(), isBigBall)) return;
    // However many big balls arrive in one frame, the volcano stops and is credited once.
    if (particleSmoke_) particleSmoke_->stopSystem();
    volcanoIsWorking_ = false;
    const SocialIds ids = SocialIds::achievement("Volcano Stopper");
    GameMechanics::postAchievement(ids.phone, ids.tablet, "Volcano Stopper");
}

}  // namespace vantorals
