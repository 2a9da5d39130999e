/*
 * Scripts three Vikings levels. Vikings7 sets up the ship sprite, three oars, the amphora and ship
 * bodies, the river and the waves. On each frame it reads the ship body's position and moves the
 * sprite and oars to match. At either edge the ship stops and rests for kRestFrames frames. Then
 * the oars are mirrored and the ship sails back. Vikings11 is a single shuttling platform.
 * Vikings18 pulls falling balls over its sensor onto the sensor's centre line.
 */
#include "Classes/Vantorals/SpecialLevels/VikingsScripts.h"

#include <box2d/box2d.h>

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/Animations/Oar.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/LevelHost.h"
#include "Classes/Vantorals/General/LevelsParser.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "Classes/Vantorals/General/SocialIds.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "libs/nimbrel2d/CCActionPlace.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

/// The river and the waves are placed for the device already; the tablet re-layout leaves this tag.
constexpr int kPlacedForDeviceTag = LevelsParser::kBackgroundTag;
constexpr float kSailSpeed = 1.4925373f;
constexpr platform::CGPoint kShipStart{280, 60};
constexpr float kOarSpacing = 25, kOarDrop = 15;
constexpr float kAmphoraAboveShip = 30;
constexpr int kShipZ = 110, kShoreZ = 120;

// One wave sprite: its layout position, its z-order and the seconds its slide back to rest takes.
struct Wave {
    float x, y;
    int z;
    float period;
};
constexpr Wave kWaves[] = {{239.375f, 23.7f, 115, 1}, {228.125f, 29.2f, 10, 2}, {211.625f, 33.15f, 9, 3}};

// Edges 367.5 to 611.05 in level units, start velocity 2, a 70-frame rest at each edge and speed
// 2. The run is horizontal, not rolling and not made kinematic.
const PlatformRun kVikings11{"movingPlatform1", 367.5f, 611.05f, 2, 70, 2};

}  // namespace

// ---- Vikings7 ----

void Vikings7::initLevel() {
    // Floored on the tablet: 27 × 2.1333 = 57.6 gives a step of 57.
    waveStep_ = oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(27);
    GameLevel::host().loadAnimSpriteSheetInCache("Oar");
    GameLevel::host().loadAnimSpriteSheetInCache("RiverVikings");
    counter_ = 0;
    // These edges are in device points, matching shipAt_ as update rescales it each frame.
    leftEdge_ = oMacros::m_MULTIPLIER_IPHONE_IPAD(120);
    rightEdge_ = oMacros::m_MULTIPLIER_IPHONE_IPAD(380);
    platform::logDebug("Vikings7: the ship sails between %f and %f", leftEdge_, rightEdge_);

    shipAt_ = kShipStart;
    ship_ = addSprite("ShipVikings.png", shipAt_, kShipZ);
    for (Oar*& oar : oars_) {
        oar = Oar::node();
        level()->addChild(oar, kShipZ);
        oar->showStartMoving();
    }
    // Laid out for the small screen like everything built with the level: the tablet re-layout
    // scales the oars' offsets together with the ship.
    placeShip(shipAt_, kOarSpacing, kOarDrop);

    amphoraBody_ = getBodyByName("amphora1");
    shipBody_ = getBodyByName("shipBody");
    // The amphora starts 30 points above the ship. Both transforms turn points into metres with
    // kPointsPerMetre.
    if (amphoraBody_)
        amphoraBody_->SetTransform({shipAt_.x / PhysicsScale::kPointsPerMetre,
                                    (shipAt_.y + kAmphoraAboveShip) / PhysicsScale::kPointsPerMetre},
                                   0);
    if (shipBody_)
        shipBody_->SetTransform(
            {shipAt_.x / PhysicsScale::kPointsPerMetre, shipAt_.y / PhysicsScale::kPointsPerMetre}, 0);
    // The ship first sails left, at negative speed.
    setSail(-kSailSpeed);

    addRiver();
    addSprite("StaticLeftVikings7.png", {18.375f, 38.325f}, kShoreZ);
    addSprite("StaticRightVikings7.png", {464.225f, 32.325f}, kShoreZ);
    addWaves();

    waterDetector_ = getBodyByName("waterDetector");
    // The achievement flag is reset on every init, so each run of the level can earn it once.
    ballInWater_ = false;
}

// Releases the two sheets that initLevel loaded into the cache.
Vikings7::~Vikings7() {
    GameLevel::releaseAnimSpriteSheets({"Oar", "RiverVikings"});
    platform::logDebug("Vikings7: done with the oar and the river");
}

void Vikings7::addRiver() {
    nimbrel2d::CCSprite* river = spriteWithFrame("RiverVikings1.png");
    if (!river) return;
    river->setPosition(oMacros::m_ccp_SCALE_POS_X(304.85f, 83.275f));
    level()->addChild(river, 1, kPlacedForDeviceTag);
    FrameAnimations::loop(river, FrameAnimations::animation("animationRiver", 0.05f, "RiverVikings%d.png",
                                                            FrameAnimations::numbers(1, 9)));
}

