/*
 * Shows a collectable diamond as a sprite looping its glitter from a random frame, drawn raised
 * above the sensor body's spot. collected marks the body for the level to destroy, plays the
 * sparkle frames once and reports to the level. moveBodyUnderImage puts the body back under the
 * image, converting points to metres.
 */
#include "Classes/Vantorals/GameObjects/Diamond.h"

#include <cstdlib>

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCActionAnimate.h"
#include "libs/nimbrel2d/CCSprite.h"

namespace vantorals {

namespace {

constexpr int kGlitterFrames = 19;

// The glitter loop starts at a random frame so that diamonds side by side do not blink together.
std::vector<int> glitterFrames() {
    // first runs from 1 to 19. For example, 5 gives frames 5 to 19 and then 1 to 4, so each loop
    // still shows all 19 frames.
    const int first = 1 + int(random() % kGlitterFrames);
    if (first == 1) return FrameAnimations::numbers(1, kGlitterFrames);
    return FrameAnimations::numbers({{first, kGlitterFrames}, {1, first - 1}});
}

}  // namespace

Diamond* Diamond::diamondAt(platform::CGPoint position) {
    auto* made = new Diamond;
    return platform::autoreleaseIfInitialised(made, made->initAndSetPos(position));
}

bool Diamond::initAndSetPos(platform::CGPoint position) {
    if (!CCNode::init()) return false;
    image_ = FrameAnimations::spriteOfFrame("Diamond1.png");
    // Without the frame the diamond stays an empty node, and init still succeeds.
    if (!image_) return true;
    image_->setPosition({position.x, position.y + imageRaise()});
    image_->setScale(0.8f);
    addChild(image_);
    FrameAnimations::loop(image_,
                          FrameAnimations::animation("Diamond", 0.07f, "Diamond%d.png", glitterFrames()));
    return true;
}

float Diamond::imageRaise() { return oMacros::m_MULTIPLIER_IPHONE_IPAD(6); }

b2Vec2 Diamond::m_b2Vec2_IPHONE_IPAD(float x, float y) {
    b2Vec2 metres(x / PhysicsScale::kPointsPerMetre, y / PhysicsScale::kPointsPerMetre);
    if (!oMacros::isTablet()) return metres;
    return {float(metres.x / oMacros::kTabletScale), float(metres.y / oMacros::kTabletScale)};
}

void Diamond::collected() {
    BodyInfo* info = body_ ? BodyInfo::of(body_) : nullptr;
    // A second call, or one for a body already marked, does nothing, so a diamond counts once
    // however many contacts report it.
    if (wasCollected_ || (info && info->mustBeDestroyed)) return;
    wasCollected_ = true;
    if (info) info->mustBeDestroyed = true;
    // Clearing the pointer keeps moveBodyUnderImage off a body the level is about to destroy.
    body_ = nullptr;  // the level destroys the sensor after this step
    if (image_) {
        image_->stopAllActions();
        auto* sparkle = FrameAnimations::animation("DiamondCollected", 0.05f, "Diamond%d.png",
                                                   FrameAnimations::numbers(23, 31));
        image_->runAction(nimbrel2d::CCAnimate::actionWithAnimation(sparkle, false));
    }
    // The level is told even when the image is missing.
    if (GameLevel* level = GameLevel::sharedLevel()) level->diamondWasCollected();
}

void Diamond::moveBodyUnderImage() {
    if (!body_ || !image_) return;
    platform::CGPoint at = image_->position();
    // This takes away the raise that initAndSetPos added, so the body goes back to the spot the
    // image was raised from.
    body_->SetTransform(m_b2Vec2_IPHONE_IPAD(at.x, at.y - imageRaise()), 0);
}

}  // namespace vantorals
