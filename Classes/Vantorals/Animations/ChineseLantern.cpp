/*
 * Makes a node whose one sprite loops the lantern frames, loading the sheet into the frame cache
 * first so the lookups below find them.
 */
#include "Classes/Vantorals/Animations/ChineseLantern.h"

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/General/GameMechanics.h"

namespace vantorals {

bool ChineseLantern::init() {
    if (!CCNode::init()) return false;
    GameMechanics::loadAnimSpriteSheetInCache("ChineseLantern");
    nimbrel2d::CCSprite* sprite = FrameAnimations::spriteOfFrame("ChineseLantern1.png");
    FrameAnimations::loop(
        sprite, FrameAnimations::animation("ChineseLantern", 0.08f, "ChineseLantern%d.png",
                                           FrameAnimations::numbers({{1, 10}, {10, 1}, {11, 19}, {19, 11}})));
    // A missing first frame leaves the node empty; loop already skipped the null sprite.
    if (sprite) addChild(sprite);
    return true;
}

}  // namespace vantorals