void Vikings7::addWaves() {
    for (const Wave& wave : kWaves) {
        nimbrel2d::CCSprite* sprite = spriteWithFrame("WaveVikings7.png");
        // A missing frame stops the loop, so no later wave is added either.
        if (!sprite) return;
        const platform::CGPoint rest =
            oMacros::m_ccp_SCALE_POS_X(wave.x - oMacros::m_DIVISOR_IPHONE_IPAD(waveStep_), wave.y);
        const platform::CGPoint raised{rest.x + waveStep_, rest.y};
        level()->addChild(sprite, wave.z, kPlacedForDeviceTag);
        // A sawtooth for as long as the wave lives: a step to the right, then back over its period.
        sprite->setPosition(raised);
        sprite->runAction(nimbrel2d::CCRepeatForever::actionWithAction(
            nimbrel2d::CCSequence::actions(nimbrel2d::CCMoveTo::actionWithDuration(wave.period, rest),
                                           nimbrel2d::CCPlace::actionWithPosition(raised))));
    }
}

void Vikings7::placeShip(platform::CGPoint at, float oarSpacing, float oarDrop) {
    if (ship_) ship_->setPosition(at);
    // The oars sit at offsets -1, 0 and +1 spacing: at x 280 with spacing 25 they are at 255, 280
    // and 305, each oarDrop below the ship.
    for (std::size_t i = 0; i < oars_.size(); ++i) {
        oars_[i]->setPosition({at.x + (float(i) - 1) * oarSpacing, at.y - oarDrop});
    }
}

void Vikings7::setSail(float velocity) {
    // The ship and the amphora share one velocity so the amphora rides along; either body may be
    // missing.
    for (b2Body* body : {amphoraBody_, shipBody_}) {
        if (body) body->SetLinearVelocity({velocity, 0});
    }
}

void Vikings7::update() {
    if (!ballInWater_ && checkHitVantoralAndBody(waterDetector_)) {
        const SocialIds ids = SocialIds::achievement("Balls can't swim");
        GameMechanics::postAchievement(ids.phone, ids.tablet, "Balls can't swim");
        ballInWater_ = true;
    }

    // counter_ is zero while sailing and positive while resting at the left end, counting 1 up to
    // kRestFrames. It is negative at the right end, counting down to -kRestFrames. The update that
    // reaches that limit falls through and sets sail again.
    if (counter_ != 0) {
        if (counter_ > 0 && counter_ < kRestFrames) {
            ++counter_;
            return;
        }
        if (counter_ < 0 && counter_ > -kRestFrames) {
            --counter_;
            return;
        }
        const bool restedAtLeftEnd = counter_ > 0;
        counter_ = 0;
        // The mirror is taken from the first oar and applied to every oar, so all of them keep
        // facing the same way.
        const float mirrored = -oars_[0]->scaleX();
        for (Oar* oar : oars_) {
            oar->showStartMoving();
            oar->setScaleX(mirrored);
        }
        // A rest at the left end sends the ship right at positive speed; a rest at the right end
        // sends it left.
        setSail(restedAtLeftEnd ? kSailSpeed : -kSailSpeed);
    }

    // Without a ship body the sprites keep their initial place and the ship never stops or turns.
    if (!shipBody_) return;
    const b2Vec2 at = shipBody_->GetPosition();
    // Metres become points, then are scaled for the tablet in the same way as the edges.
    shipAt_ = oMacros::m_ccp_SCALE_POS_X(at.x * PhysicsScale::kPointsPerMetre,
                                         at.y * PhysicsScale::kPointsPerMetre);
    placeShip(shipAt_, oMacros::m_MULTIPLIER_IPHONE_IPAD(kOarSpacing),
              oMacros::m_MULTIPLIER_IPHONE_IPAD(kOarDrop));
    const float velocity = shipBody_->GetLinearVelocity().x;
    // The ship stops only while moving towards the edge it has reached. A ship just setting off
    // from an edge is not stopped again at once.
    if ((velocity < 0 && shipAt_.x <= leftEdge_) || (velocity > 0 && shipAt_.x >= rightEdge_)) shipStop();
}

void Vikings7::shipStop() {
    platform::logDebug("Vikings7: the ship rests at %f", shipAt_.x);
    setSail(0);
    if (shipAt_.x <= leftEdge_) {
        counter_ = 1;
    } else if (shipAt_.x >= rightEdge_) {
        counter_ = -1;
    }
    for (Oar* oar : oars_) oar->stopOar();
}

// ---- Vikings11 ----

Vikings11::Vikings11() : OnePlatformLevel(kVikings11) {}

// ---- Vikings18 ----

void Vikings18::initLevel() { specialSensorBody_ = getBodyByName("specialSensorBody"); }

void Vikings18::update() {
    if (!specialSensorBody_) return;
    const float middle = specialSensorBody_->GetPosition().x;
    // Every ball whose box overlaps the sensor's, touching or not.
    for (b2Body* ball : ballsOn(specialSensorBody_, Contact::Overlapping)) {
        // Balls rising (positive y velocity) or already on the sensor's centre x are left alone.
        if (ball->GetLinearVelocity().y > 0 || ball->GetPosition().x == middle) continue;
        // Velocity and spin are cleared before the ball is moved to the centre x. The ball keeps
        // its height and angle and then falls from rest.
        ball->SetLinearVelocity(b2Vec2_zero);
        ball->SetAngularVelocity(0);
        ball->SetTransform({middle, ball->GetPosition().y}, ball->GetAngle());
    }
}

}  // namespace vantorals
