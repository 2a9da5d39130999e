/*
 * Paints one PictureRecipe onto a cairo context. Painter::paint first unwraps the recipe's framing
 * fields one at a time: a turned picture is redrawn upright in a rotated frame; a box redraws the
 * picture at the box's size, moved to its corner; and round, hole and plate are cleared from a
 * copy, which is painted before the clip, the parchment plate and the cleared window are applied
 * around it. Each recursive call clears the field it handled, so the next call falls through to
 * the style switch. That switch sends the picture to the local drawing routines here or to the
 * scenery, prop and figure painters. Painter::label is the text routine they share.
 */
#include "tools/assetgen/Painter.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "tools/assetgen/Drawing.h"
#include "tools/assetgen/Figures.h"
#include "tools/assetgen/Props.h"
#include "tools/assetgen/Scenery.h"

namespace assetgen {
namespace {

/// The mark centred on (cx, cy) within radius r, as a path: the same shapes on a ball and on
/// its amphora's medallion.
void markPath(cairo_t* cr, Mark mark, double cx, double cy, double r) {
    // Each case only adds to the current path, and the caller fills and strokes it; Plain adds
    // nothing.
    switch (mark) {
        case Mark::Plain:
            break;
        case Mark::Dot:
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, r * 0.36, 0, 2 * kPi);
            break;
        case Mark::Ring:
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, r * 0.62, 0, 2 * kPi);
            cairo_new_sub_path(cr);
            // The inner circle is traced in the opposite direction, so under cairo's default
            // winding fill rule it cancels and leaves a band from 0.4r to 0.62r.
            cairo_arc_negative(cr, cx, cy, r * 0.4, 2 * kPi, 0);
            break;
        case Mark::Stripe:
            cairo_rectangle(cr, cx - r, cy - r * 0.2, 2 * r, r * 0.4);
            break;
        // The vertical arm is split around the bar instead of crossing it, so the stroke traces
        // only the cross's outer edge. With r = 10, the bar spans cy±1.7 and the arms run from
        // cy-10 to cy-1.7 and from cy+1.7 to cy+10.
        case Mark::Cross:
            cairo_rectangle(cr, cx - r, cy - r * 0.17, 2 * r, r * 0.34);
            cairo_rectangle(cr, cx - r * 0.17, cy - r, r * 0.34, r * 0.83);
            cairo_rectangle(cr, cx - r * 0.17, cy + r * 0.17, r * 0.34, r * 0.83);
            break;
    }
}

/// The round face of a ball, or the square plaque of an amphora, centred on (cx, cy).
void faceOutline(cairo_t* cr, bool square, double cx, double cy, double r) {
    if (square) {
        // The plaque's corners are rounded by 0.3r.
        roundedRect(cr, cx - r, cy - r, 2 * r, 2 * r, r * 0.3);
    } else {
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    }
}

/// The mark in white with a dark edge, so it reads on every colour and to every eye; kept within
/// the face it is drawn on.
void ink(cairo_t* cr, Mark mark, bool square, double cx, double cy, double r, const Colour& c) {
    // A Plain mark draws nothing and skips the clip entirely.
    if (mark == Mark::Plain) return;
    cairo_save(cr);
    // Discards any path the caller left pending, so the clip is the face alone. The clip keeps the
    // stripe and cross, which span the whole 2r square, inside a round face; the restore lifts it
    // again.
    cairo_new_path(cr);
    faceOutline(cr, square, cx, cy, r);
    cairo_clip(cr);
    markPath(cr, mark, cx, cy, r);
    source(cr, {1, 1, 1}, 0.92);
    cairo_fill_preserve(cr);
    source(cr, darker(c, 0.6));
    cairo_set_line_width(cr, std::max(1.0, r / 14));
    cairo_stroke(cr);
    cairo_restore(cr);
}

