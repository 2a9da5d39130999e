#include "platform/ui/TextLayout.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"
#include "platform/ui/GraphicsContext.h"

namespace platform::ui {

namespace {

constexpr const char* kFamily = "DejaVu Sans";
constexpr const char* kFontFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr const char* kDebianFontFolder = "/usr/share/fonts/truetype/dejavu/";

/// The faces text is set in: the bundle's copies, else Debian's, in a font configuration of
/// their own so the machine's other fonts never stand in. One point is one pixel. Made on first
/// use and kept: text is laid out on the main thread.
class TextFonts {
public:
    static PangoContext* context() {
        static TextFonts fonts;
        return fonts.context_;
    }

private:
    TextFonts() {
        FcConfig* config = FcConfigCreate();
        for (const char* file : kFontFiles) {
            std::string path = FileLocations::pathForResource(file);
            if (path.empty()) path = std::string(kDebianFontFolder) + file;
            if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())))
                logMessage("Text: the font %s could not be read; its face is drawn by the other one",
                           path.c_str());
        }
        PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        FcConfigDestroy(config);
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
        context_ = pango_font_map_create_context(map);
        g_object_unref(map);

        // Unhinted outlines and metrics: sizes scale evenly, and a line measures the same
        // whatever it is drawn onto.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
    }
    ~TextFonts() { g_object_unref(context_); }

    PangoContext* context_;
};

PangoFontDescription* describeFont(const TextStyle& style) {
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family_static(font, kFamily);
    const bool bold = style.fontName.ends_with("Bold");
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, double(style.pointSize) * PANGO_SCALE);
    return font;
}

// Box sizes in Pango units, held where Pango's ints cannot overflow.
int toPango(float points) { return int(std::clamp(double(points) * PANGO_SCALE, 0.0, double(INT_MAX / 2))); }
float fromPango(int units) { return float(units) / PANGO_SCALE; }

PangoEllipsizeMode ellipsisFor(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::HeadTruncation:
            return PANGO_ELLIPSIZE_START;
        case LineBreakMode::TailTruncation:
            return PANGO_ELLIPSIZE_END;
        case LineBreakMode::MiddleTruncation:
            return PANGO_ELLIPSIZE_MIDDLE;
        default:
            return PANGO_ELLIPSIZE_NONE;
    }
}

/// Why the input cannot be laid out, or nullptr when it can.
const char* faultIn(std::string_view text, const TextStyle& style, CGSize box) {
    // Pango's own rule, which a NUL inside the text fails too.
    if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return "the text is not valid UTF-8";
    if (!(style.pointSize > 0 && style.pointSize <= TextLayout::kMaxPointSize))
        return "the font size is out of range";
    if (style.numberOfLines < 0) return "the number of lines is negative";
    if (!(box.width >= 0 && box.height >= 0)) return "the box's size is negative or not a number";
    return nullptr;
}

}  // namespace

struct TextLayout::PangoState {
    PangoLayout* layout = nullptr;
    ~PangoState() {
        if (layout) g_object_unref(layout);
    }
};

TextStyle TextStyle::withFont(const UIFont* font) {
    TextStyle style;
    if (font) {
        style.fontName = font->fontName();
        style.pointSize = font->pointSize();
    }
    return style;
}

TextLayout::TextLayout(std::string_view text, const TextStyle& style, CGSize box)
    : pango_(std::make_unique<PangoState>()), alignment_(style.alignment) {
    if (const char* fault = faultIn(text, style, box)) {
        logMessage("Text: %s; nothing is drawn", fault);
        return;
    }
    pango_->layout = pango_layout_new(TextFonts::context());
    pango_layout_set_text(pango_->layout, text.data(), int(text.size()));
    PangoFontDescription* font = describeFont(style);
    pango_layout_set_font_description(pango_->layout, font);
    pango_font_description_free(font);
    layOut(style, box);
}

TextLayout::~TextLayout() = default;

