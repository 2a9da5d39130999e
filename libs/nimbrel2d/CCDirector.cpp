/*
 * Implements the shared director. A file-local pointer holds the one instance, and installShared
 * fills it in when a driver type's create function runs. Scene calls (run, push, replace, pop)
 * only edit the stack and set nextScene_; the switch itself, with its onExit/onEnter calls,
 * happens later in setNextScene. Each frame's dt is measured by calculateDeltaTime against
 * lastUpdate_, which markFrameStart and resume reset. end tears down the scenes, the driver and
 * the shared caches in a fixed order but keeps the director object. GL defaults and the FPS label
 * are set up once a view is attached.
 */
#include "libs/nimbrel2d/CCDirector.h"

#include <GLES/gl.h>
#include <unistd.h>

#include "libs/nimbrel2d/CCActionManager.h"
#include "libs/nimbrel2d/CCAnimationCache.h"
#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/CCLabelBMFont.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/Device.h"
#include "platform/app/GLState.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"

namespace nimbrel2d {

namespace {
// The single director: installShared sets it and the destructor clears it, while end leaves it in
// place.
CCDirector* sharedDirector_ = nullptr;
}  // namespace

CCDirector* CCDirector::sharedDirector() {
    // The pointer is read right after create returns, so create has to register the director
    // through installShared.
    if (!sharedDirector_) CCDirectorTimer::create();
    return sharedDirector_;
}

bool CCDirector::setDirectorType(int type) {
    // The switch only picks a factory, so a director that already exists keeps its type and the
    // call still reports true.
    CCDirector* (*create)() = nullptr;
    switch (type) {
        case kCCDirectorTypeNSTimer:
            create = CCDirectorTimer::create;
            break;
        case kCCDirectorTypeMainLoop:
            create = CCDirectorFast::create;
            break;
        case kCCDirectorTypeThreadMainLoop:
            create = CCDirectorFastThreaded::create;
            break;
        case kCCDirectorTypeDisplayLink:
            // Display-link needs system 3.1 or later; below that the call returns false and
            // nothing is created.
            if (CCConfiguration::versionFromString(platform::Device::current().systemVersion) <
                CCConfiguration::versionFromString("3.1"))
                return false;
            create = CCDirectorDisplayLink::create;
            break;
        default:
            PF_ASSERT(false, "Unknown director type");
            return false;
    }
    // The existing director wins: after sharedDirector() has made a timer director,
    // setDirectorType(kCCDirectorTypeDisplayLink) returns true and changes nothing.
    if (!sharedDirector_) create();
    return true;
}

CCDirector* CCDirector::installShared(CCDirector* director) {
    PF_ASSERT(sharedDirector_ == nullptr, "Attempted to allocate a second instance of a singleton.");
    // The pointer is recorded before init runs, so a sharedDirector() call reached from a
    // subclass's init finds this director instead of creating another.
    sharedDirector_ = director;
    // The result is checked only by the assertion; a director whose init failed is still installed
    // and returned.
    const bool ready = director->init();
    PF_ASSERT(ready, "CCDirector: the director could not be set up");
    return director;
}

bool CCDirector::init() {
    // Records the creating thread, which runningThread() reports.
    runningThread_ = std::this_thread::get_id();
    scenesStack_.reserve(10);
    return true;
}

CCDirector::~CCDirector() {
    // The pointer is cleared only when it is this director, so the next sharedDirector() call
    // creates a fresh one.
    if (sharedDirector_ == this) sharedDirector_ = nullptr;
}

// Scenes

void CCDirector::runWithScene(CCScene* scene) {
    PF_ASSERT(scene != nullptr, "Argument must be non-nil");
    PF_ASSERT(runningScene_ == nullptr,
              "You can't run an scene if another Scene is running. Use replaceScene or pushScene instead");
    // pushScene only queues the scene; it becomes the running scene at the next setNextScene.
    pushScene(scene);
    startAnimation();
}

void CCDirector::pushScene(CCScene* scene) {
    PF_ASSERT(scene != nullptr, "Argument must be non-nil");
    // A pushed-over scene stays on the stack, so at the switch it is exited but not cleaned up.
    sendCleanupToScene_ = false;
    scenesStack_.emplace_back(scene);
    nextScene_ = scene;
}

void CCDirector::replaceScene(CCScene* scene) {
    PF_ASSERT(scene != nullptr, "Argument must be non-nil");
    // Replacing needs a scene to replace: the stack is empty before runWithScene and after end.
    PF_ASSERT(!scenesStack_.empty(), "A running Scene is needed");
    sendCleanupToScene_ = true;
    // Overwriting the last slot drops the stack's reference to the old scene; runningScene_ still
    // holds it until setNextScene.
    scenesStack_.back() = scene;
    nextScene_ = scene;
}

void CCDirector::popScene() {
    PF_ASSERT(runningScene_ != nullptr, "A running Scene is needed");
    // runningScene_ keeps its own reference to the popped scene until the switch.
    scenesStack_.pop_back();
    if (scenesStack_.empty()) {
        end();
    } else {
        // The popped scene will not come back, so it is cleaned up when it exits.
        sendCleanupToScene_ = true;
        nextScene_ = scenesStack_.back().get();
    }
}

void CCDirector::end() {
    // No further switch will happen, so the running scene is exited and cleaned up here directly.
    if (runningScene_) {
        runningScene_->onExit();
        runningScene_->cleanup();
    }
    runningScene_ = nullptr;
    nextScene_ = nullptr;
    scenesStack_.clear();
    stopAnimation();
    FPSLabel_ = nullptr;
    // Releasing the retained owner also lets go of the raw delegate it keeps alive.
    projectionDelegateOwner_ = nullptr;
    projectionDelegate_ = nullptr;

    CCLabelBMFont::purgeCachedData();
    CCAnimationCache::purgeSharedAnimationCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    // The action manager unregisters from the scheduler as it goes, so it goes first.
    CCActionManager::purgeSharedManager();
    CCScheduler::purgeSharedScheduler();
    CCTextureCache::purgeSharedTextureCache();

    // setGLDefaultValues asserts on the view, so setOpenGLView must be called again before the
    // director draws after end.
    openGLView_ = nullptr;
}

// Lighter than end: only font data and textures are dropped, and the scenes and driver keep
// running.
void CCDirector::purgeCachedData() {
    CCLabelBMFont::purgeCachedData();
    CCTextureCache::purgeSharedTextureCache();
}

// Frames

void CCDirector::markFrameStart() { lastUpdate_ = platform::RunLoop::main().clock()->now(); }

void CCDirector::calculateDeltaTime() {
    const double now = platform::RunLoop::main().clock()->now();
    // setNextDeltaTimeZero zeroes exactly one frame; the flag clears itself.
    if (nextDeltaTimeZero_) {
        dt = 0;
        nextDeltaTimeZero_ = false;
    } else {
        // Example: lastUpdate_ 10.000 and now 10.016 give a dt of 0.016 seconds.
        dt = static_cast<ccTime>(now - lastUpdate_);
        if (dt < 0) dt = 0;  // a clock set back never gives a negative frame
    }
    // Updated in every branch, so the frame after a zeroed one measures from this point.
    lastUpdate_ = now;
}

void CCDirector::setNextScene() {
    // Read before runningScene_ changes, because it decides whether the incoming scene gets
    // onEnter.
    const bool runningIsTransition = runningScene_ && runningScene_->isTransitionScene();
    const bool newIsTransition = nextScene_->isTransitionScene();

    // A transition exits and enters the scenes it joins itself.
    if (!newIsTransition && runningScene_) {
        runningScene_->onExit();
        // Only replace and pop set the flag; a push keeps the old scene intact for a later pop.
        if (sendCleanupToScene_) runningScene_->cleanup();
    }
    runningScene_ = nextScene_;
    nextScene_ = nullptr;
    // Example: with transition T running and plain scene B next, T is exited here but B gets no
    // onEnter.
    if (!runningIsTransition) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

void CCDirector::showFPS() {
    // Frames and time build up until more than 0.1 s has passed; 7 frames over 0.112 s give 62.5
    // fps.
    ++frames_;
    accumDt_ += dt;
    if (accumDt_ > 0.1f) {
        frameRate_ = frames_ / accumDt_;
        frames_ = 0;
        accumDt_ = 0;
        if (FPSLabel_)
            FPSLabel_->setString(platform::format("%.1f   %.1f", frameRate_, getAvailableMegaBytes()));
    }
    if (!FPSLabel_) return;
    // The height is chosen by content scale first, then by device idiom.
    const float y = CC_CONTENT_SCALE_FACTOR() == 2                                           ? 590
                    : platform::Device::current().idiom == platform::UserInterfaceIdiom::Pad ? 740
                                                                                             : 295;
    // Moves the current matrix so the label draws near the left edge at height y.
    glTranslatef(4, y, 0);
    FPSLabel_->draw();
}

void CCDirector::createFPSLabel() {
    const CCTexture2DPixelFormat previous = CCTexture2D::defaultAlphaPixelFormat();
    // The atlas loads in RGBA4444 (2 bytes per pixel), and the previous default is put back so
    // later textures keep their format.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    // 16 by 24 pixel cells, with the character map starting at '.'.
    FPSLabel_ = CCLabelAtlas::labelWithString("00.0", "fps_images.png", 16, 24, '.');
    CCTexture2D::setDefaultAlphaPixelFormat(previous);
}

void CCDirector::pause() {
    // Without this guard, a second pause would overwrite the saved interval with 0.25 s.
    if (isPaused_) return;
    oldAnimationInterval_ = animationInterval_;
    // Keep the picture up, at a rate that saves power.
    setAnimationInterval(1.0 / 4);
    isPaused_ = true;
}

void CCDirector::resume() {
    if (!isPaused_) return;
    setAnimationInterval(oldAnimationInterval_);
    // Without this, the first frame after resume would count the whole pause as its dt.
    markFrameStart();
    isPaused_ = false;
    dt = 0;
}

// View, sizes and projection

void CCDirector::setOpenGLView(EAGLView* view) {
    PF_ASSERT(view != nullptr, "OpenGLView must be non-nil");
    if (view == openGLView_.get()) return;
    openGLView_ = view;
    // Points and pixels both start from the view's bounds size.
    winSizeInPoints_ = winSizeInPixels_ = view->bounds().size;
    setGLDefaultValues();
}

// Example: a height of 480 pixels puts the eye about 415 units away.
float CCDirector::getZEye() const { return winSizeInPixels_.height / 1.1566f; }

void CCDirector::setProjectionDelegate(platform::Object* owner, CCProjectionProtocol* delegate) {
    // The owner is retained through a Ref while the delegate is kept as a raw pointer, so the
    // owner keeps the delegate alive; end releases both.
    projectionDelegateOwner_ = owner;
    projectionDelegate_ = delegate;
}

void CCDirector::reshapeProjection(CGSize size) {
    winSizeInPoints_ = winSizeInPixels_ = size;
    // Re-applies the current projection so that it fits the new size.
    setProjection(projection_);
}

void CCDirector::setAlphaBlending(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        platform::GLState::current().blendFunc(CC_BLEND_SRC, CC_BLEND_DST);
    } else {
        glDisable(GL_BLEND);
    }
}

void CCDirector::setDepthTest(bool on) {
    if (on) {
        // The depth buffer clears to the far value, and LEQUAL lets a later draw at equal depth
        // pass.
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void CCDirector::setGLDefaultValues() {
    PF_ASSERT(openGLView_ != nullptr, "openGLView_ must be initialized");
    // The defaults replace whatever other drawing left, which the state cache may not know.
    platform::GLState::current().forget();
    // Issued through the freshly reset cache, so the blend function is really sent to GL.
    setAlphaBlending(true);
    setDepthTest(true);
    setProjection(projection_);
    glClearColor(0, 0, 0, 1);
    // end clears the label, so a view set after end gets a new one.
    if (!FPSLabel_) createFPSLabel();
}

void CCDirector::setNotificationNode(CCNode* node) { notificationNode_ = node; }

double CCDirector::getAvailableBytes() {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf reports failure with -1; a fixed large value is then returned instead of a negative
    // product.
    if (pages < 0 || pageSize < 0) return 2147483647.0;
    return static_cast<double>(pages) * static_cast<double>(pageSize);
}

// Each step divides by 1024: 104857600 bytes give 102400 KB, which give 100 MB.
double CCDirector::getAvailableKiloBytes() { return getAvailableBytes() * (1.0 / 1024); }

double CCDirector::getAvailableMegaBytes() { return getAvailableKiloBytes() * (1.0 / 1024); }

}  // namespace nimbrel2d