/// A shaded disc with a dark rim that reads on any background, and its mark.
void ball(cairo_t* cr, const PictureRecipe& p) {
    // r is half the smaller side, so a ball in a non-square picture stays round and centred.
    const double r = std::min(p.width, p.height) / 2.0;
    const double cx = p.width / 2.0, cy = p.height / 2.0;
    // The gradient's start circle sits up and to the left of centre, so the light falls from the
    // same corner as the highlight spot drawn last.
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r);
    stop(shade, 0, lighter(p.colour, 0.5));
    stop(shade, 1, darker(p.colour, 0.2));
    cairo_arc(cr, cx, cy, r - 1, 0, 2 * kPi);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    ink(cr, p.mark, false, cx, cy, r - 1, p.colour);
    // The rim is pulled in by half its line width plus half a pixel so the stroke stays inside the
    // picture. With r = 32 the width is 3.2 and the radius 29.9, so the outer edge lies at 31.5.
    cairo_arc(cr, cx, cy, r - std::max(1.0, r / 10) / 2 - 0.5, 0, 2 * kPi);
    source(cr, darker(p.colour, 0.7));
    cairo_set_line_width(cr, std::max(1.5, r / 10));
    cairo_stroke(cr);
    cairo_arc(cr, cx - r * 0.4, cy - r * 0.45, r * 0.12, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
}

/// An amphora seen from the front, in its ball's colour and solid, so a ball that falls in
/// disappears into it: a lip and a narrow neck, a handle each side from the neck down to the
/// shoulder, a round belly on a small foot. A square plaque on the belly repeats its ball's mark
/// (square, so it is never taken for a ball).
void vessel(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height, edge = std::max(1.5, w / 48);
    const Colour dark = darker(p.colour, 0.55);
    // The handles behind the body, so their feet vanish into the shoulders.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // side −1 and 1 mirror each handle about the centre through x(). Both curves are stroked
    // together first, and the body filled afterwards covers their lower ends.
    for (const int side : {-1, 1}) {
        const auto x = [&](double fraction) { return w / 2 + side * w * fraction; };
        cairo_move_to(cr, x(0.12), h * 0.12);
        cairo_curve_to(cr, x(0.36), h * 0.04, x(0.42), h * 0.2, x(0.33), h * 0.38);
    }
    edgedStroke(cr, darker(p.colour, 0.15), w * 0.06, 2 * edge);
    // The body is one closed outline: down the neck's left side, out to the belly at 0.04w, in to
    // the foot at 0.92h, then mirrored up the right side.
    cairo_move_to(cr, w * 0.36, h * 0.08);
    cairo_line_to(cr, w * 0.36, h * 0.22);
    cairo_curve_to(cr, w * 0.36, h * 0.30, w * 0.04, h * 0.32, w * 0.04, h * 0.54);
    cairo_curve_to(cr, w * 0.04, h * 0.74, w * 0.30, h * 0.86, w * 0.40, h * 0.92);
    cairo_line_to(cr, w * 0.60, h * 0.92);
    cairo_curve_to(cr, w * 0.70, h * 0.86, w * 0.96, h * 0.74, w * 0.96, h * 0.54);
    cairo_curve_to(cr, w * 0.96, h * 0.32, w * 0.64, h * 0.30, w * 0.64, h * 0.22);
    cairo_line_to(cr, w * 0.64, h * 0.08);
    cairo_close_path(cr);
    // Lit from the left: the belly reads round.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, w, 0);
    stop(shade, 0, darker(p.colour, 0.1));
    stop(shade, 0.3, lighter(p.colour, 0.25));
    stop(shade, 1, darker(p.colour, 0.3));
    cairo_set_source(cr, shade);
    // fill_preserve keeps the outline for the dark edge stroked next.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    source(cr, dark);
    cairo_set_line_width(cr, 2 * edge);
    cairo_stroke(cr);
    // A painted band round the shoulder, the foot and the lip.
    cairo_move_to(cr, w * 0.14, h * 0.40);
    cairo_curve_to(cr, w * 0.4, h * 0.45, w * 0.6, h * 0.45, w * 0.86, h * 0.40);
    source(cr, dark);
    cairo_set_line_width(cr, edge * 1.5);
    cairo_stroke(cr);
    // The foot plate overlaps the body's base, and the lip plate (0.02h to 0.10h) covers the
    // neck's top end at 0.08h.
    roundedRect(cr, w * 0.35, h * 0.9, w * 0.3, h * 0.09, h * 0.02);
    fillAndEdge(cr, darker(p.colour, 0.2), edge);
    roundedRect(cr, w * 0.28, h * 0.02, w * 0.44, h * 0.08, h * 0.03);
    fillAndEdge(cr, darker(p.colour, 0.1), edge);
    // With a 100×100 picture the plaque has r = 20 and spans x 30–70 and y 44–84, on the belly
    // below the band.
    const double r = std::min(w, h) * 0.2, cx = w / 2, cy = h * 0.64;
    faceOutline(cr, true, cx, cy, r);
    source(cr, darker(p.colour, 0.35));
    cairo_fill_preserve(cr);
    source(cr, dark);
    cairo_set_line_width(cr, std::max(1.0, r / 6));
    cairo_stroke(cr);
    ink(cr, p.mark, true, cx, cy, r, p.colour);
}

