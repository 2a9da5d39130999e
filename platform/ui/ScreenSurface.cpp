#include "platform/ui/ScreenSurface.h"

#include <cairo.h>

#include "platform/foundation/Assert.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelMath.h"
#include "platform/ui/TreeCompositor.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {
CGAffineTransform mapForOrientation(int orientation, CGSize window) {
    if (orientation == 4) return CGAffineTransformMake(0, 1, -1, 0, window.height, 0);
    return CGAffineTransformMake(0, -1, 1, 0, 0, window.width);
}
}  // namespace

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

void ScreenSurface::recompose(const View& window) {
    if (dirty_.empty()) return;
    cairo_t* cairo = cairo_create(surface_);
    for (const CGRect& rect : dirty_.rects())
        cairo_rectangle(cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    TreeCompositor(cairo, dirty_).draw(window, windowToScreen_);
    cairo_destroy(cairo);
    cairo_surface_flush(surface_);
    changed_.add(dirty_);
    dirty_.clear();
}

std::vector<RowBand> ScreenSurface::takeChangedRows() {
    std::vector<RowBand> rows = changed_.rowBands();
    changed_.clear();
    return rows;
}

Ref<platform::Image> ScreenSurface::image() const {
    std::vector<std::uint8_t> rgba(std::size_t(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y)
        pixel::argbWordsToRGBA(reinterpret_cast<const std::uint32_t*>(pixels() + std::size_t(y) * stride()),
                               std::size_t(width_), &rgba[std::size_t(y) * width_ * 4]);
    return platform::Image::imageWithBitmap(rgba.data(), unsigned(width_), unsigned(height_),
                                            BitmapLayout::PremultipliedRGBA);
}

}  // namespace platform::ui
