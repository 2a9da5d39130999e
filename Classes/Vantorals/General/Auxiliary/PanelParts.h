#pragma once

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCSelectors.h"
#include "libs/nimbrel2d/ccTypes.h"

namespace nimbrel2d {
class CCLabelTTF;
class CCMenu;
class CCMenuItem;
class CCMenuItemSprite;
class CCSprite;
}  // namespace nimbrel2d

namespace vantorals {

/// Pieces the in-level panels are built of. A missing frame or picture is logged and gives
/// nullptr, which the callers skip: the game goes on without it.
namespace panelparts {

/// A sprite of a frame of the loaded sheets.
nimbrel2d::CCSprite* frameSprite(const std::string& frameName);
/// A button of two frames (normal, pressed) calling `selector` on `target`.
nimbrel2d::CCMenuItemSprite* frameButton(const std::string& normal, const std::string& pressed,
                                         platform::Object* target, nimbrel2d::SEL_MenuHandler selector);
/// A menu at (0, 0) of the buttons that exist, in order.
nimbrel2d::CCMenu* menuOf(const std::vector<nimbrel2d::CCMenuItem*>& items);
/// The darkened backdrop stretched over the whole window, centred.
nimbrel2d::CCSprite* darknessBackground();
/// A label of the game's font.
nimbrel2d::CCLabelTTF* label(const std::string& text, float size, nimbrel2d::ccColor3B colour, float scaleX);

}  // namespace panelparts

}  // namespace vantorals