void block(cairo_t* cr, const PictureRecipe& p) {
    // Bands are an eighth of the smaller side and at least 1 px thick: a 64×16 block gets a 2 px
    // light top and a 2 px dark bottom.
    const double w = p.width, h = p.height, edge = std::max(1.0, std::min(w, h) / 8);
    source(cr, p.colour);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    source(cr, lighter(p.colour, 0.35));
    cairo_rectangle(cr, 0, 0, w, edge);
    cairo_fill(cr);
    source(cr, darker(p.colour, 0.35));
    cairo_rectangle(cr, 0, h - edge, w, edge);
    cairo_fill(cr);
    // Joints every block-height along a long piece, so ground and platforms read as built.
    source(cr, darker(p.colour, 0.25));
    cairo_set_line_width(cr, 1);
    // Joints are twice the height apart and at least 16 px apart. x < w - 1 keeps a joint off the
    // right edge, and floor + 0.5 centres the 1 px line on a pixel column so it stays sharp. For
    // 64×16 this gives a single joint at 32.5.
    const double brick = std::max(h * 2, 16.0);
    for (double x = brick; x < w - 1; x += brick) {
        cairo_move_to(cr, std::floor(x) + 0.5, edge);
        cairo_line_to(cr, std::floor(x) + 0.5, h - edge);
    }
    cairo_stroke(cr);
}

/// A cut gem; a sparkle moves over it from step to step.
void gem(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height;
    cairo_move_to(cr, w * 0.25, h * 0.1);
    cairo_line_to(cr, w * 0.75, h * 0.1);
    cairo_line_to(cr, w * 0.95, h * 0.35);
    cairo_line_to(cr, w * 0.5, h * 0.95);
    cairo_line_to(cr, w * 0.05, h * 0.35);
    cairo_close_path(cr);
    source(cr, p.colour);
    cairo_fill_preserve(cr);
    outline(cr, p.colour, std::max(1.0, w / 24));
    source(cr, lighter(p.colour, 0.6));
    cairo_move_to(cr, w * 0.05, h * 0.35);
    cairo_line_to(cr, w * 0.95, h * 0.35);
    cairo_move_to(cr, w * 0.35, h * 0.1);
    cairo_line_to(cr, w * 0.5, h * 0.95);
    cairo_line_to(cr, w * 0.65, h * 0.1);
    cairo_set_line_width(cr, std::max(1.0, w / 30));
    cairo_stroke(cr);
    // Without a step range there is no sparkle. t = step/steps carries it from 0.2w toward 0.8w,
    // while sin dips it from 0.25h down to 0.5h at t = 0.5 and back up.
    if (p.steps > 0) {
        const double t = double(p.step) / p.steps;
        cairo_arc(cr, w * (0.2 + 0.6 * t), h * (0.25 + 0.25 * std::sin(t * kPi)), w * 0.08, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_fill(cr);
    }
}

void button(const Painter& painter, cairo_t* cr, const PictureRecipe& p, bool pressed) {
    // When pressed, the top-left corner moves in by 2 px while the right and bottom edges stay at
    // width - 1 and height - 1. The face therefore shrinks toward the lower right, and the label
    // shifts by 1 px.
    const double inset = pressed ? 2 : 0;
    const Colour face = pressed ? darker(p.colour, 0.3) : p.colour;
    roundedRect(cr, 1 + inset, 1 + inset, p.width - 2 - inset, p.height - 2 - inset,
                std::min(p.width, p.height) / 4.0);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, p.height);
    stop(shade, 0, lighter(face, 0.35));
    stop(shade, 1, darker(face, 0.2));
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    outline(cr, face, 2);
    painter.label(cr, p.label, p.width / 2.0 + inset / 2, p.height / 2.0 + inset / 2, p.width * 0.8,
                  p.height * 0.6);
}

