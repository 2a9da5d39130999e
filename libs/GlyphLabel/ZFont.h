#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/Font.h"

namespace platform {
class UIFont;
}

namespace glyphlabel {

/// One font at one point size: the shared platform font, the size, the scale from font units to
/// points and the metrics in points. Immutable but for the names, read from the font when first
/// asked for.
class ZFont : public platform::Object {
public:
    ZFont() = default;

    /// Autoreleased; nullptr without a font.
    static ZFont* fontWithCGFont(platform::Font* cgFont, float size);
    /// The platform font of the same name at its point size; nullptr when the platform has no such font.
    static ZFont* fontWithUIFont(platform::UIFont* uiFont);
    [[nodiscard]] bool initWithCGFont(platform::Font* cgFont, float size);

    /// The receiver when the size is its own, else a new autoreleased font on the same platform font.
    ZFont* fontWithSize(float fontSize);
    /// True for another ZFont on the very same platform font at an equal size.
    bool isEqual(const platform::Object* other) const;

    platform::Font* cgFont() const { return cgFont_.get(); }
    float pointSize() const { return pointSize_; }
    /// Points per font unit.
    float ratio() const { return ratio_; }

    float ascender() const;
    /// Negative below the baseline.
    float descender() const;
    float capHeight() const;
    float xHeight() const;
    /// Ascender minus descender; the font's line gap is not added.
    float leading() const;

    /// 'name' table entries 1, 4 and 6, kept once found (a missing one is looked for again).
    const std::optional<std::string>& familyName();
    const std::optional<std::string>& fontName();
    const std::optional<std::string>& postScriptName();
    /// Entry `nameID` of the 'name' table; nothing when the font has no such entry or no usable table.
    std::optional<std::string> copyNameTableEntryForID(std::uint16_t nameID) const;

protected:
    ~ZFont() override = default;

private:
    const std::optional<std::string>& cachedName(std::optional<std::string>& cache, std::uint16_t nameID);

    platform::Ref<platform::Font> cgFont_;
    float pointSize_ = 0;
    float ratio_ = 0;
    std::optional<std::string> familyName_;
    std::optional<std::string> fontName_;
    std::optional<std::string> postScriptName_;
};

/// Advances of `count` glyphs in points; when the font cannot give them all are 0 and false comes back.
[[nodiscard]] bool mapGlyphsToAdvancesInFont(const ZFont& font, std::size_t count,
                                             const std::uint16_t* glyphs, float* advances);

}  // namespace glyphlabel
