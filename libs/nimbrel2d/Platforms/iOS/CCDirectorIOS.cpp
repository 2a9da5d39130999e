/*
 * The iOS director draws each frame: tick, scene switch, orientation transform, visit and buffer
 * swap. It keeps the window size in points and pixels in step with scale and orientation, sets
 * projections, and attaches its GL view to a host view with touch dispatch. The four drivers only
 * decide when drawScene runs on the main run loop: a repeating timer, a loop serving sources
 * between frames, a thread asking for one frame at a time, or the display refresh.
 */
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"

#include <GLES/gl.h>

#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchDispatcher.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"
#include "libs/nimbrel2d/Platforms/iOS/glu.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/Application.h"
#include "platform/app/DisplayLink.h"
#include "platform/app/Screen.h"
#include "platform/app/View.h"
#include "platform/app/Window.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace nimbrel2d {

namespace {

// Wait per pass while paused, in seconds of the main loop's clock, so a paused director draws
// about four frames a second.
constexpr double kPausedSleep = 0.25;

platform::RunLoop& mainRunLoop() { return platform::RunLoop::main(); }

/// Lets `seconds` of the main loop's clock pass (a manual clock jumps), or less when `stop` holds.
void sleepOnClock(double seconds, std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                  const std::function<bool()>& stop) {
    const auto& clock = mainRunLoop().clock();
    clock->waitUntil(clock->now() + seconds, lock, wake, stop);
}

}  // namespace

// The platform director

bool CCDirectorIOS::init() {
    if (!CCDirector::init()) return false;
    __ccContentScaleFactor = 1;
    return true;
}

void CCDirectorIOS::drawScene() {
    calculateDeltaTime();
    // While paused the scheduler gets no tick, but the frame is still drawn.
    if (!isPaused_) CCScheduler::sharedScheduler()->tick(dt);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The pending scene takes over after the tick and before the visit, so it is drawn in the
    // frame it starts.
    if (nextScene_) setNextScene();

    // The orientation rotation goes on a pushed matrix that is popped at the end, so it does not
    // build up from frame to frame.
    glPushMatrix();
    applyOrientation();
    // The state every node's draw may assume.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);

    if (runningScene_) runningScene_->visit();
    if (notificationNode_) notificationNode_->visit();
    if (displayFPS_) showFPS();

    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();

    // An update that ended the director has let go of the view.
    if (openGLView_) openGLView_->swapBuffers();
}

void CCDirectorIOS::setProjection(int projection) {
    applyProjection(projection);
    // Stored after applying, so reshapeProjection and setContentScaleFactor can apply it again at
    // a new size.
    projection_ = projection;
}

void CCDirectorIOS::applyProjection(int projection) {
    const CGSize size = winSizeInPixels_;
    switch (projection) {
        case kCCDirectorProjection2D:
            if (!openGLView_) break;  // no context to set up yet
            glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // Depth range of 1024 points each way, in pixels: 2048 each way at scale 2.
            glOrthof(0, size.width, 0, size.height, -1024 * CC_CONTENT_SCALE_FACTOR(),
                     1024 * CC_CONTENT_SCALE_FACTOR());
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            break;
        case kCCDirectorProjection3D: {
            if (!openGLView_) break;
            glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // 60-degree field of view with the pixel aspect, e.g. 640 / 960, about 0.67, for a
            // portrait window at scale 2.
            gluPerspective(60, size.width / size.height, 0.5f, 1500.0f);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            const float zEye = getZEye();
            gluLookAt(size.width / 2, size.height / 2, zEye, size.width / 2, size.height / 2, 0, 0.0f, 1.0f,
                      0.0f);
            break;
        }
        case kCCDirectorProjectionCustom:
            if (projectionDelegate_) projectionDelegate_->updateProjection();
            break;
        default:
            break;  // stored, nothing else changes
    }
}

void CCDirectorIOS::reshapeProjection(CGSize size) {
    // The view's size is the one that counts; without a view, the size given.
    winSizeInPoints_ = openGLView_ ? openGLView_->bounds().size : size;
    winSizeInPixels_ = CC_SIZE_POINTS_TO_PIXELS(winSizeInPoints_);
    setProjection(projection_);
}

