#pragma once

#include <string_view>

#include "platform/foundation/Geometry.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/TextLayout.h"

namespace platform::ui {

// Measuring and drawing a string in one font. Drawing goes to GraphicsContext::current() in its
// fill colour (nothing is drawn outside a drawing) and answers the size of what it drew; sizes
// are the laid-out ones, not rounded. A null font is the system font of 17 points.

/// The string on one line, broken only at its own newlines.
CGSize sizeWithFont(std::string_view text, const UIFont* font);
/// The string wrapped (or truncated) by `mode` in a box of `size`.
CGSize sizeWithFont(std::string_view text, const UIFont* font, CGSize size, LineBreakMode mode);

/// The string in `rect`: wrapped or truncated by `mode`, lines past the rectangle's height
/// dropped, each line placed by `alignment`.
CGSize drawInRect(std::string_view text, CGRect rect, const UIFont* font,
                  LineBreakMode mode = LineBreakMode::WordWrap,
                  TextAlignment alignment = TextAlignment::Left);

/// One line from `point` (its top-left), `width` wide: shrunk towards `minimumFontSize` to fit
/// (see shrunkFontSize), then cut by `mode`; `adjustment` places the shrunk line against where the
/// font's own size would stand. The size used goes to `actualFontSize` when it is given.
CGSize drawAtPoint(std::string_view text, CGPoint point, float width, const UIFont* font,
                   float minimumFontSize, float* actualFontSize, LineBreakMode mode,
                   BaselineAdjustment adjustment);

/// How far below the top of a line at `fullSize` a line shrunk to `shrunkSize` starts, so that
/// `adjustment` holds between them.
float shrunkLineOffset(const TextLayout& full, const TextLayout& shrunk, BaselineAdjustment adjustment);

}  // namespace platform::ui
