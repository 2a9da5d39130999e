// Text of any bytes laid out and drawn: the first four bytes pick the line-break mode, the
// alignment, the line count and the box's width; the rest is the text. Bad text lays out as
// nothing, and nothing drawn leaves the box's height.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextLayout.h"

using namespace platform;
using namespace platform::ui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    TextStyle style;
    style.pointSize = 14;
    style.lineBreakMode = LineBreakMode(data[0] % 6);
    style.alignment = TextAlignment(data[1] % 3);
    style.numberOfLines = int(data[2] % 5) - 1;  // -1 is a fault the layout logs
    const CGSize box = CGSizeMake(float(data[3]) * 2, 120);
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
    const TextLayout layout(text, style, box);
    if (layout.size().height > box.height && layout.lineCount() > 1) std::abort();

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 520, 140);
    cairo_t* cairo = cairo_create(surface);
    {
        GraphicsContext context(cairo);
        layout.draw(context, CGRectMake(4, 4, box.width, box.height));
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    return 0;
}
