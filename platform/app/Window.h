#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class EAGLContext;
class EAGLSharegroup;
class View;
class TouchTracker;
class WindowOverlay;
struct OverlayPixels;

/// A window of the screen (an SDL window with a GL surface). Its root view fills it, is laid out
/// again when the window changes size, and receives the window's touches.
///
/// Frames drawn by the engine live in framebuffer objects of their own contexts; presenting one
/// copies it, inside GL, into a texture the window's presentation context shares with the frame's
/// context, and the presentation context draws that texture over the view's rectangle and swaps.
/// Where nothing can show the window (hidden, or SDL's offscreen driver) presenting only notes the
/// frame's renderbuffer: captureContents() copies and draws it when asked, so nothing may draw into
/// that renderbuffer between the present and the capture. The engine's GL state is never touched by
/// presenting.
class Window : public Object {
public:
    /// A window of the size of the screen.
    static Window* mainScreenWindow();
    /// nullptr (false) when the window system refuses, with the reason in `error` when given.
    [[nodiscard]] static Window* windowWithFrame(CGRect frame, std::string* error = nullptr);
    [[nodiscard]] bool initWithFrame(CGRect frame, std::string* error = nullptr);

    CGRect frame() const { return frame_; }
    CGRect bounds() const { return CGRect{CGPointZero, frame_.size}; }
    /// The size of the window's GL surface in pixels.
    CGSize pixelSize() const;
    /// Resizes the window (as the user or the system would) and lays its root view out again; a
    /// resizable window keeps its points and scales what it shows instead.
    void setSize(CGSize size);

    /// Lets the user resize the window and have it fill the screen (F11 toggles), while its points
    /// stay as they are: what it shows is scaled to fit with its aspect kept, centred between black
    /// bars, and touches are mapped back into its points. When shown, it takes the largest size
    /// that fits the desktop's usable area, up to one pixel a point.
    void makeResizable();
    bool isResizable() const { return resizable_; }
    bool isFullscreen() const;
    void toggleFullscreen();

    View* rootView() const { return rootView_.get(); }
    /// Makes `view` fill the window and lays it out.
    void setRootView(View* view);
    /// Shows the window and makes it the application's key window.
    void makeKeyAndVisible();

    /// Shows the lower-left `width` x `height` pixels of the framebuffer bound in `source`, the
    /// calling thread's current context, whose colour attachment is `renderbuffer`, over the
    /// rectangle `frameInWindow` (points, y down). `hasAlpha`: whether the renderbuffer keeps alpha.
    /// Keeps the current context and its state. Returns false when the window has no GL surface.
    [[nodiscard]] bool presentFramebuffer(EAGLContext* source, unsigned renderbuffer, int width, int height,
                                          bool hasAlpha, CGRect frameInWindow);
    /// Reads the window's surface back (RGBA, rows bottom-up, pixelSize()): the last frame presented,
    /// with the overlay over it (and the bars around them in a resizable window). With a screen
    /// showing the window the back buffer is undefined after a swap.
    std::vector<std::uint8_t> captureContents();

    /// What is drawn over every frame and asked first about touches and typed text (not retained;
    /// nullptr: nothing). Its pixels go to a texture of the presentation context, only their
    /// changed rows uploaded; drawn premultiplied, so the engine's GL state is never touched.
    WindowOverlay* overlay() const { return overlay_; }
    void setOverlay(WindowOverlay* overlay);
    /// Shows the last frame again with the overlay as it is now: for an overlay that changed while
    /// the engine presents nothing (its director paused).
    void presentOverlay();
    /// Rows of the overlay uploaded for the last frame drawn.
    int lastOverlayUploadRows() const { return lastOverlayUploadRows_; }
    /// Whether typed text is delivered (SDL's text input is on).
    void setTextInputActive(bool active);

    std::uint32_t windowID() const;

protected:
    ~Window() override;

private:
    friend class Application;
    void handleEvent(const SDL_Event& event);
    void resized();
    /// The window system's size of the window (its points, unless it is resizable).
    CGSize systemSize() const;
    /// A point of the window system's coordinates in the window's points.
    CGPoint pointAt(float x, float y) const;
    /// Where the window's points show in its surface's pixels (y down).
    CGRect contentInPixels() const;
    /// Shrinks the window to fit the desktop's usable area and centres it there; true when the
    /// window manager's frame was known and counted.
    bool fitToDesktop();
    void cancelTouches(double timestamp);
    bool makePresenterCurrent();
    /// Makes the presentation context share with `source`'s group (current on this thread).
    bool sharePresenterWith(EAGLContext* source);
    void deletePresenter();
    /// Sizes the shared texture for a frame; `source` is current.
    void prepareTexture(int width, int height, bool hasAlpha);
    /// Whether a screen can show this window.
    bool isOnScreen() const;
    /// Copies the noted renderbuffer into the texture with the presentation context (current).
    void copyNotedRenderbuffer();
    /// Draws the pending frame with the presentation context (current).
    void drawFrame();
    /// Draws the overlay over it, uploading what changed.
    void drawOverlay();
    void uploadOverlayRows(const OverlayPixels& pixels, bool everything);

    SDL_Window* window_ = nullptr;
    CGRect frame_ = CGRectZero;
    Ref<View> rootView_;
    std::unique_ptr<TouchTracker> touches_;
    void* presenter_ = nullptr;
    Ref<EAGLSharegroup> presenterGroup_;  // the group the presentation context shares with
    unsigned presentTexture_ = 0;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool textureHasAlpha_ = false;
    struct Frame {
        int width = 0, height = 0;
        CGRect inWindow = CGRectZero;
    } textureFrame_;
    bool framePending_ = false;       // presented but not drawn yet
    unsigned notedRenderbuffer_ = 0;  // the pending frame's renderbuffer, when not copied yet
    bool notedHasAlpha_ = false;
    WindowOverlay* overlay_ = nullptr;
    unsigned overlayTexture_ = 0;  // of the presentation context; 0 until the overlay first shows
    int overlayTextureWidth_ = 0;
    int overlayTextureHeight_ = 0;
    int lastOverlayUploadRows_ = 0;
    bool resizable_ = false;
    bool awaitingFrame_ = false;  // shown before the window manager said how it frames it
    CGSize fittedSize_ = CGSizeZero;
};

}  // namespace platform
