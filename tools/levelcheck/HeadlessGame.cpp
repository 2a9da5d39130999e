/*
 * Runs the game without drawing, on a simulated clock. The constructor sets up shared global state
 * in order: a tablet device profile, the clock on the main run loop, the bundle and a temporary
 * preferences file, the drawless director with a 1024×768 window and view, the mechanics, and this
 * host. The destructor undoes these steps and deletes the folder. start() switches to a level.
 * runFrame() moves the clock forward one frame and then runs one director frame, and runFor()
 * repeats that until the time is used up or the play has ended.
 */
#include "tools/levelcheck/HeadlessGame.h"

#include <stdlib.h>

#include <cmath>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/RunLoop.h"
#include "tools/levelcheck/DrawlessDirector.h"

namespace vantorals::levelcheck {

namespace {

std::filesystem::path makeStateFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "levelcheck-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the returned pattern names the folder it created.
    PF_ASSERT(mkdtemp(pattern.data()), "levelcheck: no temporary folder");
    return pattern;
}

}  // namespace

HeadlessGame::HeadlessGame(const std::string& bundlePath) : stateFolder_(makeStateFolder()) {
    platform::DeviceProfile tablet = platform::Device::current();
    tablet.idiom = platform::UserInterfaceIdiom::Pad;
    // The previous profile is saved so the destructor can restore it.
    previousProfile_ = platform::Device::setCurrent(tablet);
    platform::RunLoop::main().setClock(clock_);
    platform::FileLocations::setBundlePath(bundlePath);
    platform::FileLocations::setPreferencesPath((stateFolder_ / "preferences.plist").string());
    // Preferences are reloaded from the new path, so no earlier state leaks in.
    platform::Preferences::resetStandard();

    director_ = DrawlessDirector::install();
    window_ = platform::Window::windowWithFrame(platform::CGRectMake(0, 0, 1024, 768));
    view_ = nimbrel2d::EAGLView::viewWithFrame(window_->bounds());
    PF_ASSERT(view_, "levelcheck: no GL view");
    director_->setOpenGLView(view_);
    window_->setRootView(view_);
    GameMechanics::init();
    GameLevel::setHost(&host_);
}

HeadlessGame::~HeadlessGame() {
    // The level is released first, while its host is still set, before the director ends.
    GameLevel::releaseSharedLevelPointer();
    director_->end();
    director_->release();
    view_ = nullptr;
    window_ = nullptr;
    GameLevel::setHost(nullptr);
    GameMechanics::end();
    nimbrelsound::SimpleAudioEngine::end();
    platform::Preferences::resetStandard();
    platform::RunLoop::main().setClock(nullptr);
    platform::Device::setCurrent(previousProfile_);
    // Puts the global content scale back to 1 for any later game in the same process.
    nimbrel2d::__ccContentScaleFactor = 1;
    std::error_code ignored;
    // Uses an error_code so a failed removal cannot throw from the destructor.
    std::filesystem::remove_all(stateFolder_, ignored);
}

void HeadlessGame::loadGraphicsOf(const std::string& civilization) {
    // Asking for the same civilization again keeps its graphics loaded. Old graphics are removed
    // only if some civilization was loaded before.
    if (civilization == loadedCivilization_) return;
    if (!loadedCivilization_.empty()) GameMechanics::removeGameGraphics();
    GameMechanics::setLevelCivilization(civilization);
    GameMechanics::loadGameGraphics();
    loadedCivilization_ = civilization;
}

GameLevel* HeadlessGame::start(const std::string& civilization, int position) {
    // Returns nullptr when the civilization has no level at that position, and nothing is changed.
    if (!GameMechanics::getParsedLevelName(civilization, position)) return nullptr;
    loadGraphicsOf(civilization);
    GameLevel::releaseSharedLevelPointer();
    GameMechanics::setLevelCivilization(civilization);
    GameMechanics::setLevelNumber(position);
    // Clears the outcome before the new level can report anything.
    host_.startPlay();
    // Held by the director alone, the level goes with it while its host is still there.
    platform::AutoreleasePool pool;
    nimbrel2d::CCScene* scene = GameLevel::scene();
    GameLevel* level = GameLevel::sharedLevel();
    // Uses replaceScene when a scene is already running and runWithScene for the first scene.
    if (director_->runningScene()) {
        director_->replaceScene(scene);
    } else {
        director_->runWithScene(scene);
    }
    runFrame();  // the new scene takes over
    return level;
}

GameLevel* HeadlessGame::level() const { return GameLevel::sharedLevel(); }

void HeadlessGame::runFrame() {
    clock_->advance(kFrame);
    director_->drawScene();
}

void HeadlessGame::runFor(double seconds) {
    // The time is rounded to a whole number of frames. Zero or negative time runs no frames, and
    // the loop stops early once the play is over.
    for (long frame = std::lround(seconds / kFrame); frame > 0 && !outcome().isOver(); --frame) runFrame();
}

}  // namespace vantorals::levelcheck