void TextLayout::layOut(const TextStyle& style, CGSize box) {
    PangoLayout* layout = pango_->layout;
    const bool oneLine = style.numberOfLines == 1;
    // A single clipped line runs on past the box; everything else breaks at its width.
    clips_ = style.lineBreakMode == LineBreakMode::Clip;
    if (std::isfinite(box.width) && !(clips_ && oneLine)) pango_layout_set_width(layout, toPango(box.width));
    pango_layout_set_wrap(
        layout, style.lineBreakMode == LineBreakMode::CharacterWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    // Pango truncates the last line that fits the count asked for, or the box's height. With
    // neither, every wrapped line is shown and nothing needs truncating.
    const bool limited = style.numberOfLines > 0 || std::isfinite(box.height);
    const PangoEllipsizeMode ellipsis = limited ? ellipsisFor(style.lineBreakMode) : PANGO_ELLIPSIZE_NONE;
    pango_layout_set_ellipsize(layout, ellipsis);
    if (ellipsis != PANGO_ELLIPSIZE_NONE)
        pango_layout_set_height(layout, style.numberOfLines > 0 ? -style.numberOfLines : toPango(box.height));
    keepLinesWithin(box.height, style.numberOfLines);
    if (ellipsis != PANGO_ELLIPSIZE_NONE &&
        lines_.size() < std::size_t(pango_layout_get_line_count(layout))) {
        // Lines were dropped for the height (a count was asked for too): end on a truncated line.
        pango_layout_set_height(layout, -int(lines_.size()));
        keepLinesWithin(box.height, style.numberOfLines);
    }
}

void TextLayout::keepLinesWithin(float height, int count) {
    lines_.clear();
    float bottom = 0, width = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(pango_->layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const float lineBottom = fromPango(logical.y + logical.height);
        const bool full =
            (count > 0 && int(lines_.size()) == count) || (!lines_.empty() && lineBottom > height);
        if (full) break;
        PangoRectangle extent;
        pango_layout_line_get_extents(pango_layout_iter_get_line_readonly(iter), nullptr, &extent);
        lines_.push_back(
            {fromPango(extent.x), fromPango(extent.width), fromPango(pango_layout_iter_get_baseline(iter))});
        width = std::max(width, fromPango(extent.width));
        bottom = lineBottom;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    size_ = CGSizeMake(width, bottom);
    firstBaseline_ = lines_.empty() ? 0 : lines_.front().baseline;
}

int TextLayout::missingGlyphCount() const {
    return pango_->layout ? pango_layout_get_unknown_glyphs_count(pango_->layout) : 0;
}

void TextLayout::draw(GraphicsContext& context, CGRect rect) const {
    if (lines_.empty()) return;
    cairo_t* cairo = context.cairo();
    cairo_save(cairo);
    if (clips_) {
        cairo_rectangle(cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        cairo_clip(cairo);
    }
    const float share = alignmentShare(alignment_);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        const float left = rect.origin.x + (rect.size.width - line.width) * share - line.x;
        cairo_move_to(cairo, left, rect.origin.y + line.baseline);
        pango_cairo_show_layout_line(cairo, pango_layout_get_line_readonly(pango_->layout, int(i)));
    }
    cairo_restore(cairo);
}

float alignmentShare(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center:
            return 0.5f;
        case TextAlignment::Right:
            return 1;
        case TextAlignment::Left:
            break;
    }
    return 0;
}

float shrunkFontSize(std::string_view text, const TextStyle& style, float width, float minimumSize) {
    const float floor = std::max(minimumSize, 1.0f);
    TextStyle oneLine = style;
    oneLine.numberOfLines = 1;
    const auto widthAt = [&](float size) {
        oneLine.pointSize = size;
        return TextLayout(text, oneLine, CGSizeMake(INFINITY, INFINITY)).size().width;
    };
    float size = style.pointSize;
    if (!(floor < size)) return size;
    for (float needed = widthAt(size); size > floor && needed > width; needed = widthAt(size)) {
        // Widths grow with the size: aim straight at the fitting size, then step if that was short.
        const float aimed = width > 0 ? size * width / needed : floor;
        size = std::max(floor, std::min(size - 0.5f, aimed));
    }
    return size;
}

}  // namespace platform::ui
