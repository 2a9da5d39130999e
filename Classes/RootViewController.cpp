/*
 * Decides which orientations the game follows and keeps the GL view's frame and the social service
 * in step with each turn. When the game's autorotation setting is 2, the screen turns the view for
 * landscape only. Otherwise landscape requests are handled at once by the director, and the social
 * service hears both halves of the turn. The view itself is never allowed to turn.
 */
#include "Classes/RootViewController.h"

#include <algorithm>

#include "Classes/Vantorals/Auxiliary/DeviceDetection.h"
#include "Classes/Vantorals/General/SocialService.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"
#include "platform/app/Screen.h"

namespace vantorals {

namespace {
// 3 and 4 are landscape left and landscape right.
bool isLandscape(int orientation) { return orientation == 3 || orientation == 4; }
}  // namespace

bool RootViewController::shouldAutorotateToInterfaceOrientation(int orientation) {
    if (DeviceDetection::gameAutorotation() == 2) return isLandscape(orientation);
    if (isLandscape(orientation)) {
        nimbrel2d::CCDirectorIOS::sharedDirector()->setDeviceOrientation(orientation);
        // Both halves of the turn are reported together, with a duration of 1.0, because returning
        // false means the view never rotates to trigger them later.
        social_.willRotateToInterfaceOrientation(orientation, 1.0);
        social_.didRotateFromInterfaceOrientation(orientation);
        return false;
    }
    // Only portrait is accepted in this mode; upside down (2) is refused.
    return orientation == 1;
}

void RootViewController::willRotateToInterfaceOrientation(int orientation, double duration) {
    // Whichever way the screen reports its bounds, landscape puts the long side across.
    const platform::CGRect bounds = platform::Screen::bounds();
    // With bounds of 320×480, landscape gives a 480×320 frame; a content scale of 2 makes it
    // 960×640 pixels.
    const float shortSide = std::min(bounds.size.width, bounds.size.height);
    const float longSide = std::max(bounds.size.width, bounds.size.height);
    platform::CGRect frame{bounds.origin, isLandscape(orientation)
                                              ? platform::CGSizeMake(longSide, shortSide)
                                              : platform::CGSizeMake(shortSide, longSide)};
    nimbrel2d::CCDirectorIOS* director = nimbrel2d::CCDirectorIOS::sharedDirector();
    if (const float scale = director->contentScaleFactor(); scale != 1) {
        frame.size.width *= scale;
        frame.size.height *= scale;
    }
    // Without a GL view the frame is skipped, but the social service is still told of the turn.
    if (platform::View* glView = director->openGLView()) glView->setFrame(frame);
    social_.willRotateToInterfaceOrientation(orientation, duration);
}

void RootViewController::didRotateFromInterfaceOrientation(int orientation) {
    social_.didRotateFromInterfaceOrientation(orientation);
}

}  // namespace vantorals