void panel(const Painter& painter, cairo_t* cr, const PictureRecipe& p) {
    // Inset by 2 px, so the 3 px gold stroke lies within the picture.
    roundedRect(cr, 2, 2, p.width - 4, p.height - 4, std::min(p.width, p.height) / 10.0);
    // Opaque: a panel stands over a level or a screen, and nothing of them may show through it.
    source(cr, p.colour);
    cairo_fill_preserve(cr);
    source(cr, {0.93, 0.78, 0.35});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // A small panel is its words; a large one carries them as a title over the space the game fills,
    // unless the manifest says where they go.
    if (p.words.width > 0) {
        const PictureRecipe::Box& b = p.words;
        painter.label(cr, p.label, b.x + b.width / 2.0, b.y + b.height / 2.0, b.width, b.height);
    } else if (p.height < 200) {
        painter.label(cr, p.label, p.width / 2.0, p.height / 2.0, p.width * 0.85, p.height * 0.7);
    } else {
        painter.label(cr, p.label, p.width / 2.0, 44, p.width * 0.85, 64);
    }
}

/// A room on the map: its civilization's scenery in a rounded window under a caption band; a
/// closed room's is greyed under a padlock, clear of the price the map writes below its middle.
void room(const Painter& painter, cairo_t* cr, const PictureRecipe& p) {
    // Both room styles reach this routine, so the style alone decides whether it is greyed and
    // padlocked.
    const bool locked = p.style == Style::LockedRoom;
    const double w = p.width, h = p.height, r = std::min(w, h) / 10.0;
    cairo_save(cr);
    roundedRect(cr, 4, 4, w - 8, h - 8, r);
    // The clip keeps the scenery inside the 4 px margin. The copy restyled as Scene lets
    // paintScenery draw the same scenery, size and step.
    cairo_clip(cr);
    PictureRecipe land = p;
    land.style = Style::Scene;
    paintScenery(cr, land, painter);
    // HSL_SATURATION with a grey source takes the saturation from the grey, desaturating the
    // scenery while keeping its hues' lightness. The translucent dark paint then dims it; both
    // stay inside the window's clip.
    if (locked) {
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_set_operator(cr, CAIRO_OPERATOR_HSL_SATURATION);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, 0.15, 0.15, 0.15, 0.35);
        cairo_paint(cr);
    }
    // The caption band darkens the top 22 % of the window, still inside the clip.
    cairo_rectangle(cr, 0, 0, w, h * 0.22);
    cairo_set_source_rgba(cr, 0.1, 0.08, 0.06, 0.45);
    cairo_fill(cr);
    // The clip is lifted before the frame is stroked, so the frame's outer half is not cut off.
    cairo_restore(cr);
    roundedRect(cr, 4, 4, w - 8, h - 8, r);
    edgedStroke(cr, locked ? Colour{0.6, 0.6, 0.6} : Colour{0.93, 0.78, 0.35}, 5);
    painter.label(cr, p.label, w / 2, h * 0.12, w * 0.8, h * 0.16);
    // The padlock sits above the middle, leaving the lower half clear.
    if (locked) padlock(cr, w / 2, h * 0.42, h * 0.3);
}

/// A rounded badge with a marker that orbits by one step per frame, so a running animation visibly
/// moves; square-cornered, so it is never taken for a ball.
void anim(const Painter& painter, cairo_t* cr, const PictureRecipe& p) {
    const double cx = p.width / 2.0, cy = p.height / 2.0, r = std::min(p.width, p.height) * 0.42;
    roundedRect(cr, cx - r, cy - r, 2 * r, 2 * r, r * 0.3);
    source(cr, p.colour, 0.85);
    cairo_fill_preserve(cr);
    outline(cr, p.colour, std::max(1.0, r / 10));
    // step/steps of a full turn, shifted back a quarter turn so step 0 points straight up (cairo's
    // y grows downward). With steps = 8 and step = 2 the angle is 0, pointing right; without a
    // range the marker stays up.
    const double angle = p.steps > 0 ? 2 * kPi * p.step / p.steps - kPi / 2 : -kPi / 2;
    const double mx = cx + r * 0.7 * std::cos(angle), my = cy + r * 0.7 * std::sin(angle);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, mx, my);
    source(cr, {1, 1, 1});
    cairo_set_line_width(cr, std::max(1.0, r / 8));
    cairo_stroke(cr);
    cairo_arc(cr, mx, my, std::max(1.5, r / 5), 0, 2 * kPi);
    source(cr, {1, 0.95, 0.3});
    cairo_fill(cr);
    if (!p.label.empty()) painter.label(cr, p.label, cx, cy + r * 0.45, r * 1.5, r * 0.5);
}

