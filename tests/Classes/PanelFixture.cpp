/*
 * Runs real game levels for panel tests. TestLevelHost builds either a static floor with one red
 * ball on it, or nothing, and steps the world once. PanelTest points preferences at a temporary
 * file and loads the game's graphics. It installs the host and notes the buffer behind the button
 * sound. startLevel and winLevel choose the host's content, then run the level's scene for two
 * frames. tap and swipe push SDL mouse events converted from GL points and pump them. clicks
 * counts OpenAL sources holding the button buffer.
 */
#include "tests/Classes/PanelFixture.h"

#include <AL/al.h>
#include <SDL2/SDL.h>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "platform/app/Application.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Preferences.h"
#include "tests/Classes/PlainPieces.h"
#include "tests/support/SystemEvents.h"

namespace vantorals::test {

bool TestLevelHost::buildLevel(GameLevel& level) {
    if (withBall) {
        LevelPhysicsFactory factory(&level, level.gameWorld());
        b2BodyParam floor;
        // Type 0, unlike the dynamic type 2 of the ball, so the floor holds still.
        floor.type = 0;
        floor.x = 300;
        floor.y = 50;
        floor.width = 600;
        floor.height = 20;
        factory.createBodyFromParam(floor);
        b2BodyParam ball;
        // The ball starts 30 points above the floor's y, with width 20, density 1 and the vantoral
        // body kind.
        ball.type = 2;
        ball.shapeForm = "Circle";
        ball.x = 300;
        ball.y = 80;
        ball.width = 20;
        ball.density = 1;
        ball.bodyType = "vantoral";
        ball.userData = "Vantoral_red_30px.png";
        level.addVantoralInArray(
            platform::makeRef<PlainBall>(factory.createBodyFromParam(ball), "red").get());
    }
    // The loader's one step, with no time passing, so the bodies are in place before the first
    // frame.
    level.updateBox2DWorld(0);
    return true;
}

void PanelTest::SetUp() {
    ShellTest::SetUp();
    // Saved so that TearDown can put the process-wide path back.
    previousPreferences_ = platform::FileLocations::preferencesPath();
    platform::FileLocations::setPreferencesPath((state.path() / "preferences.plist").string());
    // Reset after the path changes, so the standard preferences reopen over the temporary file.
    platform::Preferences::resetStandard();
    GameMechanics::init();
    GameMechanics::loadGameGraphics();
    // The host has to be in place before any scene is built, since the level asks it to build
    // itself.
    GameLevel::setHost(&host);
    // The clicks share the button's decoded buffer: note it, then leave no source holding it.
    auto* sound = nimbrelsound::SimpleAudioEngine::sharedEngine();
    const ALuint source = sound->playEffect("Button.mp3");
    ALint buffer = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    buttonBuffer_ = unsigned(buffer);
    alSourceStop(source);
    // After this, only clicks played later hold the buffer, so clicks() starts from zero.
    alSourcei(source, AL_BUFFER, 0);
}

void PanelTest::TearDown() {
    // The shared level is released before the shell and director go.
    GameLevel::releaseSharedLevelPointer();
    ShellTest::TearDown();
    GameLevel::setHost(nullptr);
    GameMechanics::end();
    nimbrelsound::SimpleAudioEngine::end();
    platform::Preferences::resetStandard();
    // Restores the path saved in SetUp.
    platform::FileLocations::setPreferencesPath(previousPreferences_);
}

GameLevel* PanelTest::startLevel(const std::string& civilization, int number) {
    // Set before runLevel, because GameLevel::scene() builds the level through the host straight
    // away.
    host.withBall = true;
    return runLevel(civilization, number, 0);
}

GameLevel* PanelTest::winLevel(const std::string& civilization, int number, int diamonds) {
    host.withBall = false;
    return runLevel(civilization, number, diamonds);
}

GameLevel* PanelTest::runLevel(const std::string& civilization, int number, int diamonds) {
    GameMechanics::setLevelCivilization(civilization);
    GameMechanics::setLevelNumber(number);
    nimbrel2d::CCScene* scene = GameLevel::scene();
    GameLevel* level = GameLevel::sharedLevel();
    // The diamonds are counted before the scene runs, so a level won in its first frame includes
    // them.
    for (int i = 0; i < diamonds; ++i) level->diamondWasCollected();
    // A running scene is replaced, so one test can start several levels in turn.
    if (director()->runningScene()) {
        director()->replaceScene(scene);
    } else {
        director()->runWithScene(scene);
    }
    // Two frames let the level draw before the test looks at it.
    runFrames(2);
    return level;
}

void PanelTest::pushMouse(std::uint32_t type, platform::CGPoint point) {
    // GL y counts up from the bottom of the 768-point screen and the window's rows count down, so
    // y = 100 becomes row 668.
    testsupport::pushMouseButton(window->windowID(), type, int(point.x), int(768 - point.y));
}

void PanelTest::tap(platform::CGPoint point) {
    pushMouse(SDL_MOUSEBUTTONDOWN, point);
    pushMouse(SDL_MOUSEBUTTONUP, point);
    // Both events are delivered in this one pump.
    platform::Application::sharedApplication().pumpEvents();
}

void PanelTest::swipe(platform::CGPoint from, platform::CGPoint to) {
    pushMouse(SDL_MOUSEBUTTONDOWN, from);
    // A single motion event, so the drag arrives as one move.
    testsupport::pushMouseMotion(window->windowID(), int(to.x), int(768 - to.y));
    pushMouse(SDL_MOUSEBUTTONUP, to);
    platform::Application::sharedApplication().pumpEvents();
}

bool PanelTest::shows(nimbrel2d::CCNode* node, const char* frame) {
    auto* sprite = dynamic_cast<nimbrel2d::CCSprite*>(node);
    // A node that is not a sprite never matches.
    return sprite && sprite->isFrameDisplayed(
                         nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame));
}

int PanelTest::clicks() const {
    int heard = 0;
    // Tries the source names 1 to 511 and skips those that are not sources.
    for (ALuint source = 1; source < 512; ++source) {
        if (!alIsSource(source)) continue;
        ALint buffer = 0;
        alGetSourcei(source, AL_BUFFER, &buffer);
        // A buffer of 0 means the source holds no buffer.
        if (buffer != 0 && unsigned(buffer) == buttonBuffer_) ++heard;
    }
    return heard;
}

}  // namespace vantorals::test
