#include "platform/ui/Layer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::ui {

namespace {
/// -1, 0 or 1 when `value` is one of them to within float rounding, else 2.
int unitEntry(float value) {
    const float rounded = std::round(value);
    if (std::fabs(value - rounded) > 1e-5f || std::fabs(rounded) > 1) return 2;
    return int(rounded);
}

constexpr int kTurnBlock = 4;

/// Four pixels side by side, for the compiler's vector instructions.
using FourPixels = std::uint32_t __attribute__((vector_size(16)));

/// Turns a whole block of pixels across: the source's rows become the target's columns. A step
/// right in the source moves `right` bytes in the target (a row up or down there), a step down
/// moves `down` (a pixel left or right), so each of the target's rows is written at once.
void turnBlockAcross(const std::uint8_t* source, int sourceStride, std::uint8_t* target, std::ptrdiff_t right,
                     std::ptrdiff_t down) {
    static_assert(kTurnBlock == 4, "a block is four vectors of four pixels");
    FourPixels rows[kTurnBlock];
    for (int y = 0; y < kTurnBlock; ++y)
        std::memcpy(&rows[y], source + std::ptrdiff_t(y) * sourceStride, sizeof rows[y]);
    const FourPixels firstHalves[] = {__builtin_shufflevector(rows[0], rows[1], 0, 4, 1, 5),
                                      __builtin_shufflevector(rows[2], rows[3], 0, 4, 1, 5)};
    const FourPixels secondHalves[] = {__builtin_shufflevector(rows[0], rows[1], 2, 6, 3, 7),
                                       __builtin_shufflevector(rows[2], rows[3], 2, 6, 3, 7)};
    FourPixels columns[] = {__builtin_shufflevector(firstHalves[0], firstHalves[1], 0, 1, 4, 5),
                            __builtin_shufflevector(firstHalves[0], firstHalves[1], 2, 3, 6, 7),
                            __builtin_shufflevector(secondHalves[0], secondHalves[1], 0, 1, 4, 5),
                            __builtin_shufflevector(secondHalves[0], secondHalves[1], 2, 3, 6, 7)};
    for (int x = 0; x < kTurnBlock; ++x) {
        std::uint8_t* row = target + x * right;
        if (down < 0) {
            columns[x] = __builtin_shufflevector(columns[x], columns[x], 3, 2, 1, 0);
            row += (kTurnBlock - 1) * down;
        }
        std::memcpy(row, &columns[x], sizeof columns[x]);
    }
}
}  // namespace

bool QuarterTurn::of(const CGAffineTransform& t, QuarterTurn* turn) {
    const QuarterTurn found{unitEntry(t.a), unitEntry(t.b), unitEntry(t.c), unitEntry(t.d)};
    const bool straight = found.b == 0 && found.c == 0 && std::abs(found.a) == 1 && std::abs(found.d) == 1;
    const bool across = found.a == 0 && found.d == 0 && std::abs(found.b) == 1 && std::abs(found.c) == 1;
    if (!straight && !across) return false;
    *turn = found;
    return true;
}

CGPoint pixelPhase(CGPoint origin, const CGAffineTransform& toDevice) {
    QuarterTurn turn;
    if (!QuarterTurn::of(toDevice, &turn)) return CGPointMake(0, 0);
    // Layer pixel (0, 0) stands at origin - phase, shown at `shown` - turn(phase): whole pixels
    // when the phase is the turn's inverse, its transpose, of `shown`, less whole pixels.
    const CGPoint shown = CGPointApplyAffineTransform(origin, toDevice);
    auto fraction = [](float value) {
        const float rest = value - std::floor(value);
        // Not a number (a view moved to no place) stands nowhere: no phase.
        return rest >= kWholePixel && rest <= 1 - kWholePixel ? rest : 0.0f;
    };
    return CGPointMake(fraction(float(turn.a) * shown.x + float(turn.b) * shown.y),
                       fraction(float(turn.c) * shown.x + float(turn.d) * shown.y));
}

Layer::Layer(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)) {}

Layer::~Layer() {
    drawing_.reset();
    if (turned_) cairo_surface_destroy(turned_);
    cairo_surface_destroy(surface_);
}

PixelBox Layer::inkBox() const {
    if (inkKnown_) return ink_;
    inkKnown_ = true;
    cairo_surface_flush(surface_);
    const auto* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // A transparent pixel is all zero bits (premultiplied): rows and columns are ORed together.
    std::vector<std::uint32_t> columns(std::size_t(width_), 0);
    int top = height_, bottom = 0;
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        std::uint32_t any = 0;
        for (int x = 0; x < width_; ++x) {
            columns[std::size_t(x)] |= row[x];
            any |= row[x];
        }
        if (any == 0) continue;
        top = std::min(top, y);
        bottom = y + 1;
    }
    int left = 0, right = width_;
    while (left < right && columns[std::size_t(left)] == 0) ++left;
    while (right > left && columns[std::size_t(right - 1)] == 0) --right;
    ink_ = top < bottom ? PixelBox{left, top, right - left, bottom - top} : PixelBox{};
    return ink_;
}

