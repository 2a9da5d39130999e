#pragma once

#include <thread>
#include <vector>

#include "libs/nimbrel2d/CCLabelAtlas.h"
#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

class CCNode;
class CCScene;
class EAGLView;

/// Director types (setDirectorType).
enum {
    kCCDirectorTypeNSTimer = 0,
    kCCDirectorTypeMainLoop = 1,
    kCCDirectorTypeThreadMainLoop = 2,
    kCCDirectorTypeDisplayLink = 3,
    kCCDirectorTypeDefault = kCCDirectorTypeNSTimer,
};

/// Projections (setProjection).
enum {
    kCCDirectorProjection2D = 0,
    kCCDirectorProjection3D = 1,
    kCCDirectorProjectionCustom = 2,
    kCCDirectorProjectionDefault = kCCDirectorProjection3D,
};

/// Sets up the projection itself when the director's projection is the custom one.
class CCProjectionProtocol {
public:
    virtual ~CCProjectionProtocol() = default;
    virtual void updateProjection() = 0;
};

/// The engine's singleton that drives frames: it owns the GL view, keeps the running scene and the
/// scene stack, measures each frame's delta time on the main run loop's clock and ticks the
/// scheduler with it, and sets the projection. The platform half (CCDirectorIOS) adds the frame
/// drivers, the device orientation and the content scale factor; every director created is one of
/// its drivers.
class CCDirector : public platform::Object {
public:
    /// The director, created on first use as a timer-driven one unless setDirectorType chose another.
    static CCDirector* sharedDirector();
    /// Creates the director of the given type (kCCDirectorType...) unless one exists, which keeps its
    /// type. The display-link type needs system 3.1 or later: refused (false) below it. An unknown
    /// type fails an assertion and creates nothing.
    static bool setDirectorType(int type);
    static int defaultDirector() { return kCCDirectorTypeDefault; }

    // Scenes. The stack's last scene is the running one, or the one the next frame switches to.
    void runWithScene(CCScene* scene);
    void pushScene(CCScene* scene);
    void replaceScene(CCScene* scene);
    /// Pops the running scene; popping the last one ends the director.
    void popScene();
    /// Exits and releases the scenes, stops the driver, purges the shared registries and caches and
    /// lets go of the view. The director itself stays.
    virtual void end();
    CCScene* runningScene() const { return runningScene_.get(); }
    bool sendCleanupToScene() const { return sendCleanupToScene_; }

    // Frames.
    /// One frame; the platform half draws.
    virtual void drawScene() {}
    virtual void startAnimation() {}
    virtual void stopAnimation() {}
    virtual void setAnimationInterval(double /*seconds*/) {}
    double animationInterval() const { return animationInterval_; }
    /// No scheduler ticks while paused; frames go on at 4 per second.
    void pause();
    void resume();
    bool isPaused() const { return isPaused_; }
    bool nextDeltaTimeZero() const { return nextDeltaTimeZero_; }
    /// The next frame ticks with 0 (after a significant change of the time of day).
    void setNextDeltaTimeZero(bool zero) { nextDeltaTimeZero_ = zero; }
    bool displayFPS() const { return displayFPS_; }
    void setDisplayFPS(bool display) { displayFPS_ = display; }
    /// Frames per second, as last measured while the readout is shown.
    float frameRate() const { return frameRate_; }

    // View, sizes and projection.
    EAGLView* openGLView() const { return openGLView_.get(); }
    virtual void setOpenGLView(EAGLView* view);
    /// Window size in points and in pixels (as drawn: swapped in landscape orientations).
    virtual CGSize winSize() const { return winSizeInPoints_; }
    virtual CGSize winSizeInPixels() const { return winSizeInPixels_; }
    /// The view's size in pixels, never swapped.
    CGSize displaySizeInPixels() const { return winSizeInPixels_; }
    /// Distance of the 3D projection's eye from the screen.
    float getZEye() const;
    virtual void setProjection(int projection) { projection_ = projection; }
    int projection() const { return projection_; }
    CCProjectionProtocol* projectionDelegate() const { return projectionDelegate_; }
    /// Retains the delegate (an object adopting the protocol).
    template <class T>
    void setProjectionDelegate(T* delegate) {
        setProjectionDelegate(delegate, delegate);
    }
    void setProjectionDelegate(platform::Object* owner, CCProjectionProtocol* delegate);
    /// The view's new surface size; re-applies the projection.
    virtual void reshapeProjection(CGSize size);
    void setAlphaBlending(bool on);
    void setDepthTest(bool on);
    void setGLDefaultValues();

    /// Platform view point (y down, points) to GL point (y up, points), and back.
    virtual CGPoint convertToGL(CGPoint /*uiPoint*/) const { return CGPointZero; }
    virtual CGPoint convertToUI(CGPoint /*glPoint*/) const { return CGPointZero; }

    /// Drops what can be made again (on a memory warning).
    void purgeCachedData();
    /// Free memory of the host.
    static double getAvailableBytes();
    static double getAvailableKiloBytes();
    static double getAvailableMegaBytes();

    /// A node visited after the running scene every frame.
    CCNode* notificationNode() const { return notificationNode_.get(); }
    void setNotificationNode(CCNode* node);
    std::thread::id runningThread() const { return runningThread_; }
    /// There are no profilers to show: it does nothing.
    void showProfilers() {}

protected:
    CCDirector() = default;
    ~CCDirector() override;
    [[nodiscard]] virtual bool init();
    /// Makes `director` the singleton and initialises it (failing the singleton assertion when one
    /// exists).
    static CCDirector* installShared(CCDirector* director);

    // The steps of a frame.
    void calculateDeltaTime();
    void setNextScene();
    void showFPS();
    /// The main run loop clock's time: when the driver starts, frames are measured from here.
    void markFrameStart();

    platform::Ref<EAGLView> openGLView_;
    double animationInterval_ = 1.0 / 60;
    double oldAnimationInterval_ = 1.0 / 60;
    bool displayFPS_ = false;
    unsigned frames_ = 0;
    float accumDt_ = 0;
    float frameRate_ = 0;
    bool isPaused_ = false;
    platform::Ref<CCScene> runningScene_;
    platform::Ref<CCNode> notificationNode_;
    CCScene* nextScene_ = nullptr;  // held by the stack
    bool sendCleanupToScene_ = false;
    std::vector<platform::Ref<CCScene>> scenesStack_;
    double lastUpdate_ = 0;
    ccTime dt = 0;
    bool nextDeltaTimeZero_ = false;
    int projection_ = kCCDirectorProjectionDefault;
    platform::Ref<platform::Object> projectionDelegateOwner_;
    CCProjectionProtocol* projectionDelegate_ = nullptr;
    CGSize winSizeInPoints_ = CGSizeZero;
    CGSize winSizeInPixels_ = CGSizeZero;
    std::thread::id runningThread_;

private:
    /// Made with the GL defaults: nullptr while the bundle has no character map for it.
    void createFPSLabel();

    platform::Ref<CCLabelAtlas> FPSLabel_;
};

}  // namespace nimbrel2d
