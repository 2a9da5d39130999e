#include "Classes/RootViewController.h"

#include "Classes/Vantorals/Auxiliary/DeviceDetection.h"
#include "Classes/Vantorals/General/SocialService.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"

namespace vantorals {

namespace {
bool isLandscape(int orientation) { return orientation == 3 || orientation == 4; }
}  // namespace

bool RootViewController::shouldAutorotateToInterfaceOrientation(int orientation) {
    if (DeviceDetection::gameAutorotation() == 2) return isLandscape(orientation);
    if (isLandscape(orientation)) {
        nimbrel2d::CCDirectorIOS::sharedDirector()->setDeviceOrientation(orientation);
        social_.willRotateToInterfaceOrientation(orientation, 1.0);
        social_.didRotateFromInterfaceOrientation(orientation);
        return false;
    }
    return orientation == 1;
}

}  // namespace vantorals
