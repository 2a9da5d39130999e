/*
 * A Label subclass that draws its attributed text, or else its plain text, through the TrueType
 * layout into a bitmap of the current graphics context. With neither, it falls back to the base
 * Label. drawTextInRect picks the path. The attributed and multi-line plain paths measure first
 * and then draw the block centred. A single plain line goes through drawOneLine, which can shrink
 * the font to fit the width. textRectForBounds measures with the same layout calls, so the size it
 * reports matches what is drawn. The size and platform-font setters replace zFont_ with a new
 * ZFont.
 */
#include "libs/GlyphLabel/GlyphLabel.h"

#include <algorithm>
#include <cmath>

#include "libs/GlyphLabel/FontManager.h"
#include "libs/GlyphLabel/GlyphLabelStringDrawing.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/GraphicsContext.h"

namespace glyphlabel {

namespace {

// The toolkit numbers its modes and alignments as the text layout does.
LineBreakMode layoutMode(platform::ui::LineBreakMode mode) { return static_cast<LineBreakMode>(mode); }
TextAlignment layoutAlignment(platform::ui::TextAlignment alignment) {
    return static_cast<TextAlignment>(alignment);
}

/// A copy in which every stretch without a colour of its own is white.
platform::Ref<ZAttributedString> whitenedUncoloured(const ZAttributedString& text) {
    // Changes go into a copy, so the label's stored text keeps its colours. Stretches that already
    // carry a foreground colour are left as they are.
    auto copy = platform::Ref<ZMutableAttributedString>::adopt(text.mutableCopy());
    copy->enumerateAttributesInRange(
        {}, ZEnumerationForward, [&](const ZAttributes& attributes, ZRange range, bool&) {
            if (!attributes.contains(ZForegroundColorAttributeName)) {
                copy->addAttribute(ZForegroundColorAttributeName, platform::Color::white(), range);
            }
        });
    return copy;
}

/// `rect` given `height`, centred from top to bottom where it was.
platform::CGRect centred(platform::CGRect rect, float height) {
    // Example: a rect 40 high and text 25 high gives a shift of round(7.5) = 8 and a height of 25.
    // Text taller than the rect gives a negative shift, so it overflows evenly above and below.
    rect.origin.y += std::round((rect.size.height - height) * 0.5f);
    rect.size.height = height;
    return rect;
}

}  // namespace

GlyphLabel::GlyphLabel(platform::CGRect frame, ZFont* zFont) : Label(frame), zFont_(zFont) {}

GlyphLabel::GlyphLabel(platform::CGRect frame, const std::string& fontName, float pointSize)
    : GlyphLabel(frame, FontManager::sharedManager()->zFontWithName(fontName, pointSize)) {}

GlyphLabel::GlyphLabel(platform::CGRect frame, platform::Font* font, float pointSize)
    : GlyphLabel(frame, ZFont::fontWithCGFont(font, pointSize)) {}

void GlyphLabel::setZAttributedText(const ZAttributedString* text) {
    // Only the same pointer is skipped; a different object with equal content is still copied and
    // redrawn.
    if (text == zAttributedText_.get()) return;
    zAttributedText_ = text ? platform::Ref<ZAttributedString>::adopt(text->copy()) : nullptr;
    setNeedsDisplay();
}

float GlyphLabel::pointSize() const { return zFont_ ? zFont_->pointSize() : 0; }
platform::Font* GlyphLabel::cgFont() const { return zFont_ ? zFont_->cgFont() : nullptr; }

void GlyphLabel::setPointSize(float pointSize) {
    // Without a font there is nothing to resize, so the call does nothing.
    if (zFont_ && pointSize != zFont_->pointSize())
        zFont_ = ZFont::fontWithCGFont(zFont_->cgFont(), pointSize);
}

void GlyphLabel::setCGFont(platform::Font* cgFont) {
    // With no current font, pointSize() is 0, so the new font is made at size 0.
    if (cgFont != this->cgFont()) zFont_ = ZFont::fontWithCGFont(cgFont, pointSize());
}

// A negative numberOfLines clamps to 0, which the layout reads as no line limit.
unsigned GlyphLabel::lineLimit() const { return static_cast<unsigned>(std::max(numberOfLines(), 0)); }

platform::CGRect GlyphLabel::textRectForBounds(platform::CGRect bounds, int numberOfLines) const {
    const unsigned lines = static_cast<unsigned>(std::max(numberOfLines, 0));
    // With no font, an attributed text is measured by its own runs; otherwise the base Label
    // measures.
    if (!zFont_) {
        if (!zAttributedText_) return Label::textRectForBounds(bounds, numberOfLines);
        return {bounds.origin,
                zAttributedText_->sizeConstrainedToSize(bounds.size, layoutMode(lineBreakMode()), lines)};
    }
    // A single line is measured without limits, then cut to the bounds in each direction.
    if (lines == 1) {
        const platform::CGSize size = sizeWithZFont(text(), zFont_);
        return {bounds.origin,
                {std::min(size.width, bounds.size.width), std::min(size.height, bounds.size.height)}};
    }
    platform::CGSize box = bounds.size;
    // Example: a leading of 18 and 3 lines caps the box at 54 high; 0 lines leaves the bounds'
    // height.
    if (lines > 0) box.height = std::min(box.height, zFont_->leading() * static_cast<float>(lines));
    return {bounds.origin, sizeWithZFont(text(), zFont_, box, layoutMode(lineBreakMode()))};
}

void GlyphLabel::drawTextInRect(platform::CGRect rect) {
    platform::ui::GraphicsContext* context = platform::ui::GraphicsContext::current();
    // This fallback runs even with no current context; only the glyph paths below need one.
    if (!zFont_ && !zAttributedText_) {
        Label::drawTextInRect(rect);
        return;
    }
    if (!context) return;
    context->drawInBitmap(rect, [&](platform::BitmapContext& bitmap) {
        if (zAttributedText_) {
            drawAttributedText(bitmap, rect);
        } else {
            drawPlainText(bitmap, rect);
        }
    });
}

void GlyphLabel::drawAttributedText(platform::BitmapContext& bitmap, platform::CGRect rect) const {
    const platform::Ref<ZAttributedString> text =
        isHighlighted() ? whitenedUncoloured(*zAttributedText_) : zAttributedText_;
    const platform::CGSize size =
        text->sizeConstrainedToSize(rect.size, layoutMode(lineBreakMode()), lineLimit());
    // The measuring and drawing calls use the same mode and line limit, so the measured height is
    // the height actually drawn.
    text->drawInRect(bitmap, centred(rect, size.height), layoutMode(lineBreakMode()),
                     layoutAlignment(textAlignment()), lineLimit());
}

void GlyphLabel::drawPlainText(platform::BitmapContext& bitmap, platform::CGRect rect) const {
    // The highlighted colour is optional; an unset one draws white.
    bitmap.setFillColor(isHighlighted() ? highlightedTextColor().value_or(platform::Color::white())
                                        : textColor());
    if (lineLimit() == 1) {
        drawOneLine(bitmap, rect);
        return;
    }
    const platform::CGSize size =
        sizeWithZFont(text(), zFont_, rect.size, layoutMode(lineBreakMode()), lineLimit());
    drawInRect(bitmap, text(), centred(rect, size.height), zFont_, layoutMode(lineBreakMode()),
               layoutAlignment(textAlignment()), lineLimit());
}

void GlyphLabel::drawOneLine(platform::BitmapContext& bitmap, platform::CGRect rect) const {
    // Centres one leading-high line in the rect, e.g. height 30 and leading 18 give y + 6.
    float y = rect.origin.y + std::round((rect.size.height - zFont_->leading()) * 0.5f);
    platform::CGSize size = sizeWithZFont(text(), zFont_);
    ZFont* font = zFont_;
    // Shrinking applies only when it is enabled and the minimum size is below the current size.
    if (adjustsFontSizeToFitWidth() && minimumFontSize() < zFont_->pointSize()) {
        if (size.width > rect.size.width) {
            // Example: size 20, rect width 100 and text width 160 give 12.5. The result is never
            // below the minimum size or 1.
            const float shrunk = zFont_->pointSize() * rect.size.width / size.width;
            font = zFont_->fontWithSize(std::max({shrunk, minimumFontSize(), 1.0f}));
            size = sizeWithZFont(text(), font);
        }
        // This adjustment also runs when the font was not shrunk, whenever the size differs from
        // the rect width or the leading. In that case AlignBaselines adds 0.
        if (size.width != rect.size.width || size.height != zFont_->leading()) {
            switch (baselineAdjustment()) {
                case platform::ui::BaselineAdjustment::AlignBaselines:
                    // Moves down by the drop in ascender, so the smaller font keeps the original
                    // baseline.
                    y += zFont_->ascender() - font->ascender();
                    break;
                case platform::ui::BaselineAdjustment::AlignCenters:
                    y += std::round((zFont_->leading() - size.height) * 0.5f);
                    break;
                case platform::ui::BaselineAdjustment::None:
                    break;
            }
        }
    }
    // Capping the width at the rect keeps the centre and right offsets from going negative.
    const float width = std::min(rect.size.width, size.width);
    float x = rect.origin.x;
    if (textAlignment() == platform::ui::TextAlignment::Center) x += (rect.size.width - width) * 0.5f;
    if (textAlignment() == platform::ui::TextAlignment::Right) x += rect.size.width - width;
    drawAtPoint(bitmap, text(), {x, y}, width, font, layoutMode(lineBreakMode()));
}

}  // namespace glyphlabel
