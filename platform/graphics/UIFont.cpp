/*
 * Builds fonts by name and size: each call makes a new UIFont passed through autoreleased, and the
 * system font is just a fixed name.
 */
#include "platform/graphics/UIFont.h"

namespace platform {

const char* const UIFont::kSystemFontName = "DejaVuSans";

UIFont* UIFont::fontWithName(const std::string& fontName, float pointSize) {
    return autoreleased(new UIFont(fontName, pointSize));
}

// Nothing here checks that the name matches an installed font.
UIFont* UIFont::systemFontOfSize(float pointSize) { return fontWithName(kSystemFontName, pointSize); }

}  // namespace platform
