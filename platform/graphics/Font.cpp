/*
 * Loads TrueType and OpenType faces through FreeType and answers table, metric, advance and
 * rasterisation queries on them. One process-wide FreeType library is made on first use; faces are
 * opened and closed under its mutex, while queries on an open face take no lock. Each Font owns a
 * Face that holds the FreeType face and caches cap height and x-height when the OS/2 table lacks
 * them.
 */
#include "platform/graphics/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/foundation/Format.h"

namespace platform {

namespace {

/// The folder of the platform's own font list: files named after their fonts.
constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";

/// One FreeType library for the process; faces are made under its lock, since FreeType's library
/// object is not safe to share between threads that open faces.
struct Library {
    FT_Library handle = nullptr;
    std::mutex lock;

    Library() { FT_Init_FreeType(&handle); }
    ~Library() { FT_Done_FreeType(handle); }

    // A function-local static, so the library is made once, on the first call, even when threads
    // race.
    static Library& shared() {
        static Library library;
        return library;
    }
};

}  // namespace

struct Font::Face {
    FT_Face face = nullptr;
    // Cap height and x-height of fonts whose OS/2 table does not carry them, measured once.
    std::optional<int> measuredCapHeight, measuredXHeight;

    ~Face() {
        std::lock_guard<std::mutex> guard(Library::shared().lock);
        FT_Done_Face(face);
    }

    /// The top of the glyph of `character` above the baseline, in font units (0 without one).
    int glyphTop(FT_ULong character) const {
        // Glyph 0 is the font's missing glyph, so a font without the character gives 0 rather than
        // the height of its missing-glyph box; FT_LOAD_NO_SCALE keeps metrics in font units, like
        // the OS/2 values.
        const FT_UInt glyph = FT_Get_Char_Index(face, character);
        if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) return 0;
        return static_cast<int>(face->glyph->metrics.horiBearingY);
    }

    // Only OS/2 tables of version 2 or later carry sCapHeight and sxHeight; version 0xFFFF is
    // refused with the older ones.
    const TT_OS2* os2WithHeights() const {
        auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        return os2 && os2->version >= 2 && os2->version != 0xFFFF ? os2 : nullptr;
    }
};

Font::Font(std::unique_ptr<Face> face) : face_(std::move(face)) {}

Font::~Font() = default;

Ref<Font> Font::fontWithPath(const std::string& path) {
    auto face = std::make_unique<Face>();
    {
        Library& library = Library::shared();
        std::lock_guard<std::mutex> guard(library.lock);
        // On an early return the guard is destroyed before `face`, so the lock is free again when
        // ~Face takes it; std::mutex is not recursive.
        if (!library.handle || FT_New_Face(library.handle, path.c_str(), 0, &face->face) != 0) return nullptr;
    }
    // Non-SFNT faces lack the tables this class reads, and a zero em is refused so unitsPerEm
    // never returns 0.
    if (!FT_IS_SFNT(face->face) || face->face->units_per_EM == 0) return nullptr;
    return Ref<Font>::adopt(new Font(std::move(face)));
}

Ref<Font> Font::fontWithName(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return nullptr;
    return fontWithPath(std::string(kSystemFontFolder) + "/" + name + ".ttf");
}

std::optional<std::vector<std::uint8_t>> Font::copyTable(std::uint32_t tableTag) const {
    FT_ULong length = 0;
    // A null buffer asks FreeType only for the length, and the second call copies the table; a
    // table of length 0 gives an empty vector, not nothing.
    if (FT_Load_Sfnt_Table(face_->face, tableTag, 0, nullptr, &length) != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(length);
    if (length > 0 && FT_Load_Sfnt_Table(face_->face, tableTag, 0, bytes.data(), &length) != 0) {
        return std::nullopt;
    }
    return bytes;
}

int Font::unitsPerEm() const { return face_->face->units_per_EM; }
int Font::ascent() const { return face_->face->ascender; }
int Font::descent() const { return face_->face->descender; }

int Font::capHeight() const {
    if (const TT_OS2* os2 = face_->os2WithHeights()) return os2->sCapHeight;
    // Measured once and kept in the Face, which a const method can change because it is reached
    // through a pointer.
    if (!face_->measuredCapHeight) face_->measuredCapHeight = face_->glyphTop('H');
    return *face_->measuredCapHeight;
}

int Font::xHeight() const {
    if (const TT_OS2* os2 = face_->os2WithHeights()) return os2->sxHeight;
    if (!face_->measuredXHeight) face_->measuredXHeight = face_->glyphTop('x');
    return *face_->measuredXHeight;
}

bool Font::glyphAdvances(const std::uint16_t* glyphs, std::size_t count, int* advances) const {
    for (std::size_t i = 0; i < count; ++i) {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face_->face, glyphs[i], FT_LOAD_NO_SCALE, &advance) != 0) return false;
        advances[i] = static_cast<int>(advance);
    }
    return true;
}

std::optional<Font::GlyphBitmap> Font::renderGlyph(std::uint16_t glyph, float pixelSize, float subpixelX,
                                                   const PixelWindow& window) const {
    FT_Face face = face_->face;
    // FreeType sizes are 26.6 fixed point, so 12.5 pixels becomes 800; at 72 dpi a point is one
    // pixel.
    const auto size = static_cast<FT_F26Dot6>(std::lround(pixelSize * 64));
    if (size <= 0 || FT_Set_Char_Size(face, 0, size, 72, 72) != 0) return std::nullopt;
    FT_Vector shift{static_cast<FT_Pos>(std::lround(subpixelX * 64)), 0};
    // The transform stays on the face, so it is set on every call; a subpixelX of 0.25 gives a
    // shift of 16.
    FT_Set_Transform(face, nullptr, &shift);
    // Unhinted, so that shapes keep the proportions the advances were measured in.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return std::nullopt;
    }
    // The pixels the outline touches, as FreeType's own rendering rounds them, cut to the window:
    // only those are rasterised.
    FT_Outline& outline = face->glyph->outline;
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    // Shifting right by 6 floors the minima to whole pixels, and adding 63 first ceils the maxima:
    // xMin -70 gives -2 and xMax 200 gives 4.
    const long left = std::max<long>(box.xMin >> 6, window.left);
    const long bottom = std::max<long>(box.yMin >> 6, window.bottom);
    const long right = std::min<long>((box.xMax + 63) >> 6, window.right);
    const long top = std::min<long>((box.yMax + 63) >> 6, window.top);
    GlyphBitmap out;
    // A glyph wholly outside the window gives an empty bitmap, not nothing, so callers can tell it
    // apart from a failure.
    if (left >= right || bottom >= top) return out;
    out.left = left;
    out.top = top;
    out.width = static_cast<unsigned>(right - left);
    out.rows = static_cast<unsigned>(top - bottom);
    out.coverage.resize(std::size_t{out.width} * out.rows);
    FT_Outline_Translate(&outline, -left * 64, -bottom * 64);
    FT_Bitmap target{};
    target.width = out.width;
    target.rows = out.rows;
    // With a positive pitch the first row is the top one, matching coverage; resize has already
    // zeroed the buffer.
    target.pitch = static_cast<int>(out.width);
    target.buffer = out.coverage.data();
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    target.num_grays = 256;
    if (FT_Outline_Get_Bitmap(face->glyph->library, &outline, &target) != 0) return std::nullopt;
    return out;
}

std::string Font::description() const {
    const char* name = FT_Get_Postscript_Name(face_->face);
    return format("<%s = %p | %s>", className().c_str(), static_cast<const void*>(this), name ? name : "");
}

}  // namespace platform
