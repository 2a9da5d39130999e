/*
 * Wraps a cairo ARGB32 image surface and a cairo context whose matrix turns window points onto the
 * landscape screen. The GraphicsContext draws through that same cairo context, so fills and text
 * share its transform and its clip.
 */
#include "bench/ui/HandDrawing.h"

#include <cstring>

#include "platform/ui/TextLayout.h"

namespace platform::ui::bench {

HandDrawnScreen::HandDrawnScreen()
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)),
      cairo_(cairo_create(surface_)),
      context_(cairo_) {
    // Window (x, y) shows at screen (y, window width - x).
    const cairo_matrix_t toScreen{0, -1, 1, 0, 0, double(kHeight)};
    // x' = y and y' = 768 - x, so window point (100, 200) lands at screen (200, 668).
    cairo_set_matrix(cairo_, &toScreen);
}

HandDrawnScreen::~HandDrawnScreen() {
    // Releases the context before the surface it draws on.
    cairo_destroy(cairo_);
    cairo_surface_destroy(surface_);
}

void HandDrawnScreen::clipAndClear(CGRect rect) {
    cairo_reset_clip(cairo_);
    cairo_rectangle(cairo_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cairo_);
    // CLEAR makes the clipped pixels transparent; OVER is set again so later fills blend rather
    // than erase.
    cairo_set_operator(cairo_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo_);
    cairo_set_operator(cairo_, CAIRO_OPERATOR_OVER);
}

void HandDrawnScreen::moveUp(int points) {
    // Window y runs along the screen's rows: each row moves left.
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const std::size_t pixel = 4;
    for (int y = 0; y < kHeight; ++y) {
        unsigned char* row = data + std::ptrdiff_t(y) * stride;
        // The source and destination overlap within each row, so memmove is needed; the last
        // `points` pixels of each row keep their old values.
        std::memmove(row, row + std::size_t(points) * pixel, std::size_t(kWidth - points) * pixel);
    }
    cairo_surface_mark_dirty(surface_);
}

void HandDrawnScreen::fill(CGRect rect, Color color) {
    context_.setFillColor(color);
    context_.fillRect(rect);
}

void HandDrawnScreen::drawText(const std::string& text, const UIFont& font, CGRect rect, Color color) {
    const TextLayout layout(text, TextStyle::withFont(&font), rect.size);
    // Centres the line vertically: in a 30-point rect a 20-point layout starts 5 points down.
    const float top = rect.origin.y + (rect.size.height - layout.size().height) / 2;
    context_.setFillColor(color);
    layout.draw(context_, {{rect.origin.x, top}, rect.size});
}

}  // namespace platform::ui::bench