void CCDirectorIOS::setOpenGLView(EAGLView* view) {
    if (view && view == openGLView_.get()) return;  // nil still fails the base's assertion
    CCDirector::setOpenGLView(view);
    // The pixel size is recomputed from the stored points, and a scale other than 1 is pushed to
    // the new view before the projection is reapplied.
    winSizeInPixels_ = CC_SIZE_POINTS_TO_PIXELS(winSizeInPoints_);
    if (__ccContentScaleFactor != 1) {
        updateContentScaleFactor();
        setProjection(projection_);
    }
    CCTouchDispatcher* dispatcher = CCTouchDispatcher::sharedDispatcher();
    // The new view's touches go to the shared dispatcher, which is switched on.
    view->setTouchDelegate(dispatcher);
    dispatcher->setDispatchEvents(true);
}

void CCDirectorIOS::end() {
    CCTouchDispatcher::sharedDispatcher()->removeAllDelegates();
    CCDirector::end();
}

bool CCDirectorIOS::attachInWindow(platform::Window* window) {
    // A window without a root view gets one filling its bounds, which then hosts the GL view.
    if (!window->rootView()) window->setRootView(platform::View::viewWithFrame(window->bounds()));
    return attachInView(window->rootView());
}

bool CCDirectorIOS::attachInView(platform::View* view) { return attachInView(view, view->bounds()); }

bool CCDirectorIOS::attachInView(platform::View* view, CGRect frame) {
    return initOpenGLViewWithView(view, frame);
}

bool CCDirectorIOS::initOpenGLViewWithView(platform::View* view, CGRect frame) {
    PF_ASSERT(!isOpenGLAttached(),
              "FATAL: Can't re-attach the OpenGL View, because it is already attached. Detach it first");
    // The GL view is made once; an attach after a detach reuses it at the new frame.
    if (openGLView_) {
        openGLView_->setFrame(frame);
    } else {
        // Depth format 1 gives a 16-bit depth buffer, 2 a 24-bit one, anything else none; pixel
        // format 0 gives RGB565, any other RGBA8.
        const GLuint depth = depthBufferFormat_ == 1   ? GL_DEPTH_COMPONENT16_OES
                             : depthBufferFormat_ == 2 ? GL_DEPTH_COMPONENT24_OES
                                                       : 0;
        openGLView_ =
            EAGLView::viewWithFrame(frame, pixelFormat_ == 0 ? kEAGLColorFormatRGB565 : kEAGLColorFormatRGBA8,
                                    depth, false, nullptr, false, 0);
        PF_ASSERT(openGLView_, "FATAL: Could not alloc and init the OpenGL view. ");
        openGLView_->setOpaque(true);
    }
    winSizeInPoints_ = frame.size;
    winSizeInPixels_ = CC_SIZE_POINTS_TO_PIXELS(winSizeInPoints_);
    CCTouchDispatcher* dispatcher = CCTouchDispatcher::sharedDispatcher();
    openGLView_->setTouchDelegate(dispatcher);
    // Interaction settings are copied from the host view, and dispatch follows the host's enabled
    // flag.
    openGLView_->setUserInteractionEnabled(view->isUserInteractionEnabled());
    dispatcher->setDispatchEvents(view->isUserInteractionEnabled());
    openGLView_->setMultipleTouchEnabled(view->isMultipleTouchEnabled());
    view->addSubview(openGLView_.get());
    PF_ASSERT(isOpenGLAttached(), "FATAL: Director: Could not attach OpenGL view");
    setGLDefaultValues();
    return true;
}

bool CCDirectorIOS::detach() {
    PF_ASSERT(isOpenGLAttached(),
              "FATAL: Director: Can't detach the OpenGL View, because it is not attached. Attach it first.");
    // Only taken out of its host; the view is kept for the next attach.
    openGLView_->removeFromSuperview();
    PF_ASSERT(!isOpenGLAttached(),
              "FATAL: Director: Can't detach the OpenGL View, it is still attached to the superview.");
    return true;
}

bool CCDirectorIOS::isOpenGLAttached() const { return openGLView_ && openGLView_->superview(); }

void CCDirectorIOS::setPixelFormat(int format) {
    // Both formats are read only when the view is created, so they must be set before that.
    PF_ASSERT(!openGLView_, "Can't change the pixel format after the director was initialized");
    pixelFormat_ = format;
}

