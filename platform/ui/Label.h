#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Ref.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

namespace platform::ui {

/// A view that shows a text: one line by default, tail-truncated, centred from top to bottom in its
/// bounds. A single-line label can shrink its font towards a minimum size to fit its width.
/// Labels take no touches unless told to.
class Label : public View {
public:
    explicit Label(CGRect frame = CGRectZero);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    /// Never null: the system font of 17 points at first, and when set to null.
    UIFont* font() const { return font_.get(); }
    void setFont(UIFont* font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    /// The colour while highlighted; unset, the text colour is used.
    std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    /// 0: as many lines as the bounds take.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    /// Single-line labels only.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    float minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(float size);
    BaselineAdjustment baselineAdjustment() const { return baselineAdjustment_; }
    void setBaselineAdjustment(BaselineAdjustment adjustment);

    /// Where the text of up to `numberOfLines` lines (0: any) stands in `bounds`: its size, from
    /// the bounds' top-left corner.
    virtual CGRect textRectForBounds(CGRect bounds, int numberOfLines) const;
    /// Draws the text in `rect` (centred from top to bottom, shrunk when the label says so) into
    /// the current context; drawRect gives it the bounds. Subclasses change the rectangle or the
    /// context and call this one.
    virtual void drawTextInRect(CGRect rect);

    void drawRect(CGRect rect) override;
    /// The text's size: on one line for a single-line label, else wrapped at `size`'s width (any
    /// width when it is 0). Rounded up to whole points.
    CGSize sizeThatFits(CGSize size) const override;

protected:
    ~Label() override = default;

private:
    TextStyle style() const;
    template <typename T>
    void change(T& field, T value);

    std::string text_;
    Ref<UIFont> font_;
    Color textColor_ = Color::black();
    std::optional<Color> highlightedTextColor_;
    bool highlighted_ = false;
    TextAlignment alignment_ = TextAlignment::Left;
    LineBreakMode lineBreakMode_ = LineBreakMode::TailTruncation;
    int numberOfLines_ = 1;
    bool adjustsFontSizeToFitWidth_ = false;
    float minimumFontSize_ = 0;
    BaselineAdjustment baselineAdjustment_ = BaselineAdjustment::AlignBaselines;
};

}  // namespace platform::ui
