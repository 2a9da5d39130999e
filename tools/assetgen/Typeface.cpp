#include "tools/assetgen/Typeface.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace assetgen {

/// The FreeType face lives as long as cairo's face does (cairo may keep it in its caches after we
/// let go), so cairo frees it through its user data.
struct Typeface::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
    cairo_font_options_t* options = nullptr;

    static void release(void* data) {
        auto* owned = static_cast<Face*>(data);
        FT_Done_Face(owned->face);
        FT_Done_FreeType(owned->library);
        delete owned;
    }
};

namespace {
const cairo_user_data_key_t kFreeTypeKey{};
}

Typeface::Typeface(const std::filesystem::path& file) : face_(new Face) {
    if (FT_Init_FreeType(&face_->library) != 0 ||
        FT_New_Face(face_->library, file.c_str(), 0, &face_->face) != 0) {
        if (face_->library) FT_Done_FreeType(face_->library);
        delete face_;
        throw std::runtime_error("cannot open the font " + file.string());
    }
    face_->cairoFace = cairo_ft_font_face_create_for_ft_face(face_->face, 0);
    cairo_font_face_set_user_data(face_->cairoFace, &kFreeTypeKey, face_, &Face::release);
    face_->options = cairo_font_options_create();
    cairo_font_options_set_hint_style(face_->options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(face_->options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(face_->options, CAIRO_ANTIALIAS_GRAY);
}

Typeface::~Typeface() {
    cairo_font_options_destroy(face_->options);
    cairo_font_face_destroy(face_->cairoFace);  // frees face_ once cairo no longer holds it
}

void Typeface::select(cairo_t* cr) const {
    cairo_set_font_face(cr, face_->cairoFace);
    cairo_set_font_options(cr, face_->options);
}

}  // namespace assetgen
