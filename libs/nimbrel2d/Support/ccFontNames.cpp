#include "libs/nimbrel2d/Support/ccFontNames.h"

#include <string_view>
#include <utility>

#include "libs/GlyphLabel/FontManager.h"
#include "libs/GlyphLabel/ZFont.h"
#include "platform/graphics/UIFont.h"

namespace nimbrel2d {

std::string ccPlatformFontFile(const std::string& fontName) {
    // The font items' default face has no Debian twin; a bold sans reads closest at menu sizes.
    static const std::pair<std::string_view, std::string_view> aliases[] = {
        {"Marker Felt", "DejaVuSans-Bold"},
    };
    for (const auto& [alias, file] : aliases) {
        if (fontName == alias) return std::string(file);
    }
    return fontName;
}

glyphlabel::ZFont* ccZFontWithName(const std::string& fontName, float size) {
    if (glyphlabel::ZFont* platformFont = glyphlabel::ZFont::fontWithUIFont(
            platform::UIFont::fontWithName(ccPlatformFontFile(fontName), size))) {
        return platformFont;
    }
    return glyphlabel::FontManager::sharedManager()->zFontWithName(fontName, size);
}

}  // namespace nimbrel2d
