#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace platform {

/// One loaded font file: its raw tables by tag, its metrics in font units, glyph advances and glyph
/// shapes. Shared by every size it is drawn at.
class Font : public Object {
public:
    /// The font in a TrueType or OpenType file, or nullptr when the file is missing or not a font.
    [[nodiscard]] static Ref<Font> fontWithPath(const std::string& path);
    /// A font of the platform's own list by its name ("DejaVuSans"), or nullptr.
    [[nodiscard]] static Ref<Font> fontWithName(const std::string& name);

    /// Builds a big-endian table tag from its four letters.
    static constexpr std::uint32_t tag(const char (&letters)[5]) {
        return std::uint32_t(std::uint8_t(letters[0])) << 24 | std::uint32_t(std::uint8_t(letters[1])) << 16 |
               std::uint32_t(std::uint8_t(letters[2])) << 8 | std::uint32_t(std::uint8_t(letters[3]));
    }

    /// A copy of the table with this tag, or nothing when the font has none.
    std::optional<std::vector<std::uint8_t>> copyTable(std::uint32_t tableTag) const;

    int unitsPerEm() const;
    int ascent() const;
    int descent() const;
    int capHeight() const;
    int xHeight() const;

    /// Each glyph's advance in font units; false when a glyph has none (an unknown glyph number).
    [[nodiscard]] bool glyphAdvances(const std::uint16_t* glyphs, std::size_t count, int* advances) const;

    /// Whole pixels relative to the pen on the baseline (y up): the part of the plane a drawing
    /// can reach.
    struct PixelWindow {
        long left = 0, bottom = 0, right = 0, top = 0;
    };
    /// A glyph's coverage drawn at `pixelSize` pixels per em with its pen `subpixelX` (0 to 1) right
    /// of a whole pixel, as far as it falls in `window`, so a glyph however large costs no more than
    /// the window; `left` and `top` place the bitmap relative to the pen on the baseline (y up).
    struct GlyphBitmap {
        long left = 0, top = 0;
        unsigned width = 0, rows = 0;
        std::vector<std::uint8_t> coverage;  // rows top first, one byte a pixel
    };
    std::optional<GlyphBitmap> renderGlyph(std::uint16_t glyph, float pixelSize, float subpixelX,
                                           const PixelWindow& window) const;

    std::string description() const override;

protected:
    ~Font() override;

private:
    struct Face;
    explicit Font(std::unique_ptr<Face> face);

    std::unique_ptr<Face> face_;
};

}  // namespace platform