void arrow(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height;
    // The shaft spans 0.35h to 0.65h up to 0.6w, and the head widens to 0.1h–0.9h with its tip at
    // the right edge.
    cairo_move_to(cr, 0, h * 0.35);
    cairo_line_to(cr, w * 0.6, h * 0.35);
    cairo_line_to(cr, w * 0.6, h * 0.1);
    cairo_line_to(cr, w, h * 0.5);
    cairo_line_to(cr, w * 0.6, h * 0.9);
    cairo_line_to(cr, w * 0.6, h * 0.65);
    cairo_line_to(cr, 0, h * 0.65);
    cairo_close_path(cr);
    source(cr, p.colour);
    cairo_fill_preserve(cr);
    outline(cr, p.colour, 2);
}

/// Links along the strip: ovals seen from the side alternate with links seen edge-on.
void chain(cairo_t* cr, const PictureRecipe& p) {
    // Each link is 1.6h long. The oval is built under a scaled matrix but stroked after the
    // restore, so its line width is not stretched. The dark edge-on link runs from 0.85 to 1.15
    // link lengths, bridging into the next oval.
    const double h = p.height, link = h * 1.6;
    cairo_set_line_width(cr, std::max(1.5, h / 5));
    for (double x = 0; x < p.width; x += link) {
        cairo_save(cr);
        cairo_translate(cr, x + link / 2, h / 2);
        cairo_scale(cr, link * 0.55, h * 0.38);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        source(cr, p.colour);
        cairo_stroke(cr);
        cairo_move_to(cr, x + link * 0.85, h / 2);
        cairo_line_to(cr, x + link * 1.15, h / 2);
        source(cr, darker(p.colour, 0.3));
        cairo_stroke(cr);
    }
}

void rope(cairo_t* cr, const PictureRecipe& p) {
    const double h = p.height;
    source(cr, p.colour);
    cairo_rectangle(cr, 0, h * 0.15, p.width, h * 0.7);
    cairo_fill(cr);
    source(cr, darker(p.colour, 0.35));
    cairo_set_line_width(cr, std::max(1.0, h / 6));
    // Strokes start at -h so the first one enters from the left edge. With h = 10 they start at x
    // = -10, -4, 2 and so on, each rising 7 px to the right.
    for (double x = -h; x < p.width; x += h * 0.6) {
        cairo_move_to(cr, x, h * 0.85);
        cairo_line_to(cr, x + h * 0.7, h * 0.15);
    }
    cairo_stroke(cr);
}

void metal(cairo_t* cr, const PictureRecipe& p) {
    // Each link is 3h long with ends rounded by h/2 - 1, a pill shape, and a dark rivet centred
    // h/2 from its right end.
    const double h = p.height, link = h * 3;
    for (double x = 0; x < p.width; x += link) {
        roundedRect(cr, x + 1, 1, link - 2, h - 2, h / 2 - 1);
        source(cr, p.colour);
        cairo_fill_preserve(cr);
        outline(cr, p.colour, 1);
        cairo_arc(cr, x + link - h / 2, h / 2, h / 5, 0, 2 * kPi);
        source(cr, darker(p.colour, 0.5));
        cairo_fill(cr);
    }
}

void background(const Painter& painter, cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    stop(sky, 0, lighter(p.colour, 0.65));
    stop(sky, 1, lighter(p.colour, 0.2));
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // Hills in the civilization's colour behind the play field.
    source(cr, darker(p.colour, 0.15), 0.5);
    cairo_move_to(cr, 0, h * 0.8);
    // Nine humps, each w/8 wide. The last, i = 8, ends at 9w/8, past the right edge, so the hills
    // cover the full width before the path drops to the bottom corners.
    for (int i = 0; i <= 8; ++i) {
        cairo_curve_to(cr, w * (i + 0.3) / 8, h * 0.62, w * (i + 0.7) / 8, h * 0.62, w * (i + 1) / 8,
                       h * 0.8);
    }
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The title is rendered into a group and painted at 55 % as one layer, so where its outline
    // and fill overlap they do not double up in opacity.
    cairo_push_group(cr);
    painter.label(cr, p.label, w / 2, h * 0.2, w * 0.7, h * 0.16);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.55);
}

