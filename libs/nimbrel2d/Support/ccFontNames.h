#pragma once

#include <string>

namespace glyphlabel {
class ZFont;
}

namespace nimbrel2d {

/// The Debian font file (without folder or ".ttf") a platform font name stands for: the names the
/// engine uses by default map to a DejaVu face, any other name is taken as a DejaVu file name.
std::string ccPlatformFontFile(const std::string& fontName);

/// An autoreleased font of that name at `size` pixels: a platform font first, else a TrueType file
/// of the bundle ("Newland.ttf") through the shared font manager; nullptr when neither has it.
/// Both kinds are drawn by the same renderer.
glyphlabel::ZFont* ccZFontWithName(const std::string& fontName, float size);

}  // namespace nimbrel2d
