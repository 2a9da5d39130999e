/*
 * Label keeps its text and styling in fields whose setters all go through change, which schedules
 * a redraw only when a value really differs. style() turns those fields into a TextStyle, and both
 * measuring (textRectForBounds, sizeThatFits) and drawing lay the text out with TextLayout from
 * it. drawRect hands the bounds to drawTextInRect, which centres the text from top to bottom, may
 * shrink a single line's font, and fills with the highlighted or plain colour.
 */
#include "platform/ui/Label.h"

#include <cmath>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/StringDrawing.h"

namespace platform::ui {

namespace {
constexpr float kDefaultFontSize = 17;
}

// A fresh label asks for a display at once, so it is drawn even if no setter ever changes a value.
Label::Label(CGRect frame) : View(frame), font_(UIFont::systemFontOfSize(kDefaultFontSize)) {
    setUserInteractionEnabled(false);
    setContentMode(ContentMode::Redraw);
    setNeedsDisplay();
}

// Equal values return early, so setting the same text or colour again causes no redraw.
template <typename T>
void Label::change(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    setNeedsDisplay();
}

void Label::setText(std::string text) { change(text_, std::move(text)); }

void Label::setFont(UIFont* font) {
    // A null font becomes the 17-point system font, which keeps font_ non-null for style() and the
    // pointSize() read in drawTextInRect.
    change(font_, Ref<UIFont>(font ? font : UIFont::systemFontOfSize(kDefaultFontSize)));
}

void Label::setTextColor(Color color) { change(textColor_, color); }
void Label::setHighlightedTextColor(std::optional<Color> color) { change(highlightedTextColor_, color); }
void Label::setHighlighted(bool highlighted) { change(highlighted_, highlighted); }
void Label::setTextAlignment(TextAlignment alignment) { change(alignment_, alignment); }
void Label::setLineBreakMode(LineBreakMode mode) { change(lineBreakMode_, mode); }
void Label::setNumberOfLines(int lines) { change(numberOfLines_, lines); }
void Label::setAdjustsFontSizeToFitWidth(bool adjusts) { change(adjustsFontSizeToFitWidth_, adjusts); }
void Label::setMinimumFontSize(float size) { change(minimumFontSize_, size); }
void Label::setBaselineAdjustment(BaselineAdjustment adjustment) { change(baselineAdjustment_, adjustment); }

TextStyle Label::style() const {
    TextStyle style = TextStyle::withFont(font_.get());
    style.alignment = alignment_;
    style.lineBreakMode = lineBreakMode_;
    style.numberOfLines = numberOfLines_;
    return style;
}

// The given line count replaces the label's own, and the rectangle is not centred: it keeps the
// bounds' origin with the laid-out size.
CGRect Label::textRectForBounds(CGRect bounds, int numberOfLines) const {
    TextStyle style = this->style();
    style.numberOfLines = numberOfLines;
    const CGSize size = TextLayout(text_, style, bounds.size).size();
    return {bounds.origin, size};
}

void Label::drawTextInRect(CGRect rect) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    TextStyle style = this->style();
    // The text is laid out at the label's own font first. For example, a 44-point-high rect with
    // 20-point-high text gives top = origin.y + 12.
    const TextLayout full(text_, style, rect.size);
    // The full size's lines stand centred from top to bottom; a shrunk line stands against them.
    float top = rect.origin.y + (rect.size.height - full.size().height) / 2;
    std::optional<TextLayout> shrunk;
    // Shrinking is tried only for exactly one line. When shrunkFontSize gives no smaller size, the
    // full layout is drawn unchanged.
    if (adjustsFontSizeToFitWidth_ && numberOfLines_ == 1) {
        style.pointSize = shrunkFontSize(text_, style, rect.size.width, minimumFontSize_);
        if (style.pointSize < font_->pointSize()) {
            shrunk.emplace(text_, style, rect.size);
            top += shrunkLineOffset(full, *shrunk, baselineAdjustment_);
        }
    }
    // When highlighted with no highlighted colour set, the plain text colour is used.
    context->setFillColor(highlighted_ ? highlightedTextColor_.value_or(textColor_) : textColor_);
    (shrunk ? *shrunk : full).draw(*context, {{rect.origin.x, top}, rect.size});
}

void Label::drawRect(CGRect) { drawTextInRect(bounds()); }

CGSize Label::sizeThatFits(CGSize size) const {
    // A width of 0, a negative width or NaN fails !(width > 0), so the text is measured unwrapped;
    // the height is unbounded. For example, a measured 63.2 x 20.4 comes back as 64 x 21.
    const float width = numberOfLines_ == 1 || !(size.width > 0) ? INFINITY : size.width;
    const CGSize fits = textRectForBounds(CGRectMake(0, 0, width, INFINITY), numberOfLines_).size;
    return CGSizeMake(std::ceil(fits.width), std::ceil(fits.height));
}

}  // namespace platform::ui
