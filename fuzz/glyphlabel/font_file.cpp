// A whole font file of any bytes: opened, named, measured and drawn into a small bitmap, all of
// which must end (in a time about the bitmap's size) or refuse the font.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/nimbrel2d/MemoryFile.h"
#include "libs/GlyphLabel/GlyphLabelStringDrawing.h"
#include "libs/GlyphLabel/ZFont.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::MemoryFile file(data, size);
    const platform::Ref<platform::Font> font = platform::Font::fontWithPath(file.path());
    if (!font) return 0;
    platform::AutoreleasePool pool;
    glyphlabel::ZFont* zfont = glyphlabel::ZFont::fontWithCGFont(font.get(), 20);
    if (!zfont) return 0;
    zfont->familyName();
    zfont->fontName();
    zfont->postScriptName();
    zfont->ascender();
    zfont->descender();
    zfont->capHeight();
    zfont->xHeight();
    zfont->leading();
    const char* text =
        "Wg\xC3\xA9 fi\n\xE4\xB8\x80 \xF0\x9F\x98\x80 The quick brown fox jumps over the lazy dog";
    glyphlabel::sizeWithZFont(text, zfont, {96, 48});
    std::vector<std::uint8_t> pixels(96 * 48);
    platform::BitmapContext context(pixels.data(), 96, 48, platform::BitmapLayout::A8);
    glyphlabel::drawInRect(context, text, {{-3, -5}, {96, 48}}, zfont);
    return 0;
}
