#pragma once

#include <cairo.h>

#include <string>

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/GraphicsContext.h"

namespace platform::ui::bench {

/// What the toolkit's pairs are measured against: the same pixels drawn by hand with cairo onto a
/// landscape screen, in window points turned as the window shows in orientation 3.
class HandDrawnScreen {
public:
    static constexpr int kWidth = 1024, kHeight = 768;

    HandDrawnScreen();
    ~HandDrawnScreen();
    HandDrawnScreen(const HandDrawnScreen&) = delete;
    HandDrawnScreen& operator=(const HandDrawnScreen&) = delete;

    /// Clears `rect` (window points) and keeps what follows inside it, until the next clip.
    void clipAndClear(CGRect rect);
    /// Moves what the screen shows up by `points` whole window points, as content scrolled towards
    /// its end moves, leaving the strip at the bottom as it was.
    void moveUp(int points);
    void fill(CGRect rect, Color color);
    /// One line of `text` in `font`, centred from top to bottom in `rect`, as a label sets it.
    void drawText(const std::string& text, const UIFont& font, CGRect rect, Color color);
    const unsigned char* pixels() const { return cairo_image_surface_get_data(surface_); }

private:
    cairo_surface_t* surface_;
    cairo_t* cairo_;
    GraphicsContext context_;
};

}  // namespace platform::ui::bench
