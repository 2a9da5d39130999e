/*
 * Builds A8 textures from text. The overload taking a font checks the box, rounds each side up to
 * a power of two, draws the wrapped and aligned glyphs into a zeroed coverage buffer through a
 * bitmap context, and hands the buffer to the upload hooks. The two overloads taking a font name
 * look the font up and forward to it; the three-argument one first measures the text without
 * bounds and centres it.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "libs/GlyphLabel/GlyphLabelStringDrawing.h"
#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/Support/ccFontNames.h"
#include "libs/nimbrel2d/Support/ccUtils.h"
#include "platform/foundation/Assert.h"
#include "platform/graphics/BitmapContext.h"

namespace nimbrel2d {

bool CCTexture2D::initWithString(const std::string& string, CGSize dimensions, CCTextAlignment alignment,
                                 glyphlabel::ZFont* font) {
    PF_ASSERT(font != nullptr, "Invalid font");
    // Empty text measures 0 x 0: there is nothing to upload, and a zero-sized GL texture is invalid.
    if (!(dimensions.width >= 1 && dimensions.height >= 1)) return false;
    const auto maxTextureSize = float(CCConfiguration::sharedConfiguration()->maxTextureSize());
    // The check is on the unrounded box, and rounding happens after it.
    if (dimensions.width > maxTextureSize || dimensions.height > maxTextureSize) return false;
    // Each side is truncated and then rounded up. A box of 100.7 x 30 gives a 128 x 32 texture,
    // while the content size stays 100.7 x 30.
    const unsigned width = ccNextPOT(unsigned(dimensions.width));
    const unsigned height = ccNextPOT(unsigned(dimensions.height));

    // The A8 context's fill starts opaque, so glyph coverage lands in the buffer as alpha; its
    // first row is the top of the text.
    const std::size_t length = std::size_t(width) * height;
    auto coverage = std::make_unique<std::uint8_t[]>(length);  // zeroed: no coverage
    platform::BitmapContext context(coverage.get(), width, height, platform::BitmapLayout::A8);
    // The drawing rect is the unrounded box at the origin, so the text fills the first rows and
    // columns and the padding keeps zero coverage.
    glyphlabel::drawInRect(context, string, CGRectMake(0, 0, dimensions.width, dimensions.height), font,
                           glyphlabel::LineBreakMode::WordWrap, alignment);
    return uploadThroughHooks(std::move(coverage), length, kCCTexture2DPixelFormat_A8, width, height,
                              dimensions);
}

bool CCTexture2D::initWithString(const std::string& string, CGSize dimensions, CCTextAlignment alignment,
                                 const std::string& fontName, float fontSize) {
    glyphlabel::ZFont* font = ccZFontWithName(fontName, fontSize);
    // An unknown font returns false through the short-circuit, before anything is drawn.
    return font && initWithString(string, dimensions, alignment, font);
}

bool CCTexture2D::initWithString(const std::string& string, const std::string& fontName, float fontSize) {
    glyphlabel::ZFont* font = ccZFontWithName(fontName, fontSize);
    if (!font) return false;
    // Empty text measures below a pixel, so the call below answers false for it.
    const CGSize measured = glyphlabel::sizeWithZFont(string, font, glyphlabel::kUnboundedSize);
    return initWithString(string, measured, CCTextAlignment::Center, font);
}

}  // namespace nimbrel2d
