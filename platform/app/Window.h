#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class View;
class TouchTracker;

/// A window of the screen (an SDL window with a GL surface). Its root view fills it, is laid out
/// again when the window changes size, and receives the window's touches.
///
/// Frames drawn by the engine live in framebuffer objects of their own contexts; presenting one
/// copies its pixels into a texture of the window's private presentation context and draws that
/// over the view's rectangle, then swaps. The engine's GL state is never touched by presenting.
class Window : public Object {
public:
    /// A window of the size of the screen.
    static Window* mainScreenWindow();
    static Window* windowWithFrame(CGRect frame);
    bool initWithFrame(CGRect frame);

    CGRect frame() const { return frame_; }
    CGRect bounds() const { return CGRect{CGPointZero, frame_.size}; }
    /// The size of the window's GL surface in pixels.
    CGSize pixelSize() const;
    /// Resizes the window (as the user or the system would) and lays its root view out again.
    void setSize(CGSize size);

    View* rootView() const { return rootView_.get(); }
    /// Makes `view` fill the window and lays it out.
    void setRootView(View* view);
    /// Shows the window and makes it the application's key window.
    void makeKeyAndVisible();

    /// Shows a frame of `width` x `height` RGBA pixels (rows bottom-up, as GL reads them) over the
    /// rectangle `frameInWindow` (points, y down) and swaps. Keeps the calling thread's current
    /// context. Returns false when the window has no GL surface.
    bool presentPixels(const std::uint8_t* rgba, int width, int height, CGRect frameInWindow);
    /// Reads the window's surface back (RGBA, rows bottom-up, pixelSize()). With a double-buffered
    /// screen the back buffer is undefined after a swap; headless surfaces keep the last frame.
    std::vector<std::uint8_t> captureContents();

    std::uint32_t windowID() const;

protected:
    ~Window() override;

private:
    friend class Application;
    void handleEvent(const SDL_Event& event);
    void resized();
    void cancelTouches(double timestamp);
    bool makePresenterCurrent();

    SDL_Window* window_ = nullptr;
    CGRect frame_ = CGRectZero;
    Ref<View> rootView_;
    std::unique_ptr<TouchTracker> touches_;
    void* presenter_ = nullptr;
    unsigned presentTexture_ = 0;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
};

}  // namespace platform
