#pragma once

#include <memory>
#include <optional>
#include <thread>

#include "libs/nimbrel2d/CCDirector.h"

namespace platform {
class DisplayLink;
class Timer;
class View;
class Window;
}  // namespace platform

namespace nimbrel2d {

/// Device orientations (the platform's numbers).
enum {
    kCCDeviceOrientationPortrait = 1,
    kCCDeviceOrientationPortraitUpsideDown = 2,
    kCCDeviceOrientationLandscapeLeft = 3,
    kCCDeviceOrientationLandscapeRight = 4,
};

/// The director on the tablet platform: it draws the frames, rotates them to the device
/// orientation and scales points to pixels. Its subclasses differ only in what calls drawScene.
class CCDirectorIOS : public CCDirector {
public:
    static CCDirectorIOS* sharedDirector() {
        return static_cast<CCDirectorIOS*>(CCDirector::sharedDirector());
    }

    /// One frame: delta time, scheduler tick, clear, scene switch, the scene and the notification
    /// node drawn in the device orientation, then presented.
    void drawScene() override;
    void setProjection(int projection) override;
    /// Sets the GL up for a projection without making it the director's (grid effects draw their
    /// mesh in the 3D one).
    void applyProjection(int projection);
    void reshapeProjection(CGSize size) override;
    /// Also makes the shared touch dispatcher the view's touch delegate and switches dispatch on.
    void setOpenGLView(EAGLView* view) override;
    /// Removes every touch delegate first.
    void end() override;

    // The GL view placed in the application's views.
    /// Over the window's bounds, in its root view (a plain one is made when it has none).
    bool attachInWindow(platform::Window* window);
    /// Over the view's bounds.
    [[nodiscard]] bool attachInView(platform::View* view);
    [[nodiscard]] bool attachInView(platform::View* view, CGRect frame);
    /// Makes the GL view at `frame` (or moves the existing one there) as a subview of `view`, with
    /// the view's touch settings, and sets the GL defaults up. Fails an assertion when attached.
    bool initOpenGLViewWithView(platform::View* view, CGRect frame);
    /// Takes the GL view out of its superview; fails an assertion when it is not attached.
    bool detach();
    /// Whether the GL view is in a superview.
    bool isOpenGLAttached() const;
    /// Colour of a GL view made by attaching: 0 RGB565, 1 RGBA8888. Only before there is a view.
    void setPixelFormat(int format);
    int pixelFormat() const { return pixelFormat_; }
    /// Depth buffer of a GL view made by attaching: 0 none, 1 16 bits, 2 24 bits. Only before
    /// there is a view.
    void setDepthBufferFormat(int format);
    int depthBufferFormat() const { return depthBufferFormat_; }

    CGSize winSize() const override;
    CGSize winSizeInPixels() const override;
    /// View points (y down) to GL points (y up) in the device orientation, and back; both in points.
    CGPoint convertToGL(CGPoint uiPoint) const override;
    CGPoint convertToUI(CGPoint glPoint) const override;

    int deviceOrientation() const { return deviceOrientation_; }
    /// Also sets the status bar's orientation; an unknown value is logged and kept (no rotation).
    void setDeviceOrientation(int orientation);
    /// Rotates the model-view matrix to the device orientation.
    void applyOrientation();

    /// Asks for 2 pixels per point (or 1); false when the screen cannot show it.
    bool enableRetinaDisplay(bool enabled);
    float contentScaleFactor() const;
    void setContentScaleFactor(float scale);
    void updateContentScaleFactor();
    bool isContentScaleSupported() const { return isContentScaleSupported_; }

protected:
    [[nodiscard]] bool init() override;

    int deviceOrientation_ = kCCDeviceOrientationPortrait;
    bool isContentScaleSupported_ = false;
    int pixelFormat_ = 0;
    int depthBufferFormat_ = 0;
};

/// Draws from a repeating timer of the main run loop.
class CCDirectorTimer : public CCDirectorIOS {
public:
    static CCDirector* create();
    PF_NO_FACTORY(CCDirectorTimer, sharedDirector);
    void startAnimation() override;
    void stopAnimation() override;
    void setAnimationInterval(double seconds) override;

protected:
    ~CCDirectorTimer() override;

private:
    std::shared_ptr<platform::Timer> animationTimer_;
};

/// Draws as fast as it can from a loop that keeps the main run loop's sources served between frames.
class CCDirectorFast : public CCDirectorIOS {
public:
    static CCDirector* create();
    PF_NO_FACTORY(CCDirectorFast, sharedDirector);
    void startAnimation() override;
    void stopAnimation() override;
    /// Not supported: the rate is as fast as drawing goes.
    void setAnimationInterval(double seconds) override;

private:
    void mainLoop();

    bool isRunning_ = false;
};

/// Draws from a thread of its own that asks the main thread for one frame at a time and waits.
/// Threads: its calls belong to the main thread; only the frame requests cross to its own thread.
class CCDirectorFastThreaded : public CCDirectorIOS {
public:
    static CCDirector* create();
    PF_NO_FACTORY(CCDirectorFastThreaded, sharedDirector);
    /// Starts the thread (a running one is stopped first).
    void startAnimation() override;
    /// Stops the thread and waits for it to end.
    void stopAnimation() override;
    /// Not supported: the rate is as fast as drawing goes.
    void setAnimationInterval(double seconds) override;

protected:
    ~CCDirectorFastThreaded() override;

private:
    struct FrameRequests;

    std::shared_ptr<FrameRequests> requests_;
    std::thread thread_;
};

/// Draws on every frameInterval-th refresh of the 60 Hz screen (the display link).
class CCDirectorDisplayLink : public CCDirectorIOS {
public:
    static CCDirector* create();
    PF_NO_FACTORY(CCDirectorDisplayLink, sharedDirector);
    /// Starts the link (a running one is stopped first, so there is never a second).
    void startAnimation() override;
    void stopAnimation() override;
    void setAnimationInterval(double seconds) override;
    /// Refreshes between frames of the running link, 0 when stopped.
    int frameInterval() const;

protected:
    ~CCDirectorDisplayLink() override;

private:
    /// Logs (as a developer's trace) a frame that came long after the one before it.
    void noteLateFrame(const platform::DisplayLink& link);

    std::shared_ptr<platform::DisplayLink> displayLink_;
    std::optional<double> lastFrameTime_;
};

}  // namespace nimbrel2d
