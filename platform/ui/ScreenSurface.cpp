/*
 * Keeps a cairo ARGB32 image of the landscape screen, with width and height swapped from the
 * portrait window. Window rectangles are mapped through windowToScreen_ into the dirty_ region.
 * recompose clears and redraws only that region from the view tree, then moves it into changed_,
 * which takeChangedRows hands out and empties. scroll shifts pixels already drawn in place, so
 * only newly exposed or stale strips need drawing again.
 */
#include "platform/ui/ScreenSurface.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/foundation/Assert.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelMath.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TreeCompositor.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {
bool wholePixels(std::initializer_list<float> values) {
    for (float value : values)
        if (!(std::fabs(value - std::round(value)) < kWholePixel)) return false;
    return true;
}

CGAffineTransform mapForOrientation(int orientation, CGSize window) {
    // For orientation 4, window (x, y) goes to (height - y, x). Every other value maps as 3,
    // sending (x, y) to (y, width - x).
    if (orientation == 4) return CGAffineTransformMake(0, 1, -1, 0, window.height, 0);
    return CGAffineTransformMake(0, -1, 1, 0, 0, window.width);
}
}  // namespace

// This relies on declaration order: width_ and height_ are set before surface_ uses them, and
// orientation_'s default of 3 is set before windowToScreen_. A window of 320 by 480 gives a
// surface of 480 by 320.
ScreenSurface::ScreenSurface(CGSize windowSize)
    : width_(int(windowSize.height)),
      height_(int(windowSize.width)),
      windowSize_(windowSize),
      windowToScreen_(mapForOrientation(orientation_, windowSize)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)),
      dirty_(CGSizeMake(width_, height_)),
      changed_(CGSizeMake(width_, height_)) {}

ScreenSurface::~ScreenSurface() { cairo_surface_destroy(surface_); }

void ScreenSurface::setOrientation(int orientation) {
    PF_ASSERT(orientation == 3 || orientation == 4, "the window shows in landscape only (3 or 4), not %d",
              orientation);
    // A real change moves every pixel, so the whole screen is drawn again.
    if (orientation == orientation_) return;
    orientation_ = orientation;
    windowToScreen_ = mapForOrientation(orientation, windowSize_);
    markAllDirty();
}

CGPoint ScreenSurface::screenToWindow(CGPoint point) const {
    return CGPointApplyAffineTransform(point, CGAffineTransformInvert(windowToScreen_));
}

int ScreenSurface::stride() const { return cairo_image_surface_get_stride(surface_); }

const std::uint8_t* ScreenSurface::pixels() const { return cairo_image_surface_get_data(surface_); }

void ScreenSurface::markDirty(CGRect inWindow) {
    dirty_.add(CGRectApplyAffineTransform(inWindow, windowToScreen_));
}

void ScreenSurface::markAllDirty() { dirty_.addAll(); }