PixelBox Layer::turnedInkBox(QuarterTurn turn) const {
    const PixelBox ink = inkBox();
    if (ink.empty()) return ink;
    // The images of the box's first and last pixels are opposite corners of the turned box.
    const int originX = (turn.a < 0 ? width_ - 1 : 0) + (turn.c < 0 ? height_ - 1 : 0);
    const int originY = (turn.b < 0 ? width_ - 1 : 0) + (turn.d < 0 ? height_ - 1 : 0);
    const int lastX = ink.x + ink.width - 1, lastY = ink.y + ink.height - 1;
    const int x1 = originX + turn.a * ink.x + turn.c * ink.y, x2 = originX + turn.a * lastX + turn.c * lastY;
    const int y1 = originY + turn.b * ink.x + turn.d * ink.y, y2 = originY + turn.b * lastX + turn.d * lastY;
    return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1};
}

_cairo_surface* Layer::turnedSurface(QuarterTurn turn) const {
    if (turn == QuarterTurn{}) return surface_;
    if (turnedCurrent_ && turnedBy_ == turn) return turned_;
    const bool across = turn.a == 0;
    const int width = across ? height_ : width_, height = across ? width_ : height_;
    if (!turned_ || cairo_image_surface_get_width(turned_) != width ||
        cairo_image_surface_get_height(turned_) != height) {
        if (turned_) cairo_surface_destroy(turned_);
        turned_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    turnedBy_ = turn;
    turnedCurrent_ = true;
    cairo_surface_flush(surface_);
    cairo_surface_flush(turned_);
    const auto* from = cairo_image_surface_get_data(surface_);
    auto* to = cairo_image_surface_get_data(turned_);
    const int fromStride = cairo_image_surface_get_stride(surface_);
    const int toStride = cairo_image_surface_get_stride(turned_);
    // Where source pixel (0, 0) lands, and how far one step right and one step down move it there.
    const int originX = (turn.a < 0 ? width_ - 1 : 0) + (turn.c < 0 ? height_ - 1 : 0);
    const int originY = (turn.b < 0 ? width_ - 1 : 0) + (turn.d < 0 ? height_ - 1 : 0);
    const std::ptrdiff_t pixel = sizeof(std::uint32_t);
    const std::ptrdiff_t right = turn.a * pixel + turn.b * std::ptrdiff_t(toStride);
    const std::ptrdiff_t down = turn.c * pixel + turn.d * std::ptrdiff_t(toStride);
    std::uint8_t* const start = to + originY * std::ptrdiff_t(toStride) + originX * pixel;
    // Square blocks, so that the rows written across stay in the cache while a block fills them;
    // the blocks over the ink box only, since nothing else is ever copied from here.
    const PixelBox ink = inkBox();
    const int firstX = ink.x - ink.x % kTurnBlock, firstY = ink.y - ink.y % kTurnBlock;
    for (int blockY = firstY; blockY < ink.y + ink.height; blockY += kTurnBlock) {
        const int endY = std::min(blockY + kTurnBlock, height_);
        for (int blockX = firstX; blockX < ink.x + ink.width; blockX += kTurnBlock) {
            const int endX = std::min(blockX + kTurnBlock, width_);
            const std::uint8_t* source = from + std::ptrdiff_t(blockY) * fromStride + blockX * pixel;
            std::uint8_t* target = start + blockY * down + blockX * right;
            if (across && endY - blockY == kTurnBlock && endX - blockX == kTurnBlock) {
                turnBlockAcross(source, fromStride, target, right, down);
                continue;
            }
            for (int y = blockY; y < endY; ++y, source += fromStride, target += down) {
                std::uint8_t* pixelTarget = target;
                for (int x = 0; x < endX - blockX; ++x, pixelTarget += right)
                    std::memcpy(pixelTarget, source + x * pixel, sizeof(std::uint32_t));
            }
        }
    }
    cairo_surface_mark_dirty(turned_);
    return turned_;
}

GraphicsContext& Layer::beginDrawing(CGRect bounds, CGPoint phase) {
    turnedCurrent_ = false;
    phase_ = phase;
    drawnSize_ = bounds.size;
    // A fresh cairo context each time: a drawRect that left its states unbalanced leaves nothing.
    cairo_t* cairo = cairo_create(surface_);
    // Outside the ink of the last drawing, where it is known, the layer is clear already.
    if (inkKnown_) {
        cairo_rectangle(cairo, ink_.x, ink_.y, ink_.width, ink_.height);
        cairo_clip(cairo);
    }
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo);
    cairo_reset_clip(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    inkKnown_ = false;
    cairo_translate(cairo, phase.x - bounds.origin.x, phase.y - bounds.origin.y);
    drawing_ = std::make_unique<GraphicsContext>(cairo);
    cairo_destroy(cairo);
    return *drawing_;
}

}  // namespace platform::ui
