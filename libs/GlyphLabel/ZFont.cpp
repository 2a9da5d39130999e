/*
 * Wraps a platform font at one point size. The factories build a font and autorelease it. The init
 * stores the platform font, the size and the points-per-unit ratio. The metrics and glyph advances
 * scale font units by that ratio. The three names come from the font's 'name' table through one
 * caching helper, which reads the table the first time each name is asked for.
 */
#include "libs/GlyphLabel/ZFont.h"

#include <algorithm>
#include <cmath>

#include "libs/GlyphLabel/NameTable.h"
#include "platform/foundation/Assert.h"
#include "platform/graphics/UIFont.h"

namespace glyphlabel {

namespace {

// Standard 'name' table IDs: 1 is the family, 4 the full name and 6 the PostScript name.
enum NameID : std::uint16_t { kFamilyName = 1, kFullName = 4, kPostScriptName = 6 };

}  // namespace

ZFont* ZFont::fontWithCGFont(platform::Font* cgFont, float size) {
    auto* font = new ZFont();
    return platform::autoreleaseIfInitialised(font, font->initWithCGFont(cgFont, size));
}

ZFont* ZFont::fontWithUIFont(platform::UIFont* uiFont) {
    PF_ASSERT(uiFont != nullptr, "Invalid parameter not satisfying: %s", "uiFont != nil");
    // When the lookup finds no platform font, null reaches fontWithCGFont, and its init then
    // fails.
    const platform::Ref<platform::Font> cgFont = platform::Font::fontWithName(uiFont->fontName());
    return fontWithCGFont(cgFont, uiFont->pointSize());
}

bool ZFont::initWithCGFont(platform::Font* cgFont, float size) {
    if (!cgFont) return false;
    cgFont_ = cgFont;
    pointSize_ = size;
    // For example, size 12 over 1000 units per em gives 0.012 points per font unit.
    ratio_ = size / static_cast<float>(cgFont->unitsPerEm());
    return true;
}

ZFont* ZFont::fontWithSize(float fontSize) {
    // Sizes are compared exactly, so only an identical float returns the receiver instead of a new
    // font.
    if (fontSize == pointSize_) return this;
    PF_ASSERT(fontSize > 0.0f, "Invalid parameter not satisfying: %s", "fontSize > 0.0");
    return fontWithCGFont(cgFont_, fontSize);
}

bool ZFont::isEqual(const platform::Object* other) const {
    const auto* font = dynamic_cast<const ZFont*>(other);
    // The platform fonts are compared by pointer, so two wrappers over separately loaded copies of
    // one face are unequal.
    return font && font->cgFont_.get() == cgFont_.get() && font->pointSize_ == pointSize_;
}

// Ascender, cap height and x height round up, and the descender rounds down. With ascent 800 and
// descent -200 at ratio 0.012, this gives 9.6 → 10 and -2.4 → -3, so leading() is 13.
float ZFont::ascender() const { return std::ceil(ratio_ * static_cast<float>(cgFont_->ascent())); }
float ZFont::descender() const { return std::floor(ratio_ * static_cast<float>(cgFont_->descent())); }
float ZFont::capHeight() const { return std::ceil(ratio_ * static_cast<float>(cgFont_->capHeight())); }
float ZFont::xHeight() const { return std::ceil(ratio_ * static_cast<float>(cgFont_->xHeight())); }
float ZFont::leading() const { return ascender() - descender(); }

const std::optional<std::string>& ZFont::cachedName(std::optional<std::string>& cache, std::uint16_t nameID) {
    // Only an empty optional starts a lookup, so a name the table lacks is read again on every
    // call.
    if (!cache) cache = copyNameTableEntryForID(nameID);
    return cache;
}

const std::optional<std::string>& ZFont::familyName() { return cachedName(familyName_, kFamilyName); }
const std::optional<std::string>& ZFont::fontName() { return cachedName(fontName_, kFullName); }
const std::optional<std::string>& ZFont::postScriptName() {
    return cachedName(postScriptName_, kPostScriptName);
}

std::optional<std::string> ZFont::copyNameTableEntryForID(std::uint16_t nameID) const {
    const auto table = cgFont_->copyTable(platform::Font::tag("name"));
    return table ? readNameTableEntry(*table, nameID) : std::nullopt;
}

bool mapGlyphsToAdvancesInFont(const ZFont& font, std::size_t count, const std::uint16_t* glyphs,
                               float* advances) {
    // Font units go through a fixed stack buffer, a slice at a time.
    constexpr std::size_t kSlice = 128;
    // Holds one slice of font units. For example, 300 glyphs go through as 128, 128 and 44.
    int units[kSlice];
    for (std::size_t done = 0; done < count; done += kSlice) {
        const std::size_t slice = std::min(kSlice, count - done);
        if (!font.cgFont()->glyphAdvances(glyphs + done, slice, units)) {
            // A failure in any slice zeroes all `count` advances, including those filled by
            // earlier slices.
            std::fill_n(advances, count, 0.0f);
            return false;
        }
        for (std::size_t i = 0; i < slice; ++i)
            advances[done + i] = static_cast<float>(units[i]) * font.ratio();
    }
    return true;
}

}  // namespace glyphlabel