// The rectangle is clipped to the surface first; a rectangle wholly off screen needs nothing and
// reports success.
bool ScreenSurface::scroll(CGRect inWindow, CGPoint moved) {
    const CGRect area = CGRectIntersection(CGRectApplyAffineTransform(inWindow, windowToScreen_),
                                           CGRectMake(0, 0, float(width_), float(height_)));
    if (CGRectIsNull(area) || CGRectIsEmpty(area)) return true;
    const CGAffineTransform& t = windowToScreen_;
    // Only the linear part of the transform applies to a displacement. In orientation 3, a move of
    // (0, 10) in the window becomes (10, 0) on the screen.
    const float byX = t.a * moved.x + t.c * moved.y, byY = t.b * moved.x + t.d * moved.y;
    // This check comes before anything changes, so a false return leaves the dirty and changed
    // regions untouched.
    if (!wholePixels({area.origin.x, area.origin.y, area.size.width, area.size.height, byX, byY}))
        return false;
    const int left = int(std::lround(area.origin.x)), top = int(std::lround(area.origin.y));
    const int width = int(std::lround(area.size.width)), height = int(std::lround(area.size.height));
    const int dx = int(std::lround(byX)), dy = int(std::lround(byY));
    if (dx == 0 && dy == 0) return true;
    changed_.add(area);
    // If the move is at least the area's size, no pixel stays in view and the whole area is
    // redrawn.
    if (std::abs(dx) >= width || std::abs(dy) >= height) {
        dirty_.add(area);
        return true;
    }
    // Pixels waiting to be drawn again are as stale where they move to.
    std::vector<CGRect> staleMoved;
    // This is collected before the exposed strips are added, so only regions that were stale
    // before the move are carried along.
    for (const CGRect& rect : dirty_.rects()) {
        const CGRect part = CGRectIntersection(rect, area);
        if (!CGRectIsNull(part)) staleMoved.push_back(CGRectOffset(part, float(dx), float(dy)));
    }
    // Cairo needs a flush before its data is written directly, and mark_dirty_rectangle
    // afterwards.
    cairo_surface_flush(surface_);
    std::uint8_t* pixels = cairo_image_surface_get_data(surface_);
    const std::ptrdiff_t rowBytes = stride(), pixel = sizeof(std::uint32_t);
    // For dx = 5, each row copies width - 5 pixels from left to left + 5. memmove allows the
    // overlap within a row.
    const int fromX = left + std::max(-dx, 0), toX = left + std::max(dx, 0);
    const std::size_t length = std::size_t(width - std::abs(dx)) * pixel;
    const int rows = height - std::abs(dy);
    for (int i = 0; i < rows; ++i) {
        // Rows moving down go from the bottom up, so that none is written over before it moved.
        const int row = dy > 0 ? rows - 1 - i : i;
        const int fromY = top + std::max(-dy, 0) + row, toY = top + std::max(dy, 0) + row;
        std::memmove(pixels + toY * rowBytes + toX * pixel, pixels + fromY * rowBytes + fromX * pixel,
                     length);
    }
    cairo_surface_mark_dirty_rectangle(surface_, left, top, width, height);
    // What came into view.
    if (dx != 0)
        dirty_.add(CGRectMake(float(dx > 0 ? left : left + width + dx), float(top), float(std::abs(dx)),
                              float(height)));
    if (dy != 0)
        dirty_.add(CGRectMake(float(left), float(dy > 0 ? top : top + height + dy), float(width),
                              float(std::abs(dy))));
    // Moved stale parts that left the area are dropped.
    for (const CGRect& rect : staleMoved)
        if (const CGRect inArea = CGRectIntersection(rect, area); !CGRectIsNull(inArea)) dirty_.add(inArea);
    return true;
}

void ScreenSurface::recompose(const View& window) {
    if (dirty_.empty()) return;
    cairo_t* cairo = cairo_create(surface_);
    // Drawing is clipped to the dirty rectangles, which are cleared first so transparent parts of
    // the tree do not keep old pixels.
    for (const CGRect& rect : dirty_.rects())
        cairo_rectangle(cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    TreeCompositor(cairo, dirty_).draw(window, windowToScreen_);
    cairo_destroy(cairo);
    cairo_surface_flush(surface_);
    // Redrawn rows accumulate here until takeChangedRows, together with scrolled areas.
    changed_.add(dirty_);
    dirty_.clear();
}

std::vector<RowBand> ScreenSurface::takeChangedRows() {
    std::vector<RowBand> rows = changed_.rowBands();
    changed_.clear();
    return rows;
}

Ref<platform::Image> ScreenSurface::image() const {
    // The output rows are packed at width × 4 bytes, while source rows are read at the surface's
    // stride, which may be larger.
    std::vector<std::uint8_t> rgba(std::size_t(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y)
        pixel::argbWordsToRGBA(reinterpret_cast<const std::uint32_t*>(pixels() + std::size_t(y) * stride()),
                               std::size_t(width_), &rgba[std::size_t(y) * width_ * 4]);
    return platform::Image::imageWithBitmap(rgba.data(), unsigned(width_), unsigned(height_),
                                            BitmapLayout::PremultipliedRGBA);
}

}  // namespace platform::ui
