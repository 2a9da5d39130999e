#pragma once

#include <string>

#include "libs/nimbrel2d/CCSelectors.h"
#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Geometry.h"

namespace nimbrel2d {
class CCLabelTTF;
class CCMenuItemSprite;
class CCNode;
class CCScene;
class CCSprite;
}  // namespace nimbrel2d

namespace vantorals {

/// The pieces every screen is built from. A picture missing from the caches or the bundle is logged
/// and stands as an empty sprite, so a screen never fails for want of one picture.
namespace ScreenArt {

/// The label font of every screen.
inline const std::string kFont = "Newland.ttf";
/// Where the map's and the rooms' back button stands on the tablet: its whole height on the screen.
inline constexpr float kTabletBackY = 62;

/// A new scene holding the screen's layer.
nimbrel2d::CCScene* sceneWith(nimbrel2d::CCNode* layer);
/// A sprite of a frame of the loaded sprite sheets.
nimbrel2d::CCSprite* frame(const std::string& name);
/// A sprite of a separate texture of the bundle.
nimbrel2d::CCSprite* file(const std::string& name);
/// A button of two frames, normal and pressed, sending `selector` to `target`.
nimbrel2d::CCMenuItemSprite* button(const std::string& normal, const std::string& pressed,
                                    platform::Object* target, nimbrel2d::SEL_MenuHandler selector);
/// A label in the screens' font.
nimbrel2d::CCLabelTTF* label(const std::string& text, float size, nimbrel2d::ccColor3B colour);
/// The screens' slide: a move easing in at rate 1 to `position`.
void slide(nimbrel2d::CCNode* node, float seconds, platform::CGPoint position);
/// Brings the picture `file` in from just right of the window to its centre over `seconds` while
/// `outgoing` moves `shift` points to the left, then sends `done` to `target`. Answers the picture,
/// a child of `parent`.
nimbrel2d::CCSprite* slideInFromRight(nimbrel2d::CCNode* parent, const std::string& file,
                                      nimbrel2d::CCNode* outgoing, float shift, float seconds,
                                      platform::Object* target, nimbrel2d::SEL_CallFunc done);
/// The window's size in points.
platform::CGSize winSize();
/// Resumes the director when it is paused, as every screen does on entry.
void resumeDirector();

}  // namespace ScreenArt

}  // namespace vantorals
