#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "libs/GlyphLabel/FontTableMap.h"
#include "libs/GlyphLabel/GlyphLabelStringDrawing.h"

namespace glyphlabel {

/// One call of drawOrSizeTextConstrainedToSize: lays the text out line by line, holding the glyphs
/// and advances of one run at a time, and draws each line when it has a context.
class TextLayout {
public:
    TextLayout(platform::BitmapContext* context, std::u16string_view text,
               const std::vector<platform::Ref<ZAttributeRun>>& runs, platform::CGSize constrainedSize,
               unsigned maxLines, LineBreakMode lineBreakMode, TextAlignment alignment, bool ignoreColor);

    platform::CGSize layOut();

private:
    /// Where a line may break: before a space, or before the first letter or digit of a word.
    struct BreakPoint {
        std::size_t index = 0, glyph = 0, run = 0, characters = 0;
        float width = 0, leading = 0;
    };
    struct Ellipsis {
        std::uint16_t glyph = 0;
        float advance = 0;
    };
    struct Line {
        std::size_t startIndex = 0, startRun = 0, startGlyph = 0;
        std::size_t endIndex = 0, endGlyph = 0, characters = 0, skipped = 0;
        float width = 0, leading = 0, ascender = 0;
        std::optional<BreakPoint> breakPoint;
        std::optional<Ellipsis> ellipsis;
    };

    void replaceNewlinesWithSpaces();
    void loadRun(std::size_t n);
    std::size_t runContaining(std::size_t index) const;
    bool isPairAt(std::size_t index) const;
    std::size_t glyphNumberAt(std::size_t index) const;
    float fontLeading() const;
    float fontAscender() const;

    void fillLine(Line& line, std::size_t index, std::size_t glyph);
    void enterRunAt(Line& line, std::size_t index);
    void breakOverfullLine(Line& line);
    void truncateTail(Line& line);
    void removeLastCharacter(Line& line, std::optional<Ellipsis>& ellipsis);
    std::optional<Ellipsis> mapEllipsis() const;
    void drawLine(const Line& line);
    float drawRunPiece(std::size_t from, std::size_t to, float x, const Line& line);

    platform::BitmapContext* context_;
    std::u16string text_;
    std::vector<platform::Ref<ZAttributeRun>> runs_;
    std::vector<std::pair<std::size_t, std::size_t>> runBounds_;  // [start, end) of each run's text
    platform::CGSize constrained_;
    unsigned maxLines_;
    LineBreakMode mode_;
    TextAlignment alignment_;
    bool ignoreColor_;

    FontTableMap tables_;
    std::vector<std::uint16_t> glyphs_;
    std::vector<float> advances_;
    // The run whose glyphs and advances are loaded.
    std::size_t run_ = 0, runStart_ = 0, runEnd_ = 0, runGlyphCount_ = 0;
    RunInformation runInfo_;

    float totalHeight_ = 0;
    bool lastLine_ = false;
};

}  // namespace glyphlabel
