#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/graphics/UIFont.h"

namespace platform::ui {

class GraphicsContext;

/// Where each line of a text stands across its box.
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

/// How a text too long for its box is cut: wrapped at words (a word longer than the line breaks
/// between characters) or between characters, cut at the box's edge, or truncated with an
/// ellipsis at the head, the tail or the middle of its last line.
enum class LineBreakMode {
    WordWrap = 0,
    CharacterWrap,
    Clip,
    HeadTruncation,
    TailTruncation,
    MiddleTruncation
};

/// Where a text drawn at a smaller size than asked for stands: its baseline where the full size's
/// would be, its centre where the full size's would be, or its top at the top.
enum class BaselineAdjustment { AlignBaselines = 0, AlignCenters, None };

/// How a text is set. Every font name draws in DejaVu Sans, the one family the bundle ships: its
/// bold face when the name ends in "Bold", else the regular one.
struct TextStyle {
    std::string fontName = UIFont::kSystemFontName;
    float pointSize = 17;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    TextAlignment alignment = TextAlignment::Left;
    /// The most lines shown; 0 shows as many as the box's height takes.
    int numberOfLines = 0;

    static TextStyle withFont(const UIFont* font);
};

/// A text laid out by Pango in a box of points: measuring and drawing go through the same lines,
/// so what is measured is what is drawn. Lines break where the box's width says (an infinite width
/// breaks only at the text's own newlines); lines past the box's height or the style's line count
/// are dropped, the last one kept truncated when the style says so. At least one line is kept.
///
/// Text that is not valid UTF-8 (or holds a NUL), a size that is not a positive finite number of points up to
/// kMaxPointSize, a negative line count or a box that is NaN or negative is logged and lays out
/// as nothing: no lines, a size of zero.
class TextLayout {
public:
    static constexpr float kMaxPointSize = 1000;

    TextLayout(std::string_view text, const TextStyle& style, CGSize box);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    /// The width of the widest line and the height of the lines, in points.
    CGSize size() const { return size_; }
    /// The first line's baseline below the top of the text; 0 when there is no line.
    float firstBaseline() const { return firstBaseline_; }
    int lineCount() const { return int(lines_.size()); }
    /// Characters the fonts have no glyph for (drawn as boxes).
    int missingGlyphCount() const;

    /// Draws the lines with the context's fill colour, the text's top at `rect`'s top, each line
    /// placed across `rect`'s width by the style's alignment. Clip mode cuts at the rectangle.
    void draw(GraphicsContext& context, CGRect rect) const;

private:
    struct Line {
        float x, width;  // the line's logical extent from its start
        float baseline;  // below the top of the text
    };
    struct PangoState;

    void layOut(const TextStyle& style, CGSize box);
    void keepLinesWithin(float height, int count);

    std::unique_ptr<PangoState> pango_;
    bool clips_ = false;
    TextAlignment alignment_ = TextAlignment::Left;
    std::vector<Line> lines_;
    CGSize size_ = CGSizeZero;
    float firstBaseline_ = 0;
};

/// How much of the spare width of a line stands left of it: none, half or all.
float alignmentShare(TextAlignment alignment);

/// A size at which `text` fits `width` on one line: the style's size when it fits or when
/// `minimumSize` is above it, else a smaller one found by steps of at least half a point, never
/// below `minimumSize` (nor below 1 point), which is the answer when nothing fits.
float shrunkFontSize(std::string_view text, const TextStyle& style, float width, float minimumSize);

}  // namespace platform::ui
