#pragma once

#include <string>

#include "libs/GlyphLabel/ZAttributedString.h"
#include "libs/GlyphLabel/ZFont.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/Label.h"

namespace glyphlabel {

/// A label that draws its text with the TrueType renderer: an attributed text when it has one (each
/// run in its own font and colours), else its plain text in its ZFont. With neither it is a plain
/// label.
class GlyphLabel : public platform::ui::Label {
public:
    explicit GlyphLabel(platform::CGRect frame = platform::CGRectZero, ZFont* zFont = nullptr);
    /// The font of the bundle's file of that name (none when there is no such file).
    GlyphLabel(platform::CGRect frame, const std::string& fontName, float pointSize);
    GlyphLabel(platform::CGRect frame, platform::Font* font, float pointSize);

    ZFont* zFont() const { return zFont_.get(); }
    void setZFont(ZFont* zFont) { zFont_ = zFont; }
    ZAttributedString* zAttributedText() const { return zAttributedText_.get(); }
    /// Keeps a copy and redraws, unless it is the very text the label has.
    void setZAttributedText(const ZAttributedString* text);

    /// The font's size and platform font (0 and none without a font).
    float pointSize() const;
    platform::Font* cgFont() const;
    /// A font on the same platform font at that size.
    void setPointSize(float pointSize);
    /// A font on that platform font at the current size.
    void setCGFont(platform::Font* cgFont);

    /// The plain text's size in the font, from the bounds' corner: on one line cut to the bounds,
    /// else wrapped at their width within `numberOfLines` lines (0: any). An attributed text without
    /// a font is measured as it is drawn.
    platform::CGRect textRectForBounds(platform::CGRect bounds, int numberOfLines) const override;
    /// Draws the text centred from top to bottom in `rect`. Highlighted, the text takes the
    /// highlighted colour (white when none), and an attributed text's stretches without a colour
    /// of their own turn white.
    void drawTextInRect(platform::CGRect rect) override;

protected:
    ~GlyphLabel() override = default;

private:
    unsigned lineLimit() const;
    void drawAttributedText(platform::BitmapContext& bitmap, platform::CGRect rect) const;
    void drawPlainText(platform::BitmapContext& bitmap, platform::CGRect rect) const;
    void drawOneLine(platform::BitmapContext& bitmap, platform::CGRect rect) const;

    platform::Ref<ZFont> zFont_;
    platform::Ref<ZAttributedString> zAttributedText_;
};

}  // namespace glyphlabel
