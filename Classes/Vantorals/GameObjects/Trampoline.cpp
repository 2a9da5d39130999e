/*
 * A trampoline node. On init it loads its sprite sheet, shows the first frame and builds the
 * springing animation. On springBody it plays the sound and the animation and multiplies a falling
 * ball's vertical speed. The destructor hands the sheet back to the level.
 */
#include "Classes/Vantorals/GameObjects/Trampoline.h"

#include <box2d/box2d.h>

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/LevelHost.h"
#include "libs/nimbrel2d/CCActionAnimate.h"
#include "libs/nimbrel2d/CCAnimation.h"
#include "libs/nimbrel2d/CCSprite.h"

namespace vantorals {

bool Trampoline::init() {
    if (!CCNode::init()) return false;
    // The sheet has to be in the cache before spriteOfFrame and animation look up its frames.
    GameLevel::host().loadAnimSpriteSheetInCache("Trampoline");
    image_ = FrameAnimations::spriteOfFrame("Trampoline1.png");
    if (image_) addChild(image_);
    animation_ = FrameAnimations::animation("springing", 0.03f, "Trampoline%d.png",
                                            FrameAnimations::numbers({{1, 5}, {4, 1}}));
    return true;
}

Trampoline::~Trampoline() { GameLevel::releaseAnimSpriteSheets({"Trampoline"}); }

void Trampoline::setImagePosition(platform::CGPoint position) {
    if (image_) image_->setPosition(position);
}

void Trampoline::springBody(b2Body* ball) {
    GameLevel::host().playSound("Trampoline");
    // The sound and the animation play even when no ball is passed.
    if (image_) image_->runAction(nimbrel2d::CCAnimate::actionWithAnimation(animation_.get(), false));
    if (!ball) return;
    b2Vec2 velocity = ball->GetLinearVelocity();
    // Only a falling ball, one with negative y, is changed. For example, -5 m/s becomes -11 m/s. A
    // rising or still ball keeps its velocity, and the horizontal speed is always kept.
    if (velocity.y < 0) ball->SetLinearVelocity({velocity.x, kJumpingForce * velocity.y});
}

}  // namespace vantorals
