/*
 * Renders a whole text into one texture through CCTexture2D and shows it as a sprite. Both
 * factories go through initWithFont, which stores the box and the font size in pixels. setString
 * then renders a fresh texture each time the text changes. Plain init is refused, so a label
 * always has a font.
 */
#include "libs/nimbrel2d/CCLabelTTF.h"

#include <cstdint>

#include "libs/nimbrel2d/ccMacros.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

CCLabelTTF* CCLabelTTF::labelWithString(const std::string& string, const std::string& fontName,
                                        float fontSize) {
    auto* label = new CCLabelTTF;
    return platform::autoreleaseIfInitialised(label, label->initWithString(string, fontName, fontSize));
}

CCLabelTTF* CCLabelTTF::labelWithString(const std::string& string, CGSize dimensions,
                                        CCTextAlignment alignment, const std::string& fontName,
                                        float fontSize) {
    auto* label = new CCLabelTTF;
    return platform::autoreleaseIfInitialised(
        label, label->initWithString(string, dimensions, alignment, fontName, fontSize));
}

bool CCLabelTTF::init() {
    // A label cannot start without a font, so this asserts and then answers false.
    PF_ASSERT(false, "CCLabelTTF: Init not supported. Use initWithString");
    return false;
}

bool CCLabelTTF::initWithString(const std::string& string, const std::string& fontName, float fontSize) {
    // A zero box makes setString size the texture to fit the text.
    if (!initWithFont(CGSizeZero, CCTextAlignment::Left, fontName, fontSize)) return false;
    setString(string);
    return true;
}

bool CCLabelTTF::initWithString(const std::string& string, CGSize dimensions, CCTextAlignment alignment,
                                const std::string& fontName, float fontSize) {
    // The box is given in points and scaled to pixels, like the font size, so 100 × 50 at a scale
    // of 2 becomes 200 × 100.
    const float scale = CC_CONTENT_SCALE_FACTOR();
    if (!initWithFont(CGSizeMake(dimensions.width * scale, dimensions.height * scale), alignment, fontName,
                      fontSize)) {
        return false;
    }
    setString(string);
    return true;
}

bool CCLabelTTF::initWithFont(CGSize dimensions, CCTextAlignment alignment, const std::string& fontName,
                              float fontSize) {
    if (!CCSprite::init()) return false;
    dimensions_ = dimensions;
    alignment_ = alignment;
    fontName_ = fontName;
    // The size is kept in pixels, so description reports the scaled size.
    fontSize_ = fontSize * CC_CONTENT_SCALE_FACTOR();
    return true;
}

void CCLabelTTF::setString(const std::string& string) {
    string_ = string;
    const auto texture = platform::makeRef<CCTexture2D>();
    const bool rendered =
        dimensions_.width == 0 && dimensions_.height == 0
            ? texture->initWithString(string_, fontName_, fontSize_)
            : texture->initWithString(string_, dimensions_, alignment_, fontName_, fontSize_);
    // When rendering fails, the sprite loses its texture and gets an empty rectangle, so nothing
    // shows instead of the old text.
    setTexture(rendered ? texture.get() : nullptr);
    setTextureRect({CGPointZero, rendered ? texture->contentSize() : CGSizeZero});
}

std::string CCLabelTTF::description() const {
    // The address is cut to 32 bits to fit the eight hex digits.
    return platform::format("<%s = %08X | FontName = %s, FontSize = %.1f>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)), fontName_.c_str(),
                            fontSize_);
}

}  // namespace nimbrel2d
