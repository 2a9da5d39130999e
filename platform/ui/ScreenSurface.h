#pragma once

#include <cstdint>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/DirtyRegion.h"

struct _cairo_surface;

namespace platform {
class Image;
}

namespace platform::ui {

class View;

/// The pixels of a portrait window as the landscape screen shows them: premultiplied ARGB in
/// native 32-bit words, one pixel a point. The window is turned onto the screen by the interface
/// orientation: 3 puts window point (x, y) at (y, width - x), 4 at (height - y, x), so a root view
/// turned a quarter the same way stands upright. Only what was marked dirty is drawn again.
class ScreenSurface {
public:
    /// A surface for a window of `windowSize` points, shown in orientation 3.
    explicit ScreenSurface(CGSize windowSize);
    ~ScreenSurface();
    ScreenSurface(const ScreenSurface&) = delete;
    ScreenSurface& operator=(const ScreenSurface&) = delete;

    int orientation() const { return orientation_; }
    /// 3 or 4 (landscape): the window's other orientations do not fit the screen.
    void setOrientation(int orientation);
    const CGAffineTransform& windowToScreen() const { return windowToScreen_; }
    CGPoint screenToWindow(CGPoint point) const;

    int width() const { return width_; }
    int height() const { return height_; }
    /// Bytes from one row to the next.
    int stride() const;
    const std::uint8_t* pixels() const;

    /// Marks a rectangle of the window (points) to be drawn again.
    void markDirty(CGRect inWindow);
    void markAllDirty();
    /// Moves what the screen shows in a rectangle of the window by `moved` (window points) within
    /// that rectangle, as scrolled content moves: what comes into view is marked dirty, and so is
    /// wherever a dirty part of it went. False, having changed nothing, when the rectangle or the
    /// move do not fall on whole pixels.
    bool scroll(CGRect inWindow, CGPoint moved);
    bool isDirty() const { return !dirty_.empty(); }
    /// Draws the dirty region again from the tree of `window`, and forgets it.
    void recompose(const View& window);
    /// The rows drawn again since the last call.
    std::vector<RowBand> takeChangedRows();
    /// The pixels as an image (premultiplied RGBA).
    Ref<platform::Image> image() const;

private:
    int width_, height_;
    CGSize windowSize_;
    int orientation_ = 3;
    CGAffineTransform windowToScreen_;
    _cairo_surface* surface_;
    DirtyRegion dirty_;
    DirtyRegion changed_;
};

}  // namespace platform::ui
