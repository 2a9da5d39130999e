/*
 * Runs the game's application lifecycle. On launch it creates the window and the GL view and wires
 * them to the director and the root view controller. It draws the launch image once and starts the
 * social session. It then installs game-wide hooks (save failure handler, screen graphics, level
 * host) and runs the loading scene. Later callbacks pause and resume the director around
 * inactivity, stop drawing and flush preferences in the background, and purge caches on memory
 * warnings. Notification callbacks go to the social service. The destructor uninstalls the hooks,
 * two of which point at this delegate's members.
 */
#include "Classes/VantoralsAppDelegate.h"

#include <cstdlib>

#include "Classes/LaunchOptions.h"
#include "Classes/RootViewController.h"
#include "Classes/Vantorals/Auxiliary/DeviceDetection.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/SavedProgress.h"
#include "Classes/Vantorals/General/Scenes/GameInitLoading.h"
#include "Classes/Vantorals/General/Scenes/SaveFailureNotice.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"
#include "Classes/Vantorals/General/SocialInterface.h"
#include "Classes/Vantorals/General/SpriteSheetSets.h"
#include "Quillet/connectors/Facebook/CFacebook.h"
#include "Quillet/core/session/QuilletSession.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"
#include "platform/app/OpenGLES.h"
#include "platform/app/Screen.h"
#include "platform/app/Window.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogLevel.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Value.h"