/// The frame-rate readout's character map: one 16-pixel column a character, from '.' upwards.
void digits(const Painter& painter, cairo_t* cr, const PictureRecipe& p) {
    static const char* const kCharacters[] = {".", "/", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const double tile = 16;
    // Tiles stop at the twelve characters or at the last whole 16 px column: a 100 px width holds
    // six, ". / 0 1 2 3".
    for (int i = 0; i < 12 && (i + 1) * tile <= p.width; ++i) {
        painter.label(cr, kCharacters[i], i * tile + tile / 2, p.height / 2.0, tile, p.height * 0.8);
    }
}

void glow(cairo_t* cr, const PictureRecipe& p) {
    // r is half the smaller side. The gradient runs from white at the centre through the colour at
    // 0.7 alpha to fully transparent at r, and its last stop also fills the corners beyond r.
    const double cx = p.width / 2.0, cy = p.height / 2.0, r = std::min(cx, cy);
    cairo_pattern_t* spot = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    stop(spot, 0, {1, 1, 1});
    stop(spot, 0.4, p.colour, 0.7);
    stop(spot, 1, p.colour, 0);
    cairo_set_source(cr, spot);
    cairo_paint(cr);
    cairo_pattern_destroy(spot);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::stringstream in(text);
    // Each '|' starts a new row: "A|B" gives two rows. A trailing '|' adds no empty row, and empty
    // text gives none.
    for (std::string line; std::getline(in, line, '|');) result.push_back(line);
    return result;
}

}  // namespace