void CCDirectorIOS::setDepthBufferFormat(int format) {
    PF_ASSERT(!openGLView_, "Can't change the depth buffer format after the director was initialized");
    depthBufferFormat_ = format;
}

// Landscape orientations swap the sides: 320 x 480 points gives 480 x 320.
CGSize CCDirectorIOS::winSize() const {
    if (deviceOrientation_ == kCCDeviceOrientationLandscapeLeft ||
        deviceOrientation_ == kCCDeviceOrientationLandscapeRight)
        return {winSizeInPoints_.height, winSizeInPoints_.width};
    return winSizeInPoints_;
}

// Pixels follow the oriented size: at scale 2, 480 x 320 points gives 960 x 640.
CGSize CCDirectorIOS::winSizeInPixels() const { return CC_SIZE_POINTS_TO_PIXELS(winSize()); }

// Flips and swaps axes for the orientation, with W and H the unrotated sides; in portrait with H =
// 480, (10, 30) becomes (10, 450), and an unknown orientation gives the zero point.
CGPoint CCDirectorIOS::convertToGL(CGPoint p) const {
    const float W = winSizeInPoints_.width, H = winSizeInPoints_.height;
    switch (deviceOrientation_) {
        case kCCDeviceOrientationPortrait:
            return {p.x, H - p.y};
        case kCCDeviceOrientationPortraitUpsideDown:
            return {W - p.x, p.y};
        case kCCDeviceOrientationLandscapeLeft:
            return {p.y, p.x};
        case kCCDeviceOrientationLandscapeRight:
            return {H - p.y, W - p.x};
        default:
            return CGPointZero;
    }
}

CGPoint CCDirectorIOS::convertToUI(CGPoint p) const {
    // Points in, points out, like convertToGL: no scaling by the content scale factor.
    const float W = winSizeInPoints_.width, H = winSizeInPoints_.height;
    // Flipped coordinates in the portrait cases are truncated toward zero: 450.7 becomes 450.
    auto truncated = [](float v) { return static_cast<float>(static_cast<int32_t>(v)); };
    switch (deviceOrientation_) {
        case kCCDeviceOrientationPortrait:
            return {p.x, truncated(H - p.y)};
        case kCCDeviceOrientationPortraitUpsideDown:
            return {truncated(W - p.x), p.y};
        case kCCDeviceOrientationLandscapeLeft:
            return {p.y, p.x};
        case kCCDeviceOrientationLandscapeRight:
            // Undoes convertToGL's case: with W = 320 and H = 480, GL (400, 100) maps back to UI
            // (220, 80).
            return {W - p.y, H - p.x};
        default:
            return CGPointZero;
    }
}

void CCDirectorIOS::setDeviceOrientation(int orientation) {
    // A repeat is ignored. An unknown value is still stored, and then winSize and applyOrientation
    // treat it as unrotated.
    if (orientation == deviceOrientation_) return;
    deviceOrientation_ = orientation;
    if (orientation >= kCCDeviceOrientationPortrait && orientation <= kCCDeviceOrientationLandscapeRight)
        platform::Application::sharedApplication().setStatusBarOrientation(orientation, false);
    else
        platform::logMessage("Director: Unknown device orientation");
}

void CCDirectorIOS::applyOrientation() {
    // Rotates about the pixel centre. In landscape the second translation swaps the halves: for
    // 640 x 960, move by (320, 480), rotate, then move by (-480, -320).
    const float hw = winSizeInPixels_.width / 2, hh = winSizeInPixels_.height / 2;
    switch (deviceOrientation_) {
        case kCCDeviceOrientationPortraitUpsideDown:
            glTranslatef(hw, hh, 0);
            glRotatef(180, 0, 0, 1);
            glTranslatef(-hw, -hh, 0);
            break;
        case kCCDeviceOrientationLandscapeLeft:
            glTranslatef(hw, hh, 0);
            glRotatef(-90, 0, 0, 1);
            glTranslatef(-hh, -hw, 0);
            break;
        case kCCDeviceOrientationLandscapeRight:
            glTranslatef(hw, hh, 0);
            glRotatef(90, 0, 0, 1);
            glTranslatef(-hh, -hw, 0);
            break;
        default:
            break;
    }
}

