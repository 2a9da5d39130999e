#include "Classes/Vantorals/SpecialLevels/RomeScripts.h"

#include <box2d/box2d.h>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "Classes/Vantorals/General/SocialIds.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCParticleSystemQuad.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

const PlatformRun kRome8{"movingPlatform1", 289.6f, 561.65f, -2, 70, 2};
const PlatformRun kRome15Platform1{"movingPlatform1", 239.2f, 398.2f, 2, 80, 2};
const PlatformRun kRome15Platform2{"movingPlatform2", 555.7f, 714.7f, -2, 80, 2};

}  // namespace

// ---- Rome1 ----

void Rome1::initLevel() {
    handVisible_ = true;
    hints_[0] = addSprite("TutorialHand.png", {323, 218}, 5, 0.85f);
    hints_[1] = addSprite("TutorialText1.png", {95, 220}, 5, 0.85f);
    hints_[2] = addSprite("TutorialText2.png", {400, 280}, 5, 0.8f);
    hints_[3] = addSprite("DottedLine.png", {232, 274}, 1);
}

void Rome1::update() {
    // A level's joints are its chains: the hints go with the last one.
    if (!handVisible_ || level()->world()->GetJointCount() > 0) return;
    fadeOut({hints_[0], hints_[1], hints_[2], hints_[3]});
    handVisible_ = false;
}

// ---- Rome2 ----

void Rome2::initLevel() {
    greenBallIsDropped_ = smallGreyBallIsMoved_ = bigGreyBallIsDropped_ = false;
    greenBallDetector_ = getBodyByName("greenBallDetector");
    bigGreyBallDetector_ = getBodyByName("bigGreyBallDetector");
    smallGreyBallDetector_ = getBodyByName("smallGreyBallDetector");
    // Each hint sits beside the chain it is about, its arrow coming out from under it to the chain.
    // The arrows' art points right: the first, at the left of its hint, is turned to point left to
    // the green ball's chain; the second points right from its hint to the big grey ball's.
    // The first hint stays below the bar along the top, which is drawn over the level.
    firstHint_[0] = addSprite("TutorialCut1.png", {200, 294}, 5, 0.8f);
    firstHint_[1] = addSprite("ArrowCut.png", {162, 280}, 1);
    if (firstHint_[1]) firstHint_[1]->setFlipX(true);
    secondHint_[0] = addSprite("TutorialCut2.png", {260, 250}, 5, 0.9f);
    secondHint_[1] = addSprite("ArrowCut.png", {314, 262}, 1);
    for (nimbrel2d::CCSprite* sprite : secondHint_) {
        if (sprite) sprite->setOpacity(0);
    }
}

void Rome2::update() {
    if (!greenBallIsDropped_ && checkHitVantoralAndBody(greenBallDetector_)) {
        greenBallIsDropped_ = true;
        fadeOut({firstHint_[0], firstHint_[1]});
    }
    if (!smallGreyBallIsMoved_ && checkHitVantoralAndBody(smallGreyBallDetector_)) {
        smallGreyBallIsMoved_ = true;
        if (!bigGreyBallIsDropped_) fadeIn({secondHint_[0], secondHint_[1]});
    }
    if (!bigGreyBallIsDropped_ && checkHitVantoralAndBody(bigGreyBallDetector_)) {
        bigGreyBallIsDropped_ = true;
        if (smallGreyBallIsMoved_) fadeOut({secondHint_[0], secondHint_[1]});
    }
}

// ---- Rome8 ----

Rome8::Rome8() : OnePlatformLevel(kRome8) {}

void Rome8::initLevel() {
    platform::logDebug("Rome8: one shuttling platform");
    OnePlatformLevel::initLevel();
}

// ---- Rome11 ----

void Rome11::initLevel() {
    fountainBody_ = getBodyByName("fountainBody");
    nimbrel2d::CCParticleSystemQuad* fountain = particleWithFile("Fountain.plist");
    if (!fountainBody_ || !fountain) return;
    const b2Vec2 at = fountainBody_->GetPosition();
    fountain->setPosition({at.x * PhysicsScale::kPointsPerMetre + (oMacros::isTablet() ? 1 : 0),
                           at.y * PhysicsScale::kPointsPerMetre + 20});
    fountain->setScale(oMacros::isTablet() ? 0.7f : 0.3f);
    level()->addChild(fountain, 150);
}

void Rome11::update() {
    if (!fountainBody_) return;
    // Every ball the fountain's box overlaps counts, touching or not: the jet reaches above it.
    for (b2Body* ball : ballsOn(fountainBody_, Contact::Overlapping)) {
        if (ball->GetJointList()) continue;
        const float rising = ball->GetLinearVelocity().y;
        const bool small = isSmallBall(ball);
        float lift = 0;
        if (rising < 0) {
            lift = small ? 90 : 70;
        } else if (rising < (small ? 9.75f : 3.75f)) {
            lift = small ? 200 : 100;
        }
        if (lift > 0) ball->ApplyForce({0, lift}, ball->GetPosition(), true);
    }
}

// ---- Rome15 ----

void Rome15::initLevel() {
    platform1_.start(*this, kRome15Platform1);
    platform2_.start(*this, kRome15Platform2);
}

void Rome15::update() {
    platform1_.update();
    platform2_.update();
}

// ---- Rome17 ----

void Rome17::initLevel() {
    venusBody_ = getBodyByName("venusBody");
    venusDetector_ = getBodyByName("venusDetector");
    statueWasFall_ = false;
}

void Rome17::update() {
    if (statueWasFall_ || !areTouching(venusBody_, venusDetector_)) return;
    const SocialIds ids = SocialIds::achievement("Barbarian");
    GameMechanics::postAchievement(ids.phone, ids.tablet, "Barbarian");
    statueWasFall_ = true;
}

}  // namespace vantorals