void Painter::label(cairo_t* cr, const std::string& text, double x, double y, double maxWidth,
                    double maxHeight, const Colour& fill) const {
    // Returning on empty text also keeps rows from being empty, which the size division below
    // would hit.
    if (text.empty()) return;
    cairo_save(cr);
    typeface_.select(cr);
    const auto rows = lines(text);
    // First guess: each row gets an equal share of maxHeight at 1.2 line spacing. With maxHeight
    // 60 and two rows, size is 25 and rows are 30 apart.
    double size = maxHeight / rows.size() / 1.2;
    cairo_set_font_size(cr, size);
    double widest = 0;
    for (const auto& row : rows) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, row.c_str(), &extents);
        widest = std::max(widest, extents.x_advance);
    }
    // Shrinks the size in proportion if the widest row's advance overflows: widest 200 at size 25
    // with maxWidth 100 gives size 12.5.
    if (widest > maxWidth) {
        size *= maxWidth / widest;
        cairo_set_font_size(cr, size);
    }
    const double lineHeight = size * 1.2;
    // The block is centred on y, and 0.95·size drops from its top to the first baseline. With y =
    // 50, size 25 and two rows, the top is at 20 and the baselines at 43.75 and 73.75.
    double baseline = y - lineHeight * rows.size() / 2 + size * 0.95;
    for (const auto& row : rows) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, row.c_str(), &extents);
        // Each row is centred on x by its own advance, so rows of different widths line up on the
        // middle.
        cairo_move_to(cr, x - extents.x_advance / 2, baseline);
        // All rows accumulate into one path, so a single stroke and a single fill cover every row.
        cairo_text_path(cr, row.c_str());
        baseline += lineHeight;
    }
    cairo_set_source_rgb(cr, 0.1, 0.08, 0.06);
    cairo_set_line_width(cr, std::max(1.0, size / 8));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The dark outline is stroked before the fill, so the fill covers its inner half and leaves a
    // dark rim outside the letters.
    cairo_stroke_preserve(cr);
    source(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Painter::paint(cairo_t* cr, const PictureRecipe& picture) const {
    // The upright copy swaps width and height. The translate-then-rotate maps upright (x, y) to
    // (width - y, x), which fills the turned picture exactly. Clearing turned ends the recursion.
    if (picture.turned) {
        PictureRecipe upright = picture;
        std::swap(upright.width, upright.height);
        upright.turned = false;
        cairo_save(cr);
        cairo_translate(cr, picture.width, 0);
        cairo_rotate(cr, kPi / 2);
        paint(cr, upright);
        cairo_restore(cr);
        return;
    }
    // The inner call works in box coordinates at the box's size, so its round clip, hole and plate
    // positions are measured from the box corner.
    if (picture.box.width > 0) {
        PictureRecipe inside = picture;
        inside.width = picture.box.width;
        inside.height = picture.box.height;
        inside.box = {};
        cairo_save(cr);
        cairo_translate(cr, picture.box.x, picture.box.y);
        paint(cr, inside);
        cairo_restore(cr);
        return;
    }
    // Order matters here. The round clip is set first and stays active for the plate and the hole.
    // The plate goes over the painted body, and the hole is cleared last so it also cuts through
    // the plate.
    if (picture.round || picture.hole.radius > 0 || picture.plate.width > 0) {
        PictureRecipe whole = picture;
        whole.round = false;
        whole.hole = {};
        whole.plate = {};
        cairo_save(cr);
        if (picture.round) {
            cairo_arc(cr, picture.width / 2.0, picture.height / 2.0,
                      std::min(picture.width, picture.height) / 2.0, 0, 2 * kPi);
            cairo_clip(cr);
        }
        paint(cr, whole);
        if (picture.plate.width > 0) {
            const PictureRecipe::Box& b = picture.plate;
            roundedRect(cr, b.x, b.y, b.width, b.height, std::min(b.width, b.height) / 6.0);
            source(cr, {0.96, 0.90, 0.77}, 0.9);
            cairo_fill_preserve(cr);
            edgedStroke(cr, {0.93, 0.78, 0.35}, 3, 2);
        }
        if (picture.hole.radius > 0) {
            // CLEAR leaves the circle fully transparent; the restore below returns the operator to
            // its previous setting.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_arc(cr, picture.hole.x, picture.hole.y, picture.hole.radius, 0, 2 * kPi);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        return;
    }
    cairo_save(cr);
    switch (picture.style) {
        case Style::Ball:
            ball(cr, picture);
            break;
        case Style::Vessel:
            vessel(cr, picture);
            break;
        case Style::Block:
            block(cr, picture);
            // A block also carries its label centred on it; label draws nothing for an empty one.
            label(cr, picture.label, picture.width / 2.0, picture.height / 2.0, picture.width * 0.9,
                  picture.height * 0.7);
            break;
        case Style::Gem:
            gem(cr, picture);
            break;
        case Style::Button:
            button(*this, cr, picture, false);
            break;
        case Style::Pressed:
            button(*this, cr, picture, true);
            break;
        case Style::Panel:
            panel(*this, cr, picture);
            break;
        case Style::Text:
            // Text is the only style whose letters are filled with the recipe's colour.
            label(cr, picture.label, picture.width / 2.0, picture.height / 2.0, picture.width * 0.95,
                  picture.height * 0.9, picture.colour);
            break;
        case Style::Anim:
            anim(*this, cr, picture);
            break;
        case Style::Arrow:
            arrow(cr, picture);
            break;
        case Style::Chain:
            chain(cr, picture);
            break;
        case Style::Rope:
            rope(cr, picture);
            break;
        case Style::Metal:
            metal(cr, picture);
            break;
        case Style::Background:
            background(*this, cr, picture);
            break;
        case Style::Scene:
            paintScenery(cr, picture, *this);
            break;
        case Style::Room:
        case Style::LockedRoom:
            room(*this, cr, picture);
            break;
        case Style::Ring:
        case Style::Clock:
        case Style::Wheel:
        case Style::Oar:
        case Style::Target:
        case Style::Statue:
        case Style::Branches:
        case Style::Volcano:
        case Style::Bow:
        case Style::Shield:
        case Style::Brick:
        case Style::Padlock:
        case Style::Monkey:
        case Style::Hand:
        case Style::Longship:
        case Style::Shore:
            paintProp(cr, picture);
            break;
        // Of the enum, only the fourteen figure styles, Butterfly through Balloon, lack their own
        // case and land here. Case order inside the switch does not affect which case is chosen.
        default:
            paintFigure(cr, picture);
            break;
        case Style::Digits:
            digits(*this, cr, picture);
            break;
        case Style::Glow:
            glow(cr, picture);
            break;
        case Style::Fill:
            source(cr, picture.colour);
            cairo_paint(cr);
            break;
        case Style::Shade:
            // Shade paints the colour at 60 % opacity over the whole picture.
            source(cr, picture.colour, 0.6);
            cairo_paint(cr);
            break;
    }
    cairo_restore(cr);
}

}  // namespace assetgen