namespace vantorals {

namespace {

nimbrel2d::CCDirectorIOS* director() { return nimbrel2d::CCDirectorIOS::sharedDirector(); }

// Turns on the vertex, colour and texture-coordinate arrays and 2D texturing. It is called both
// before and after the launch image is drawn.
void enableDrawingStates() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

}  // namespace

VantoralsAppDelegate::VantoralsAppDelegate(SocialService& social) : social_(social) {}

VantoralsAppDelegate::~VantoralsAppDelegate() {
    // Cleared here because ScreenGraphics and GameLevel hold pointers to members of this delegate.
    SavedProgress::setSaveFailedHandler(nullptr);
    ScreenGraphics::install(nullptr);
    GameLevel::setHost(nullptr);
}

void VantoralsAppDelegate::applicationDidFinishLaunching(platform::Application*) {
    std::string error;
    window_ = platform::Window::windowWithFrame(platform::Screen::bounds(), &error);
    PF_ASSERT(window_, "VantoralsAppDelegate: no window: %s", error.c_str());
    // If the display-link director cannot be set, the timer-driven type is used instead.
    if (!nimbrel2d::CCDirector::setDirectorType(nimbrel2d::kCCDirectorTypeDisplayLink)) {
        nimbrel2d::CCDirector::setDirectorType(nimbrel2d::kCCDirectorTypeNSTimer);
    }
    viewController_ = platform::makeRef<RootViewController>(social_);
    nimbrel2d::EAGLView* view =
        nimbrel2d::EAGLView::viewWithFrame(window_->bounds(), "EAGLColorFormat565", 0);
    PF_ASSERT(view, "VantoralsAppDelegate: no GL view");
    director()->setOpenGLView(view);
    director()->enableRetinaDisplay(true);
    // Portrait only for a value of 2; every other value gives landscape left.
    director()->setDeviceOrientation(DeviceDetection::gameAutorotation() == 2
                                         ? nimbrel2d::kCCDeviceOrientationPortrait
                                         : nimbrel2d::kCCDeviceOrientationLandscapeLeft);
    // Sixty frames a second: one frame every 1/60 s, about 16.7 ms.
    director()->setAnimationInterval(1.0 / 60);
    director()->setDisplayFPS(showsFrameRate_);
    viewController_->setView(view);
    window_->setRootView(view);
    // On a desktop the player sizes the window; the game keeps the screen's points.
    window_->makeResizable();
    window_->makeKeyAndVisible();
    screensWindow_ = platform::makeRef<platform::ui::Window>();
    screensWindow_->makeKeyAndVisible();
    screensOverlay_ = std::make_unique<platform::ui::Overlay>(window_.get(), screensWindow_.get());
    // Set before any pictures are prepared or loaded below.
    nimbrel2d::CCTexture2D::setDefaultAlphaPixelFormat(nimbrel2d::kCCTexture2DPixelFormat_RGBA8888);
    // The start-up's pictures decode side by side meanwhile, off the main thread.
    SpriteSheetSets::prepareStartUpGraphics();
    removeStartupFlicker();
    startSocialSession();
    SavedProgress::setSaveFailedHandler(SaveFailureNotice::showOnce);
    GameMechanics::setSocialService(&social_);
    GameMechanics::init();
    // Checked after init. Without a gift the service starts updating the player with this delegate
    // as listener, and the results reach quilletPlayerInfoUpdated.
    if (!GameMechanics::giftWasReceived()) social_.startPlayerUpdating(this);
    ScreenGraphics::install(&screenGraphics_);
    // The host and the screens are in place before the first scene runs.
    GameLevel::setHost(&levelHost_);
    registerGameScreens();
    director()->runWithScene(GameInitLoading::scene());
}

void VantoralsAppDelegate::removeStartupFlicker() {
    enableDrawingStates();
    // If Default.png fails to load, nothing is drawn, but the buffers are still swapped and the
    // states re-enabled.
    if (nimbrel2d::CCSprite* launch = nimbrel2d::CCSprite::spriteWithFile("Default.png")) {
        const platform::CGSize size = director()->winSize();
        launch->setPosition({size.width / 2, size.height / 2});
        launch->setRotation(-90);
        launch->visit();
        // Drawn once: the cache lets go of it, so its texture goes with the sprite.
        nimbrel2d::CCTextureCache::sharedTextureCache()->removeTextureForKey("Default.png");
    }
    director()->openGLView()->swapBuffers();
    enableDrawingStates();
}

void VantoralsAppDelegate::startSocialSession() {
    configuration_ = AppConfiguration::fromBundle();
    // Without a configuration no session starts, and quilletPlayerInfoUpdated later ignores every
    // gift list.
    if (!configuration_) {
        platform::logMessage("No social session: the game's configuration is incomplete");
        return;
    }
    // Each override is optional and applied only when the configuration holds it.
    if (configuration_->serviceBaseURL)
        quillet::QuilletSession::setServiceBaseURL(*configuration_->serviceBaseURL);
    if (configuration_->facebookGraphURL) {
        // Copies the current Facebook configuration and changes only its graph URL.
        quillet::CFacebookConfiguration facebook = quillet::CFacebook::configuration();
        facebook.graph = *configuration_->facebookGraphURL;
        quillet::CFacebook::setConfiguration(std::move(facebook));
    }
    social_.startSession(configuration_->appId, this, kGameVersion, configuration_->theme,
                         configuration_->secretKey);
    social_.lockToOrientationList({3, 4});
    // A developer's look at the service's pull tab, which the game itself never opens (it only
    // closes it as a level starts): VANTORALS_PULL_TAB names the screen edge.
    if (const char* edge = std::getenv("VANTORALS_PULL_TAB"); edge && *edge)
        SocialInterface::shared().activateQuilletPullTab(edge);
}

// A game that paused itself (pause menu, panels) stays paused when the program is active again.
void VantoralsAppDelegate::applicationWillResignActive(platform::Application*) {
    // pausedByResigning_ marks only a pause made here, so becoming active undoes no other pause.
    if (director()->isPaused()) return;
    director()->pause();
    pausedByResigning_ = true;
}

void VantoralsAppDelegate::applicationDidBecomeActive(platform::Application*) {
    // Resumes only a pause this delegate made when the program resigned.
    if (!pausedByResigning_) return;
    pausedByResigning_ = false;
    director()->resume();
}

void VantoralsAppDelegate::applicationDidEnterBackground(platform::Application*) {
    director()->stopAnimation();
    // Preferences are written out while the program is in the background, where it may be ended
    // without further notice.
    platform::Preferences::standard().synchronize();
}

void VantoralsAppDelegate::applicationWillEnterForeground(platform::Application*) {
    director()->startAnimation();
}

void VantoralsAppDelegate::applicationDidReceiveMemoryWarning(platform::Application*) {
    nimbrel2d::CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    director()->purgeCachedData();
}

void VantoralsAppDelegate::applicationSignificantTimeChange(platform::Application*) {
    // The next frame gets a zero delta, so a jump of the clock is not taken as elapsed game time.
    director()->setNextDeltaTimeZero(true);
}

void VantoralsAppDelegate::applicationWillTerminate(platform::Application*) {
    platform::Preferences::standard().synchronize();
    // The overlay goes first, then the windows it joined. The root view is detached before the
    // controller and the window are let go, and the director ends last.
    screensOverlay_.reset();
    screensWindow_ = nullptr;
    if (window_) window_->setRootView(nullptr);
    viewController_ = nullptr;
    window_ = nullptr;
    director()->end();
}

void VantoralsAppDelegate::applicationDidReceiveRemoteNotification(platform::Application*,
                                                                   const platform::Value& userInfo) {
    social_.didReceiveRemoteNotification(userInfo);
}

void VantoralsAppDelegate::applicationDidRegisterForRemoteNotifications(
    platform::Application*, const std::vector<std::uint8_t>& deviceToken) {
    social_.didRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
}

void VantoralsAppDelegate::applicationDidFailToRegisterForRemoteNotifications(platform::Application*,
                                                                              const platform::Error& error) {
    social_.didFailToRegisterForRemoteNotificationsWithError(error);
}

void VantoralsAppDelegate::quilletUiDeactivated() {
    // The music volume is reapplied only when music is on; the log line runs either way.
    if (GameMechanics::isMusicOn()) GameMechanics::updateMusicVolume();
    platform::logAt(platform::LogLevel::Debug, "Social screens closed: music volume %.1f",
                    nimbrelsound::SimpleAudioEngine::sharedEngine()->backgroundMusicVolume());
}

void VantoralsAppDelegate::quilletPlayerInfoUpdated(bool success, const platform::Value* gifts) {
    // Failure, no gift list, a non-array value or a missing configuration all leave the gift flag
    // as it is.
    if (!success || !gifts || !gifts->isArray() || !configuration_) return;
    for (const platform::Value& gift : gifts->asArray()) {
        // The first gift whose id matches marks the gift as received and ends the scan.
        if (gift.stringValue() == configuration_->giftId()) {
            GameMechanics::setGiftWasReceived(true);
            return;
        }
    }
}

}  // namespace vantorals