bool CCDirectorIOS::enableRetinaDisplay(bool enabled) {
    const float target = enabled ? 2 : 1;
    // Being at the wanted scale already reports success even without a view; any change needs a
    // view and a screen whose scale is not 1.
    if (__ccContentScaleFactor == target) return true;
    if (!openGLView_) return false;  // no view to show the scale
    if (platform::Screen::scale() == 1) return false;
    setContentScaleFactor(target);
    return true;
}

float CCDirectorIOS::contentScaleFactor() const { return __ccContentScaleFactor; }

void CCDirectorIOS::setContentScaleFactor(float scale) {
    if (scale == __ccContentScaleFactor) return;
    __ccContentScaleFactor = scale;
    // Pixel size, view scale and projection follow the new factor in that order, as the projection
    // reads the pixel size.
    winSizeInPixels_ = CC_SIZE_POINTS_TO_PIXELS(winSizeInPoints_);
    if (openGLView_) updateContentScaleFactor();
    setProjection(projection_);
}

void CCDirectorIOS::updateContentScaleFactor() {
    if (!openGLView_) return;
    openGLView_->setContentScaleFactor(__ccContentScaleFactor);
    isContentScaleSupported_ = true;
}

// Timer driver

CCDirector* CCDirectorTimer::create() { return installShared(new CCDirectorTimer); }

// Stopping on destruction invalidates the timer, whose callback holds a raw this.
CCDirectorTimer::~CCDirectorTimer() { stopAnimation(); }

void CCDirectorTimer::startAnimation() {
    PF_ASSERT(!animationTimer_, "animationTimer must be nil. Calling startAnimation twice?");
    markFrameStart();
    animationTimer_ =
        mainRunLoop().scheduleTimer(animationInterval_, true, [this](platform::Timer&) { drawScene(); });
}

void CCDirectorTimer::stopAnimation() {
    if (!animationTimer_) return;
    animationTimer_->invalidate();
    animationTimer_ = nullptr;
}

void CCDirectorTimer::setAnimationInterval(double seconds) {
    animationInterval_ = seconds;
    // A running timer restarts with the new interval; a stopped one only keeps it for the next
    // start.
    if (animationTimer_) {
        stopAnimation();
        startAnimation();
    }
}

// Fast main-loop driver

CCDirector* CCDirectorFast::create() { return installShared(new CCDirectorFast); }

void CCDirectorFast::startAnimation() {
    markFrameStart();
    isRunning_ = true;
    // The reference keeps the director alive while the queued loop task waits and runs.
    platform::Ref<CCDirectorFast> self(this);
    mainRunLoop().perform([self] { self->mainLoop(); });
}

// Only clears the flag; the loop leaves after the pass it is in.
void CCDirectorFast::stopAnimation() { isRunning_ = false; }

void CCDirectorFast::setAnimationInterval(double) {
    platform::logMessage("FastDirectory doesn't support setAnimationInterval, yet");
}

void CCDirectorFast::mainLoop() {
    platform::RunLoop& loop = mainRunLoop();
    // Calls runOnce until it returns false, since mainLoop occupies the loop's own task and must
    // serve its sources itself.
    auto serveSources = [&loop] {
        while (loop.runOnce()) {
        }
    };
    // Local, and nothing else reaches them: with a stop test that is always false, a paused pass
    // waits the full quarter second.
    std::mutex mutex;
    std::condition_variable wake;
    while (isRunning_) {
        platform::AutoreleasePool pool;
        serveSources();
        if (isPaused_) {
            std::unique_lock lock(mutex);
            sleepOnClock(kPausedSleep, lock, wake, [] { return false; });
        }
        drawScene();
        serveSources();
    }
}

// Threaded driver

/// What the drawing thread and the main thread share: the thread asks for one frame at a time and
/// waits until it is drawn or the driver stops.
struct CCDirectorFastThreaded::FrameRequests {
    // Guards every field; changed wakes the drawing thread on a drawn frame, during a pause sleep
    // or on a stop.
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool paused = false;
    // Frames asked for and frames drawn; the thread waits until drawn reaches its own number,
    // keeping one frame in flight.
    std::uint64_t asked = 0;
    std::uint64_t drawn = 0;
};

