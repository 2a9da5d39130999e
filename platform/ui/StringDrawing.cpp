/*
 * Measures and draws strings by building a TextLayout from a style that carries the font and break
 * mode, and always answers that layout's size. Drawing happens only when a current GraphicsContext
 * exists, so the same calls also measure outside a drawing. drawAtPoint lays its single line out
 * twice: once at the font's own size and once at the size shrunkFontSize picks for the width.
 * shrunkLineOffset then places the shrunk line against where the full-size line would stand.
 */
#include "platform/ui/StringDrawing.h"

#include <cmath>

#include "platform/ui/GraphicsContext.h"

namespace platform::ui {

namespace {

// Infinite in both directions, so no width limit applies and only the string's own newlines break
// it.
constexpr CGSize kUnlimited{INFINITY, INFINITY};

TextStyle styleOf(const UIFont* font, LineBreakMode mode) {
    TextStyle style = TextStyle::withFont(font);
    style.lineBreakMode = mode;
    return style;
}

}  // namespace

CGSize sizeWithFont(std::string_view text, const UIFont* font) {
    return TextLayout(text, styleOf(font, LineBreakMode::Clip), kUnlimited).size();
}

CGSize sizeWithFont(std::string_view text, const UIFont* font, CGSize size, LineBreakMode mode) {
    return TextLayout(text, styleOf(font, mode), size).size();
}

CGSize drawInRect(std::string_view text, CGRect rect, const UIFont* font, LineBreakMode mode,
                  TextAlignment alignment) {
    TextStyle style = styleOf(font, mode);
    style.alignment = alignment;
    const TextLayout layout(text, style, rect.size);
    // The layout is built and measured even without a context, so the size comes back either way.
    if (GraphicsContext* context = GraphicsContext::current()) layout.draw(*context, rect);
    return layout.size();
}

CGSize drawAtPoint(std::string_view text, CGPoint point, float width, const UIFont* font,
                   float minimumFontSize, float* actualFontSize, LineBreakMode mode,
                   BaselineAdjustment adjustment) {
    TextStyle style = styleOf(font, mode);
    style.numberOfLines = 1;
    const CGSize box{width, INFINITY};
    // Laid out at the font's own size only to give shrunkLineOffset a line to align against; it is
    // never drawn.
    const TextLayout full(text, style, box);
    style.pointSize = shrunkFontSize(text, style, width, minimumFontSize);
    if (actualFontSize) *actualFontSize = style.pointSize;
    const TextLayout shrunk(text, style, box);
    // The shrunk line's top moves down from `point` by the offset the adjustment asks for.
    const float top = point.y + shrunkLineOffset(full, shrunk, adjustment);
    if (GraphicsContext* context = GraphicsContext::current())
        shrunk.draw(*context, CGRectMake(point.x, top, width, shrunk.size().height));
    return shrunk.size();
}

float shrunkLineOffset(const TextLayout& full, const TextLayout& shrunk, BaselineAdjustment adjustment) {
    switch (adjustment) {
        case BaselineAdjustment::AlignBaselines:
            // The shrunk line starts lower by the gap between the baselines: a full baseline at 14
            // and a shrunk one at 11 start it 3 points down.
            return full.firstBaseline() - shrunk.firstBaseline();
        case BaselineAdjustment::AlignCenters:
            // Half the difference in height: a 20-point full line and a 14-point shrunk one give 3
            // points.
            return (full.size().height - shrunk.size().height) / 2;
        case BaselineAdjustment::None:
            break;
    }
    // No adjustment keeps both lines on the same top.
    return 0;
}

}  // namespace platform::ui
