/*
 * Implements the screen fixture. SetUpOn builds a temporary bundle of links to the build's bundle
 * files, with a generated tone in place of the button effect. It points bundle and preferences
 * paths at temporary folders, installs the recording doubles and opens the device-sized window.
 * TearDown undoes these steps and restores the previous bundle path. Touches are sent through a
 * TouchTracker on a manual clock, and clicks are counted by querying OpenAL sources.
 */
#include "tests/Classes/Vantorals/General/Scenes/ScreenFixture.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <filesystem>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/CCTransition.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchDispatcher.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Preferences.h"
#include "tests/Classes/Screenshot.h"
#include "tests/Classes/SparseDrawingDirector.h"
#include "tests/audiosupport/SoundCapture.h"
#include "tests/support/BuildPaths.h"

namespace vantorals::test {

namespace fs = std::filesystem;

void ScreenTest::SetUpOn(const Device& device) {
    device_ = device;
    DirectorTest::SetUp();
    SparseDrawingDirector::install();
    idiom_ = std::make_unique<ScopedIdiom>(device.idiom);

    // Every file except the button effect is linked, not copied, into the temporary bundle.
    for (const auto& entry : fs::directory_iterator(testsupport::bundleFolder())) {
        if (entry.path().filename() != "Button.mp3") {
            fs::create_symlink(entry.path(), bundle_.path() / entry.path().filename());
        }
    }
    // The tone is sixty seconds of 16-bit PCM WAV at 8000 Hz.
    ASSERT_TRUE(
        testsupport::writeTone((bundle_.path() / "Button.mp3").string(),
                               {.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, .rate = 8000, .seconds = 60}));
    // Kept so TearDown can put back the bundle path that was set before the test.
    previousBundle_ = platform::FileLocations::bundlePath();
    platform::FileLocations::setBundlePath(bundle_.path().string());
    platform::FileLocations::setPreferencesPath((preferences_.path() / "preferences.plist").string());
    // Reset after the path changes, so the standard preferences read the fresh temporary file;
    // GameMechanics is initialised only after that.
    platform::Preferences::resetStandard();
    GameMechanics::init();
    SocialInterface::install(&social_);
    ScreenGraphics::install(&graphics_);
    ScreenRegistry::clear();

    // The window must exist before the tracker, which is made from it, and before the sheets are
    // loaded.
    open(device.width, device.height);
    fingers_ = std::make_unique<platform::TouchTracker>(window.get());
    auto* frames = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile("MenuSheet.plist");
    frames->addSpriteFramesWithFile("LevelMapSheet.plist");
}

void ScreenTest::TearDown() {
    // The tracker goes first, while the window it was made from still exists.
    fingers_.reset();
    DirectorTest::TearDown();
    nimbrel2d::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    nimbrel2d::CCTextureCache::purgeSharedTextureCache();
    ScreenRegistry::clear();
    ScreenGraphics::install(nullptr);
    SocialInterface::install(nullptr);
    SocialInterface::setClosedHandler(nullptr);
    GameMechanics::end();
    nimbrelsound::SimpleAudioEngine::end();
    // Cleared and reset in the same order as in SetUpOn, so no later test reads this test's
    // preferences file.
    platform::FileLocations::setPreferencesPath("");
    platform::Preferences::resetStandard();
    platform::FileLocations::setBundlePath(previousBundle_);
    // The idiom scope goes last and restores the idiom that was set before it.
    idiom_.reset();
}

void ScreenTest::down(platform::CGPoint at) {
    // Each press moves the clock a whole second, and each move or lift moves it 0.01 s. A tap
    // therefore lasts 0.01 s, and two taps are about a second apart. On the tablet, GL (950, 70)
    // reaches the view as (950, 698).
    fingers_->began(platform::TouchTracker::mouse, toView(at), touchTime_ += 1);
}

void ScreenTest::move(platform::CGPoint to) {
    fingers_->moved(platform::TouchTracker::mouse, toView(to), touchTime_ += 0.01);
}

void ScreenTest::up(platform::CGPoint at) {
    fingers_->ended(platform::TouchTracker::mouse, toView(at), touchTime_ += 0.01);
}

LoadingScene* ScreenTest::loadingSceneFadingIn() {
    auto* fade = dynamic_cast<nimbrel2d::CCTransitionFade*>(director()->runningScene());
    // Null when the running scene is no fade, or when the fade brings in something other than a
    // loading scene.
    return fade ? dynamic_cast<LoadingScene*>(fade->inScene()) : nullptr;
}

namespace {

/// Every source of the effects engine. OpenAL Soft numbers sources from 1, and the engine makes
/// its few dozen first.
template <class Visit>
void forEachSource(Visit visit) {
    // Ids 1 to 255 are probed; alIsSource skips ids that name no source.
    for (ALuint source = 1; source < 256; ++source) {
        if (alIsSource(source)) visit(source);
    }
}

}  // namespace

int ScreenTest::clicks() const {
    int playing = 0;
    forEachSource([&](ALuint source) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        // The comparison adds 1 for each source whose state is AL_PLAYING.
        playing += state == AL_PLAYING;
    });
    return playing;
}

void ScreenTest::silence() {
    // Stopping every source makes the next clicks() count only effects started after this call.
    forEachSource([](ALuint source) { alSourceStop(source); });
}

void ScreenTest::complete(const std::string& civilization, int number, int diamonds) {
    GameMechanics::levelIsCompleted(civilization, number, 1000 * diamonds, diamonds);
}

void ScreenTest::collect(int total) {
    for (const char* civilization : {"Rome", "Vikings", "Inca"}) {
        // Each level takes two diamonds until one is left. collect(5) gives Rome 1 and 2 two
        // diamonds each and Rome 3 one. The most it can place is 3 × 20 × 2 = 120, and anything
        // above that stays unplaced.
        for (int number = 1; number <= 20 && total > 0; ++number) {
            const int diamonds = std::min(total, 2);
            complete(civilization, number, diamonds);
            total -= diamonds;
        }
    }
}

testsupport::Pixels ScreenTest::draw(const std::string& name) {
    // The sparse director draws only some frames, so the next frame is forced to draw before it is
    // run and read back.
    SparseDrawingDirector::shared()->drawNextFrame();
    runFrames(1);
    return readScreenshot(view->renderer()->defaultFrameBuffer(), device_.width, device_.height,
                          name + "-" + device_.name);
}

}  // namespace vantorals::test