CCDirector* CCDirectorFastThreaded::create() { return installShared(new CCDirectorFastThreaded); }

CCDirectorFastThreaded::~CCDirectorFastThreaded() { stopAnimation(); }

void CCDirectorFastThreaded::startAnimation() {
    stopAnimation();
    markFrameStart();
    // Held by the thread and by every queued task, so they keep it after requests_ is cleared.
    auto requests = std::make_shared<FrameRequests>();
    requests_ = requests;
    thread_ = std::thread([this, requests] {
        std::unique_lock lock(requests->mutex);
        while (!requests->stop) {
            if (requests->paused) {
                // Up to a quarter second, ended early by a stop.
                sleepOnClock(kPausedSleep, lock, requests->changed, [&] { return requests->stop; });
                if (requests->stop) break;
            }
            // The frame number this pass waits for: the fifth request waits until drawn reaches 5.
            const std::uint64_t frame = ++requests->asked;
            // The task may run after a stop (even after the director is gone): it checks first.
            mainRunLoop().perform([this, requests] {
                {
                    std::lock_guard guard(requests->mutex);
                    if (requests->stop) return;
                }
                drawScene();
                std::lock_guard guard(requests->mutex);
                // Read on the main thread after drawing, so a pause takes effect from the next
                // request.
                requests->paused = isPaused_;
                ++requests->drawn;
                requests->changed.notify_all();
            });
            // Releases the lock while waiting; a stop ends the wait even if the frame was never
            // drawn.
            requests->changed.wait(lock, [&] { return requests->stop || requests->drawn >= frame; });
        }
    });
}

void CCDirectorFastThreaded::stopAnimation() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard guard(requests_->mutex);
        // Setting stop under the lock and notifying wakes both the pause sleep and the frame wait.
        requests_->stop = true;
        requests_->changed.notify_all();
    }
    // Joined before requests_ is dropped; tasks still queued see stop through their own copy.
    thread_.join();
    requests_ = nullptr;
}

void CCDirectorFastThreaded::setAnimationInterval(double) {
    platform::logMessage("FastDirector doesn't support setAnimationInterval, yet");
}

// Display-link driver

CCDirector* CCDirectorDisplayLink::create() { return installShared(new CCDirectorDisplayLink); }

CCDirectorDisplayLink::~CCDirectorDisplayLink() { stopAnimation(); }

void CCDirectorDisplayLink::startAnimation() {
    if (displayLink_) stopAnimation();  // never two links drawing each refresh
    markFrameStart();
    // Forgetting the last frame time keeps the first callback after a restart from counting the
    // stopped time as a late frame.
    lastFrameTime_.reset();
    displayLink_ = platform::DisplayLink::displayLinkWithCallback([this](platform::DisplayLink& link) {
        noteLateFrame(link);
        drawScene();
    });
    // The link fires once every floor(interval * 60) refreshes: 1/30 s gives 2.
    displayLink_->setFrameInterval(static_cast<int>(std::floor(animationInterval_ * 60.0)));
    displayLink_->addToRunLoop(mainRunLoop());
}

void CCDirectorDisplayLink::stopAnimation() {
    if (!displayLink_) return;
    displayLink_->invalidate();
    displayLink_ = nullptr;
}

void CCDirectorDisplayLink::setAnimationInterval(double seconds) {
    animationInterval_ = seconds;
    if (displayLink_) {
        stopAnimation();
        startAnimation();
    }
}

void CCDirectorDisplayLink::noteLateFrame(const platform::DisplayLink& link) {
    // With a 60 Hz period of about 16.7 ms, a gap of 50 ms or more is logged.
    const double now = link.timestamp(), period = link.period();
    // Three periods and more: frames were skipped because the main thread was held up.
    if (lastFrameTime_ && now - *lastFrameTime_ >= 3 * period)
        platform::logDebug("CCDirector: a frame came %.0f ms after the one before",
                           (now - *lastFrameTime_) * 1000);
    lastFrameTime_ = now;
}

int CCDirectorDisplayLink::frameInterval() const { return displayLink_ ? displayLink_->frameInterval() : 0; }

}  // namespace nimbrel2d
