/*
 * Tests VantoralsAppDelegate by launching it on the fixture's application and driving it with
 * platform events. RecordingSocial logs each social-service call as a string and tags whether
 * first-run progress was already in the preferences, so calls can be ordered against that save.
 * SetUp makes the application active before installing the delegate, and launch() then builds the
 * window, director and GL view. Tests read the shared director, texture cache, audio engine and
 * preferences, as well as the preferences file saved on disk.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Classes/RootViewController.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/GameInitLoading.h"
#include "Classes/VantoralsAppDelegate.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/CCTransition.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"
#include "platform/app/Application.h"
#include "platform/app/Device.h"
#include "platform/app/Screen.h"
#include "platform/app/Window.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageFile.h"
#include "tests/Classes/GameAppFixture.h"
#include "tests/Classes/RecordingSocialService.h"
#include "tests/support/GLFixture.h"
#include "tests/support/SystemEvents.h"
#include "tests/support/TempFolder.h"

using namespace vantorals;
using platform::Application;
using platform::LifeCycleEvent;
using Strings = std::vector<std::string>;

namespace {

/// Also records what the shell asks of the social service, noting whether the first-run progress
/// was already saved at each call.
class RecordingSocial : public test::RecordingSocialService {
public:
    Strings calls;
    SocialDelegate* playerDelegate = nullptr;

    // The session line carries the app id, version, theme and key in that order, then the progress
    // tag. The delegate argument is not recorded.
    void startSession(const std::string& appId, SocialDelegate*, const std::string& version,
                      const std::string& theme, const std::string& secretKey) override {
        calls.push_back("session " + appId + " " + version + " " + theme + " " + secretKey + progress());
    }
    void lockToOrientationList(const std::vector<int>& orientations) override {
        std::string text = "lock";
        for (int orientation : orientations) {
            text += ' ';
            text += std::to_string(orientation);
        }
        calls.push_back(text);
    }
    // Keeps the delegate so tests can compare it with the app delegate; it stays null if the
    // player service never starts.
    void startPlayerUpdating(SocialDelegate* delegate) override {
        playerDelegate = delegate;
        calls.push_back("player" + progress());
    }
    void willRotateToInterfaceOrientation(int orientation, double) override {
        calls.push_back("will rotate " + std::to_string(orientation));
    }
    void didRotateFromInterfaceOrientation(int orientation) override {
        calls.push_back("did rotate " + std::to_string(orientation));
    }
    void didReceiveRemoteNotification(const platform::Value& userInfo) override {
        calls.push_back("notification " + userInfo["href"].asString());
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<std::uint8_t>& token) override {
        calls.push_back("token of " + std::to_string(token.size()) + " bytes");
    }
    void didFailToRegisterForRemoteNotificationsWithError(const platform::Error& error) override {
        calls.push_back("no token: " + error.domain());
    }

private:
    // Only a null value for "Rome1_isCompleted" counts as no progress; any value, even false,
    // counts as saved.
    static std::string progress() {
        return platform::Preferences::standard().objectForKey("Rome1_isCompleted").isNull()
                   ? ""
                   : " (progress saved)";
    }
};

/// The game's delegate with the recording service, set on the application once it is active.
class AppDelegateTest : public test::GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        app().raise(LifeCycleEvent::DidBecomeActive);
        app().setDelegate(&delegate_);
    }

    static nimbrel2d::CCDirectorIOS* director() { return nimbrel2d::CCDirectorIOS::sharedDirector(); }
    // Runs the main run loop for the given seconds, letting the director draw frames.
    void runFrames(double seconds) { platform::RunLoop::main().runFor(seconds); }
    /// The preferences file as saved on disk.
    std::optional<platform::Value> saved() const {
        // Read back from the state folder, so a test sees only what was actually written to disk.
        return platform::PropertyList::readFile((state_.path() / "preferences.plist").string());
    }

    RecordingSocial social_;
    // The delegate takes social_ at construction, and members are built in declaration order, so
    // social_ has to be declared first.
    VantoralsAppDelegate delegate_{social_};
};

TEST_F(AppDelegateTest, LaunchBuildsTheScreenThenStartsTheServicesInOrder) {
    launch();
    platform::Window* window = delegate_.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window, app().keyWindow());
    // The window has the tablet's 1024 × 768 landscape size.
    EXPECT_EQ(1024, window->bounds().size.width);
    EXPECT_EQ(768, window->bounds().size.height);
    EXPECT_TRUE(dynamic_cast<nimbrel2d::CCDirectorDisplayLink*>(director()));
    nimbrel2d::EAGLView* view = director()->openGLView();
    ASSERT_TRUE(view);
    // The GL view uses 16-bit 565 colour with no depth buffer, while textures default to RGBA8888.
    EXPECT_EQ("EAGLColorFormat565", view->pixelFormat());
    EXPECT_EQ(0u, view->depthFormat());
    EXPECT_EQ(view, window->rootView());
    EXPECT_EQ(view, delegate_.viewController()->view());
    EXPECT_EQ(nimbrel2d::kCCDeviceOrientationPortrait, director()->deviceOrientation());
    EXPECT_DOUBLE_EQ(1.0 / 60, director()->animationInterval());
    EXPECT_EQ(nimbrel2d::kCCTexture2DPixelFormat_RGBA8888, nimbrel2d::CCTexture2D::defaultAlphaPixelFormat());
    // The order is session, then the orientation lock to 3 and 4, then the player service. Only
    // the player call finds progress saved, so the first-run save lands between the session and
    // the player start.
    EXPECT_EQ((Strings{"session 4821093756 1.0 vantorals_universal_02 k3vm9x2qpw7nz4hd8rt5yc1lb6sgfa",
                       "lock 3 4", "player (progress saved)"}),
              social_.calls);
    EXPECT_EQ(&delegate_, social_.playerDelegate);

    // After 0.05 s the running scene is a fade whose outgoing scene holds GameInitLoading as its
    // first child.
    runFrames(0.05);  // the first screen's first frame fades to the main menu
    auto* fade = dynamic_cast<nimbrel2d::CCTransitionFade*>(director()->runningScene());
    ASSERT_TRUE(fade);
    nimbrel2d::CCScene* first = fade->outScene();
    ASSERT_TRUE(first && first->children() && first->children()->count() > 0);
    EXPECT_TRUE(dynamic_cast<GameInitLoading*>(first->children()->objectAtIndex(0)));
}

TEST_F(AppDelegateTest, TheLaunchPictureIsDrawnOnceTurnedBackAQuarterAndNotKept) {
    // Upright, the picture is red above and blue below; turned back, red is on the left.
    std::vector<std::uint8_t> pixels(768 * 1024 * 4);
    // The picture is 768 wide and 1024 tall. The first 768 × 512 pixels, rows 0 to 511, are red
    // and the rest are blue; green stays 0 from the vector's zeroed start.
    for (std::size_t i = 0; i < 768 * 1024; ++i) {
        const bool top = i < 768 * 512;
        pixels[i * 4] = top ? 255 : 0;
        pixels[i * 4 + 2] = top ? 0 : 255;
        pixels[i * 4 + 3] = 255;
    }
    auto* picture = platform::Image::imageWithBitmap(pixels.data(), 768, 1024, platform::BitmapLayout::RGBX);
    ASSERT_TRUE(platform::writePngFile(*picture, (bundle_.path() / "Default.png").string()));
    launch();
    // Captured at the window's 1024 × 768. At three heights, x 200 must be red and x 800 blue,
    // each colour within 8.
    const testsupport::Pixels shown(1024, 768, delegate_.window()->captureContents());
    for (int y : {100, 384, 700}) {
        EXPECT_TRUE(testsupport::colourNear(shown.atView(200, y), {255, 0, 0, 255}, 8)) << y;
        EXPECT_TRUE(testsupport::colourNear(shown.atView(800, y), {0, 0, 255, 255}, 8)) << y;
    }
    // The picture is drawn without remaining in the texture cache.
    EXPECT_FALSE(nimbrel2d::CCTextureCache::sharedTextureCache()->textureForKey("Default.png"));
}

TEST_F(AppDelegateTest, WithoutItsConfigurationTheGameStartsNoSocialSession) {
    // Without the configuration file no session or orientation lock is asked for, yet the player
    // service still starts.
    std::filesystem::remove(bundle_.path() / "VantoralsConfiguration.plist");
    launch();
    EXPECT_FALSE(delegate_.configuration());
    EXPECT_EQ(Strings{"player (progress saved)"}, social_.calls);
}

TEST_F(AppDelegateTest, AReceivedGiftKeepsThePlayerServiceFromStarting) {
    // Progress is set (false still counts) along with the gift flag, so the player service is
    // skipped because of the gift alone, not for lack of progress.
    platform::Preferences::standard().setObject("Rome1_isCompleted", platform::Value(false));
    platform::Preferences::standard().setObject("GiftWasReceived", platform::Value(true));
    launch();
    EXPECT_EQ(nullptr, social_.playerDelegate);
    // rfind from position 0 tests whether a call starts with "player", and none may.
    for (const std::string& call : social_.calls) EXPECT_NE(0u, call.rfind("player", 0)) << call;
}

TEST_F(AppDelegateTest, TheGiftCheckLooksForThisDevicesGiftId) {
    launch();
    const platform::Value tabletGift("7304918266"), phoneGift("7304918265"), other("1234567890");
    // A failed update is ignored even when it lists the tablet's gift. Success with no list, or
    // with a list lacking the tablet's id, gives nothing. Only success with the tablet's id marks
    // the gift and posts Explorer.
    const struct {
        bool success;
        std::optional<platform::Value::Array> gifts;
        bool received;
    } cases[] = {
        {false, platform::Value::Array{tabletGift}, false},
        {true, std::nullopt, false},
        {true, platform::Value::Array{other, phoneGift}, false},
        {true, platform::Value::Array{other, tabletGift}, true},
    };
    for (const auto& c : cases) {
        // The flag and posts are reset for each case, so one case's gift cannot satisfy the next.
        GameMechanics::setGiftWasReceived(false);
        social_.posts.clear();
        const platform::Value gifts = c.gifts ? platform::Value(*c.gifts) : platform::Value();
        // A missing gift list is passed as a null pointer, not as an empty value.
        delegate_.quilletPlayerInfoUpdated(c.success, c.gifts ? &gifts : nullptr);
        EXPECT_EQ(c.received, GameMechanics::giftWasReceived());
        EXPECT_EQ(c.received ? Strings{"Explorer"} : Strings{}, social_.achievements());
    }
}

TEST_F(AppDelegateTest, TheServicesScreensClosingBringsTheMusicBackWhenItIsOn) {
    launch();
    auto* sound = nimbrelsound::SimpleAudioEngine::sharedEngine();
    for (bool musicOn : {true, false}) {
        // Toggles only when the setting differs, since changeIsMusicOn flips it.
        if (GameMechanics::isMusicOn() != musicOn) GameMechanics::changeIsMusicOn();
        sound->setBackgroundMusicVolume(0);  // as opening the service's screens does
        // The check then sees what quilletUiDeactivated itself sets: 1 with music on, still 0 with
        // it off.
        delegate_.quilletUiDeactivated();
        EXPECT_FLOAT_EQ(musicOn ? 1.0f : 0.0f, sound->backgroundMusicVolume()) << musicOn;
    }
}

TEST_F(AppDelegateTest, WindowAndSystemEventsReachTheDirectorAndThePreferences) {
    launch();
    runFrames(0.1);
    const Uint32 id = delegate_.window()->windowID();
    auto* link = dynamic_cast<nimbrel2d::CCDirectorDisplayLink*>(director());
    ASSERT_TRUE(link);
    auto* textures = nimbrel2d::CCTextureCache::sharedTextureCache();
    // Rows run in order and share the director's state. Each row runs its setup, queues its
    // events, pumps them once and then checks.
    const struct {
        const char* what;
        std::function<void()> before;
        std::function<void()> events;
        std::function<void()> check;
    } rows[] = {
        {"focus lost pauses", [] {}, [id] { testsupport::pushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST); },
         [] { EXPECT_TRUE(director()->isPaused()); }},
        {"focus back resumes", [] {},
         [id] { testsupport::pushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED); },
         [] { EXPECT_FALSE(director()->isPaused()); }},
        {"a game paused by its menu stays paused", [] { director()->pause(); },
         [id] {
             testsupport::pushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST);
             testsupport::pushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED);
         },
         [] {
             EXPECT_TRUE(director()->isPaused());
             // Resumed here so the rows after this one start with a running director.
             director()->resume();
         }},
        {"minimised stops the frames and saves",
         [] { platform::Preferences::standard().setObject("chainsCut", platform::Value(7)); },
         [id] { testsupport::pushWindowEvent(id, SDL_WINDOWEVENT_MINIMIZED); },
         [&] {
             // Minimising sets the display link's frame interval to 0 and writes the preferences,
             // so the 7 set just before is on disk.
             EXPECT_EQ(0, link->frameInterval());
             ASSERT_TRUE(saved());
             EXPECT_EQ(7, (*saved())["chainsCut"].intValue());
         }},
        {"restored starts them again", [] {},
         [id] { testsupport::pushWindowEvent(id, SDL_WINDOWEVENT_RESTORED); },
         [&] {
             // Restoring sets the interval back to 1 and leaves the director running.
             EXPECT_EQ(1, link->frameInterval());
             EXPECT_FALSE(director()->isPaused());
         }},
        {"low memory drops unused textures and the caches",
         [textures] { ASSERT_TRUE(textures->addImage("GameInitLoadingImage.png")); },
         [] { testsupport::pushSystemEvent(SDL_APP_LOWMEMORY); },
         [textures] {
             // The image loaded just before is unused, so the low-memory event drops it from the
             // cache.
             EXPECT_EQ(nullptr, nimbrel2d::CCTextureCache::sharedTextureCache()->textureForKey(
                                    "GameInitLoadingImage.png"));
         }},
        {"a time change zeroes the next frame's time", [] {},
         [] { app().raise(LifeCycleEvent::SignificantTimeChange); },
         [] { EXPECT_TRUE(director()->nextDeltaTimeZero()); }},
        {"quitting saves and ends the director",
         [] { platform::Preferences::standard().setObject("chainsCut", platform::Value(8)); },
         [] { testsupport::pushSystemEvent(SDL_QUIT); },
         [&] {
             // Quitting has to come last: it ends the application, clears the window and the
             // running scene, and saves the 8 set just before.
             EXPECT_TRUE(app().isTerminating());
             EXPECT_EQ(nullptr, delegate_.window());
             EXPECT_EQ(nullptr, director()->runningScene());
             ASSERT_TRUE(saved());
             EXPECT_EQ(8, (*saved())["chainsCut"].intValue());
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.before();
        row.events();
        // Hands the queued SDL events to the delegate before the row's check runs.
        app().pumpEvents();
        row.check();
    }
}

TEST_F(AppDelegateTest, TheControllerFollowsOnlyLandscapeUnlessTheDeviceIsOld) {
    launch();
    const struct {
        const char* machine;
        int orientation;
        bool answer;
        int directorOrientation;
        Strings social;
    } cases[] = {
        {"iPad1,1", 1, false, 1, {}},
        {"iPad1,1", 3, true, 1, {}},
        {"iPad1,1", 4, true, 1, {}},
        {"x86_64", 2, false, 1, {}},
        {"iPhone1,1", 1, true, 1, {}},
        {"iPhone1,1", 2, false, 1, {}},
        {"iPhone1,2", 4, false, 4, {"will rotate 4", "did rotate 4"}},
    };
    // Each case fakes the machine name through Device::setCurrent and restores the previous
    // profile at the end. It sets the director back to orientation 1 and clears the call log
    // first, so each case sees only its own turns.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " " + std::to_string(c.orientation));
        platform::DeviceProfile profile = platform::Device::current();
        profile.machine = c.machine;
        const platform::DeviceProfile previous = platform::Device::setCurrent(profile);
        director()->setDeviceOrientation(1);
        social_.calls.clear();
        EXPECT_EQ(c.answer,
                  delegate_.viewController()->shouldAutorotateToInterfaceOrientation(c.orientation));
        // In the iPhone1,2 case the controller declines orientation 4, yet it turns the director
        // to 4 itself and reports both rotation steps to the service. Every other case leaves the
        // director at 1 and makes no call.
        EXPECT_EQ(c.directorOrientation, director()->deviceOrientation());
        EXPECT_EQ(c.social, social_.calls);
        platform::Device::setCurrent(previous);
    }
}

TEST_F(AppDelegateTest, RemoteNotificationsReachTheSocialService) {
    launch();
    social_.calls.clear();
    // What reaches the service is the notification's "href", the token's length and the error's
    // domain.
    app().deliverRemoteNotification(platform::Value(platform::Value::Dictionary{{"href", "/challenge/7"}}));
    app().deliverRemoteNotificationsDeviceToken({1, 2, 3, 4});
    app().deliverRemoteNotificationsRegistrationError(platform::Error("NoPushService", 3, "unavailable"));
    EXPECT_EQ(social_.calls,
              (Strings{"notification /challenge/7", "token of 4 bytes", "no token: NoPushService"}));
}

// The GL view takes the screen turned to the orientation, in pixels; the service hears each turn.
TEST_F(AppDelegateTest, TheControllerTurnsTheGLViewAndTellsTheService) {
    launch();
    const platform::CGRect bounds = platform::Screen::bounds();
    const float scale = director()->contentScaleFactor();
    // Both sides are converted to pixels with the director's content scale.
    const float longSide = std::max(bounds.size.width, bounds.size.height) * scale;
    const float shortSide = std::min(bounds.size.width, bounds.size.height) * scale;
    RootViewController* controller = delegate_.viewController();
    social_.calls.clear();
    controller->willRotateToInterfaceOrientation(1, 0.3);
    // Orientation 1 gives a tall frame with the short side across; 4 gives a wide one, and the
    // origin stays unchanged.
    EXPECT_EQ(platform::CGSizeMake(shortSide, longSide), director()->openGLView()->frame().size);
    controller->didRotateFromInterfaceOrientation(1);
    controller->willRotateToInterfaceOrientation(4, 0.3);
    EXPECT_EQ(platform::CGSizeMake(longSide, shortSide), director()->openGLView()->frame().size);
    EXPECT_EQ(bounds.origin, director()->openGLView()->frame().origin);
    // The service hears each will and did call in order, including the turn to 4 that is not yet
    // finished.
    EXPECT_EQ(social_.calls, (Strings{"will rotate 1", "did rotate 1", "will rotate 4"}));
}

}  // namespace
