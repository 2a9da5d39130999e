/*
 * Builds the level's stand-alone animated decorations from `specialAnim` elements. The element's
 * "type" is matched against a fixed table of names, each paired with a function that makes a fresh
 * node. The matched node is placed, turned and scaled from the element's attributes, then added to
 * the level at its depth. An unknown type is logged and adds nothing.
 */
#include <string_view>

#include "Classes/Vantorals/Animations/ChineseLantern.h"
#include "Classes/Vantorals/Animations/IdleAndBurstAnim.h"
#include "Classes/Vantorals/Animations/RepeatAnim.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/LevelBuild.h"
#include "Classes/Vantorals/General/LevelFileElement.h"
#include "Classes/Vantorals/General/LevelsParserDecorationReaders.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

constexpr int kDefaultZ = 20;

// One known decoration: the name a level file uses, and a function returning a new node for each
// call.
struct SpecialAnimType {
    std::string_view type;
    nimbrel2d::CCNode* (*make)();
};

// The flags loop; the shield and brick highlights flash every 8 s (their 10 s maximum has no effect).
constexpr SpecialAnimType kSpecialAnims[] = {
    {"chineseLantern", []() -> nimbrel2d::CCNode* { return ChineseLantern::node(); }},
    {"spiderAnim", []() -> nimbrel2d::CCNode* { return SpiderAnim::node(); }},
    {"antAnim", []() -> nimbrel2d::CCNode* { return AntAnim::node(); }},
    {"butterflyAnim", []() -> nimbrel2d::CCNode* { return ButterflyAnim::node(); }},
    {"flagOneAnim",
     []() -> nimbrel2d::CCNode* { return RepeatAnim::loopingWithName("FlagOne", 10, 0.12f, true); }},
    {"flagTwoAnim",
     []() -> nimbrel2d::CCNode* { return RepeatAnim::loopingWithName("FlagTwo", 18, 0.1f, false); }},
    {"shieldHighlightAnim",
     []() -> nimbrel2d::CCNode* {
         return RepeatAnim::periodicWithName("ShieldHighlight", 11, 0.08f, 8, 10);
     }},
    {"brickHighlightAnim",
     []() -> nimbrel2d::CCNode* { return RepeatAnim::periodicWithName("BrickHighlight", 16, 0.08f, 8, 10); }},
};

// Linear search of kSpecialAnims. The first entry whose name equals type wins, and null means no
// entry matched.
nimbrel2d::CCNode* makeSpecialAnim(std::string_view type) {
    for (const SpecialAnimType& known : kSpecialAnims) {
        if (known.type == type) return known.make();
    }
    return nullptr;
}

}  // namespace

void readSpecialAnimElement(const LevelFileElement& element, LevelBuild& build) {
    const std::string type = element.string("type");
    nimbrel2d::CCNode* decoration = makeSpecialAnim(type);
    // An unknown or empty type stops here, before any attribute is read, so the level gets nothing
    // for this element.
    if (!decoration) {
        platform::logMessage("No special animation of type \"%s\"", type.c_str());
        return;
    }
    decoration->setPosition({element.number("x"), element.number("y")});
    if (element.has("rotation")) decoration->setRotation(element.number("rotation"));
    // Only "scaleX" decides whether scaling applies. When it is present, "scaleY" is read with it.
    if (element.has("scaleX")) {
        decoration->setScaleX(element.number("scaleX"));
        decoration->setScaleY(element.number("scaleY"));
    }
    // A depth of 0 cannot be used as a layer and falls back to kDefaultZ. For example, deep 35
    // draws at z 35 and deep 0 draws at z 20.
    const int deep = element.integer("deep");
    build.level().addChild(decoration, deep == 0 ? kDefaultZ : deep);
}

}  // namespace vantorals
