/*
 * Shows a notice at most once over whichever scene is running: a translucent black strip near the
 * top holding a white line of text. The strip and the text each wait kShownFor seconds and then
 * fade. A file-level flag blocks later showings until reset clears it.
 */
#include "Classes/Vantorals/General/Scenes/SaveFailureNotice.h"

#include <climits>

#include "Classes/Vantorals/General/Scenes/ScreenArt.h"
#include "libs/nimbrel2d/CCActionColor.h"
#include "libs/nimbrel2d/CCActionInstant.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCLayerColor.h"
#include "libs/nimbrel2d/CCScene.h"
#include "platform/foundation/Log.h"

namespace vantorals::SaveFailureNotice {

namespace {
// Set only once a running scene has been found, so a call made before any scene runs leaves it
// false.
bool shown = false;
// Points, like the window size the panel is placed against.
constexpr float kWidth = 760, kHeight = 64, kNoticeFade = 0.5f;

// Builds a new sequence per call because the panel and its text each need their own action object.
// The layer's fade does not carry over to its child label, so both must fade.
nimbrel2d::CCFiniteTimeAction* showThenFade() {
    return nimbrel2d::CCSequence::actions(nimbrel2d::CCDelayTime::actionWithDuration(kShownFor),
                                          nimbrel2d::CCFadeOut::actionWithDuration(kNoticeFade));
}
}  // namespace

void showOnce() {
    if (shown) return;
    nimbrel2d::CCScene* scene = nimbrel2d::CCDirector::sharedDirector()->runningScene();
    if (!scene) return;
    shown = true;
    const platform::CGSize screen = ScreenArt::winSize();
    auto* panel = nimbrel2d::CCLayerColor::layerWithColor(nimbrel2d::ccc4(0, 0, 0, 200), kWidth, kHeight);
    // Centred horizontally, with the top edge 16 points below the window's top; in a 1024-point
    // window, x = (1024 - 760)/2 = 132.
    panel->setPosition({(screen.width - kWidth) / 2, screen.height - kHeight - 16});
    nimbrel2d::CCLabelTTF* text = ScreenArt::label("Your progress could not be saved; the game keeps trying.",
                                                   20, nimbrel2d::ccc3(255, 255, 255));
    text->setPosition({kWidth / 2, kHeight / 2});
    panel->addChild(text);
    // Z order INT_MAX draws the panel above every other child of the scene; kTag lets other code
    // find it there.
    scene->addChild(panel, INT_MAX, kTag);
    panel->runAction(showThenFade());
    text->runAction(showThenFade());
    platform::logMessage("Told the player that the progress could not be saved");
}

void reset() { shown = false; }

}  // namespace vantorals::SaveFailureNotice
