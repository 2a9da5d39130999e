#include "tools/assetgen/Props.h"

#include <cmath>

#include "tools/assetgen/Drawing.h"
#include "tools/assetgen/Random.h"

namespace assetgen {
namespace {

/// A ring of the picture's colour with studs around it and nothing in its middle, so whatever lies
/// under its centre shows; it turns in the game, so it looks the same at every angle.
void ring(cairo_t* cr, const PictureRecipe& p) {
    const double cx = p.width / 2.0, cy = p.height / 2.0, outer = std::min(cx, cy) - 2;
    const double band = outer * 0.09, mid = outer - band / 2 - 2;
    cairo_arc(cr, cx, cy, mid, 0, 2 * kPi);
    edgedStroke(cr, p.colour, band, 4);
    const int studs = 16;
    for (int i = 0; i < studs; ++i) {
        const double angle = 2 * kPi * i / studs;
        const double x = cx + std::cos(angle) * mid, y = cy + std::sin(angle) * mid;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, angle + kPi / 4);
        cairo_rectangle(cr, -band * 0.45, -band * 0.45, band * 0.9, band * 0.9);
        cairo_restore(cr);
        fillAndEdge(cr, lighter(p.colour, 0.45), 1.5);
    }
}

/// A clock face with its hours marked and its hands at ten past ten.
void clock(cairo_t* cr, const PictureRecipe& p) {
    const double cx = p.width / 2.0, cy = p.height / 2.0, r = std::min(cx, cy) - 2;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    fillAndEdge(cr, p.colour, std::max(2.0, r / 8));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    source(cr, darker(p.colour, 0.7));
    cairo_set_line_width(cr, std::max(1.0, r / 14));
    for (int hour = 0; hour < 12; hour += 3) {
        const double angle = 2 * kPi * hour / 12;
        line(cr, cx + std::cos(angle) * r * 0.7, cy + std::sin(angle) * r * 0.7,
             cx + std::cos(angle) * r * 0.85, cy + std::sin(angle) * r * 0.85);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, std::max(1.5, r / 8));
    line(cr, cx, cy, cx - r * 0.45, cy - r * 0.25);
    line(cr, cx, cy, cx + r * 0.5, cy - r * 0.42);
    cairo_stroke(cr);
}

/// A wooden cart wheel: rim, hub and spokes, open between them; it rolls over the steps.
void wheel(cairo_t* cr, const PictureRecipe& p) {
    const double cx = p.width / 2.0, cy = p.height / 2.0, r = std::min(cx, cy) - 2;
    const double rim = std::max(2.0, r * 0.14);
    cairo_set_line_width(cr, rim * 0.45);
    source(cr, darker(p.colour, 0.3));
    for (int spoke = 0; spoke < 8; ++spoke) {
        const double angle = 2 * kPi * (spoke / 8.0 + phaseOf(p));
        line(cr, cx, cy, cx + std::cos(angle) * (r - rim), cy + std::sin(angle) * (r - rim));
    }
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r - rim / 2, 0, 2 * kPi);
    edgedStroke(cr, p.colour, rim, 2, 0.6);
    cairo_arc(cr, cx, cy, r * 0.16, 0, 2 * kPi);
    fillAndEdge(cr, darker(p.colour, 0.2), 1.5);
}

/// An oar pulled through the water: the shaft swings about the rowlock at its upper end.
void oar(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height;
    cairo_save(cr);
    cairo_translate(cr, w * 0.18, h * 0.2);
    cairo_rotate(cr, 0.45 + 0.35 * std::sin(phaseOf(p) * 2 * kPi));
    const double length = std::hypot(w, h) * 0.72;
    roundedRect(cr, 0, -h * 0.035, length * 0.75, h * 0.07, h * 0.03);
    fillAndEdge(cr, p.colour, 1.5);
    cairo_move_to(cr, length * 0.72, -h * 0.04);
    cairo_curve_to(cr, length * 0.8, -h * 0.1, length, -h * 0.1, length, 0);
    cairo_curve_to(cr, length, h * 0.1, length * 0.8, h * 0.1, length * 0.72, h * 0.04);
    cairo_close_path(cr);
    fillAndEdge(cr, lighter(p.colour, 0.15), 1.5);
    cairo_restore(cr);
    cairo_arc(cr, w * 0.18, h * 0.2, h * 0.06, 0, 2 * kPi);
    fillAndEdge(cr, {0.45, 0.45, 0.48}, 1.5);
}

/// Cross-hairs: four ticks and a thin ring round an empty middle, pulsing over the steps; only lines,
/// so it is never taken for a ball.
void target(cairo_t* cr, const PictureRecipe& p) {
    const double cx = p.width / 2.0, cy = p.height / 2.0;
    const double r = (std::min(cx, cy) - 4) * (0.85 + 0.15 * std::sin(phaseOf(p) * 2 * kPi));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const bool edge : {true, false}) {
        cairo_arc(cr, cx, cy, r * 0.6, 0, 2 * kPi);
        for (int i = 0; i < 4; ++i) {
            const double angle = kPi / 2 * i;
            line(cr, cx + std::cos(angle) * r * 0.35, cy + std::sin(angle) * r * 0.35,
                 cx + std::cos(angle) * r, cy + std::sin(angle) * r);
        }
        source(cr, edge ? darker(p.colour, 0.6) : p.colour);
        cairo_set_line_width(cr, std::max(2.0, r / 10) + (edge ? 3 : 0));
        cairo_stroke(cr);
    }
}

/// A standing statue on a pedestal: head, draped body and a raised arm, in stone.
void statue(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height, cx = w / 2;
    cairo_rectangle(cr, w * 0.08, h * 0.84, w * 0.84, h * 0.16);
    fillAndEdge(cr, darker(p.colour, 0.1), 1.5);
    cairo_move_to(cr, cx - w * 0.3, h * 0.84);
    cairo_curve_to(cr, cx - w * 0.34, h * 0.6, cx - w * 0.26, h * 0.3, cx - w * 0.16, h * 0.2);
    cairo_line_to(cr, cx + w * 0.16, h * 0.2);
    cairo_curve_to(cr, cx + w * 0.26, h * 0.3, cx + w * 0.3, h * 0.6, cx + w * 0.3, h * 0.84);
    cairo_close_path(cr);
    fillAndEdge(cr, p.colour, 1.5);
    source(cr, darker(p.colour, 0.25));
    cairo_set_line_width(cr, 1);
    for (const double fold : {-0.12, 0.0, 0.12})
        line(cr, cx + w * fold, h * 0.35, cx + w * fold * 1.4, h * 0.82);
    cairo_stroke(cr);
    ellipse(cr, cx, h * 0.12, w * 0.14, h * 0.07);
    fillAndEdge(cr, p.colour, 1.5);
    cairo_move_to(cr, cx + w * 0.14, h * 0.24);
    cairo_line_to(cr, cx + w * 0.36, h * 0.04);
    edgedStroke(cr, p.colour, w * 0.12, 2);
}

/// Boughs growing in from the left edge, forking, with leaves along them.
void branches(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height;
    const Colour bark{0.42, 0.28, 0.16};
    struct Bough {
        double x0, y0, x1, y1, thickness;
    };
    const Bough boughs[] = {{0, 0.55, 0.95, 0.35, 0.09},
                            {0.35, 0.47, 0.7, 0.12, 0.05},
                            {0.5, 0.44, 0.85, 0.7, 0.045},
                            {0.15, 0.52, 0.4, 0.85, 0.05}};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const bool edge : {true, false}) {
        for (const Bough& b : boughs) {
            cairo_move_to(cr, w * b.x0, h * b.y0);
            cairo_curve_to(cr, w * (b.x0 + b.x1) / 2, h * b.y0, w * (b.x0 + b.x1) / 2, h * b.y1, w * b.x1,
                           h * b.y1);
            source(cr, edge ? darker(bark, 0.5) : bark);
            cairo_set_line_width(cr, h * b.thickness + (edge ? 3 : 0));
            cairo_stroke(cr);
        }
    }
    for (const Bough& b : boughs) {
        for (int i = 2; i <= 4; ++i) {
            const double t = i / 4.0, x = w * (b.x0 + (b.x1 - b.x0) * t), y = h * (b.y0 + (b.y1 - b.y0) * t);
            ellipse(cr, x, y - h * 0.05, w * 0.035, h * 0.06);
            ellipse(cr, x + w * 0.03, y + h * 0.04, w * 0.035, h * 0.06);
        }
    }
    fillAndEdge(cr, p.colour, 1.5);
}

/// A cone of rock with a glowing crater and lava running down its flanks.
void volcano(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height;
    cairo_move_to(cr, 0, h);
    cairo_curve_to(cr, w * 0.2, h * 0.75, w * 0.35, h * 0.3, w * 0.4, h * 0.18);
    cairo_line_to(cr, w * 0.6, h * 0.18);
    cairo_curve_to(cr, w * 0.65, h * 0.3, w * 0.8, h * 0.75, w, h);
    cairo_close_path(cr);
    fillAndEdge(cr, p.colour, 2.5);
    cairo_move_to(cr, w * 0.42, h * 0.19);
    cairo_curve_to(cr, w * 0.44, h * 0.4, w * 0.36, h * 0.5, w * 0.32, h * 0.7);
    cairo_line_to(cr, w * 0.38, h * 0.7);
    cairo_curve_to(cr, w * 0.45, h * 0.5, w * 0.5, h * 0.35, w * 0.55, h * 0.19);
    cairo_close_path(cr);
    source(cr, {0.95, 0.45, 0.12});
    cairo_fill(cr);
    ellipse(cr, w * 0.5, h * 0.18, w * 0.1, h * 0.03);
    source(cr, {1.0, 0.75, 0.25});
    cairo_fill(cr);
}

/// A bow seen from the side, its string drawn back and let go over the steps.
void bow(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height;
    const double pull = w * 0.3 * std::sin(phaseOf(p) * kPi);
    cairo_move_to(cr, w * 0.55, h * 0.06);
    cairo_curve_to(cr, w * 0.95, h * 0.3, w * 0.95, h * 0.7, w * 0.55, h * 0.94);
    edgedStroke(cr, p.colour, w * 0.09);
    cairo_move_to(cr, w * 0.55, h * 0.06);
    cairo_line_to(cr, w * 0.5 - pull, h * 0.5);
    cairo_line_to(cr, w * 0.55, h * 0.94);
    source(cr, {0.9, 0.88, 0.8});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

/// A light that sweeps across the picture over the steps, for the highlights on a shield or brick.
void sweepingLight(cairo_t* cr, double w, double h, double phase) {
    const double x = -w * 0.3 + w * 1.6 * phase;
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + w * 0.2, 0);
    cairo_line_to(cr, x - w * 0.2, h);
    cairo_line_to(cr, x - w * 0.4, h);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
}

/// A pointed shield with a boss and a cross, a light sweeping across it.
void shield(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height;
    cairo_move_to(cr, w * 0.12, h * 0.1);
    cairo_line_to(cr, w * 0.88, h * 0.1);
    cairo_curve_to(cr, w * 0.88, h * 0.55, w * 0.7, h * 0.8, w * 0.5, h * 0.95);
    cairo_curve_to(cr, w * 0.3, h * 0.8, w * 0.12, h * 0.55, w * 0.12, h * 0.1);
    cairo_close_path(cr);
    cairo_path_t* outline = cairo_copy_path(cr);
    fillAndEdge(cr, p.colour, 2);
    cairo_save(cr);
    cairo_append_path(cr, outline);
    cairo_path_destroy(outline);
    cairo_clip(cr);
    cairo_rectangle(cr, w * 0.44, 0, w * 0.12, h);
    cairo_rectangle(cr, 0, h * 0.36, w, h * 0.12);
    source(cr, darker(p.colour, 0.35));
    cairo_fill(cr);
    sweepingLight(cr, w, h, phaseOf(p));
    cairo_restore(cr);
}

/// A brick with its mortar edge, a light sweeping across it.
void brick(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height;
    cairo_rectangle(cr, w * 0.06, h * 0.3, w * 0.88, h * 0.4);
    fillAndEdge(cr, p.colour, 2);
    cairo_save(cr);
    cairo_rectangle(cr, w * 0.06, h * 0.3, w * 0.88, h * 0.4);
    cairo_clip(cr);
    sweepingLight(cr, w, h, phaseOf(p));
    cairo_restore(cr);
}

/// The map's guide: a monkey sitting, its face turned to the player, waving an arm over the steps.
void monkey(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height, cx = w / 2;
    const Colour fur = p.colour, face = lighter(p.colour, 0.55);
    ellipse(cr, cx, h * 0.74, w * 0.3, h * 0.22);  // the body
    fillAndEdge(cr, fur, 2);
    const double wave = 0.4 * std::sin(phaseOf(p) * 2 * kPi);
    cairo_move_to(cr, cx + w * 0.22, h * 0.66);
    cairo_line_to(cr, cx + w * 0.4, h * (0.42 - 0.1 * wave));
    edgedStroke(cr, fur, w * 0.08, 3);
    cairo_move_to(cr, cx - w * 0.36, h * 0.9);
    cairo_curve_to(cr, cx - w * 0.5, h * 0.8, cx - w * 0.46, h * 0.6, cx - w * 0.38, h * 0.62);
    edgedStroke(cr, fur, w * 0.04, 2);  // the tail
    for (const int side : {-1, 1}) {
        ellipse(cr, cx + side * w * 0.27, h * 0.3, w * 0.09, h * 0.08);
        fillAndEdge(cr, face, 1.5);
    }
    ellipse(cr, cx, h * 0.32, w * 0.24, h * 0.2);  // the head
    fillAndEdge(cr, fur, 2);
    ellipse(cr, cx, h * 0.36, w * 0.17, h * 0.14);
    fillAndEdge(cr, face, 1);
    for (const int side : {-1, 1}) {
        ellipse(cr, cx + side * w * 0.07, h * 0.31, w * 0.03, h * 0.035);
        source(cr, {0.1, 0.08, 0.06});
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, h * 0.38, w * 0.07, 0.15 * kPi, 0.85 * kPi);
    source(cr, {0.1, 0.08, 0.06});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

/// A hand pointing down with its forefinger, for the tutorials' cut: palm, folded fingers, thumb.
void hand(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height;
    const Colour skin = p.colour;
    roundedRect(cr, w * 0.42, h * 0.45, w * 0.16, h * 0.5, w * 0.08);  // the forefinger
    fillAndEdge(cr, skin, 2);
    roundedRect(cr, w * 0.25, h * 0.12, w * 0.5, h * 0.42, w * 0.12);  // the palm
    fillAndEdge(cr, skin, 2);
    source(cr, darker(skin, 0.4));
    cairo_set_line_width(cr, 1.5);
    for (const double x : {0.36, 0.5, 0.63}) line(cr, w * x, h * 0.4, w * x, h * 0.52);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.27, h * 0.3);
    cairo_curve_to(cr, w * 0.12, h * 0.34, w * 0.12, h * 0.46, w * 0.22, h * 0.5);
    edgedStroke(cr, skin, w * 0.09, 3);                           // the thumb
    cairo_rectangle(cr, w * 0.28, h * 0.02, w * 0.44, h * 0.12);  // the cuff
    fillAndEdge(cr, {0.3, 0.45, 0.75}, 2);
}

/// A longship's hull seen from the side, bow to the right: planked sides over a curved keel, a
/// dragon's neck and head rising at the bow, the stern curling up, shields hung along the rail. Its
/// deck, where the game stands an amphora, is the rail's line at 42% of the height.
void longship(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height, rail = h * 0.42, keel = h * 0.78;
    const Colour wood = p.colour;
    const auto hullPath = [&] {
        cairo_move_to(cr, w * 0.08, rail);
        cairo_curve_to(cr, w * 0.16, keel, w * 0.3, keel, w * 0.5, keel);
        cairo_curve_to(cr, w * 0.7, keel, w * 0.84, keel, w * 0.92, rail);
        cairo_close_path(cr);
    };
    // The stern's curl and the dragon's neck, stroked under the hull so the hull's edge covers their feet.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, w * 0.1, rail + h * 0.04);
    cairo_curve_to(cr, w * 0.02, rail - h * 0.1, w * 0.02, h * 0.12, w * 0.07, h * 0.1);
    cairo_curve_to(cr, w * 0.1, h * 0.08, w * 0.11, h * 0.16, w * 0.08, h * 0.18);
    edgedStroke(cr, wood, h * 0.06, 3);
    cairo_move_to(cr, w * 0.9, rail + h * 0.04);
    cairo_curve_to(cr, w * 0.97, rail - h * 0.08, w * 0.95, h * 0.2, w * 0.93, h * 0.12);
    edgedStroke(cr, wood, h * 0.07, 3);
    // The head: a long snout with an open jaw, an eye and a horn.
    polygon(cr, w, h, {{0.92, 0.15}, {0.985, 0.1}, {0.975, 0.14}, {0.99, 0.17}, {0.93, 0.19}});
    polygon(cr, w, h, {{0.925, 0.1}, {0.9, 0.02}, {0.94, 0.09}});
    fillAndEdge(cr, wood, 2);
    cairo_arc(cr, w * 0.945, h * 0.125, h * 0.012, 0, 2 * kPi);
    source(cr, {0.95, 0.85, 0.3});
    cairo_fill(cr);
    hullPath();
    fillAndEdge(cr, wood, 3);
    // Planks following the hull's curve, clipped to it.
    cairo_save(cr);
    hullPath();
    cairo_clip(cr);
    source(cr, darker(wood, 0.35));
    cairo_set_line_width(cr, std::max(1.5, h / 90));
    for (const double t : {0.3, 0.55, 0.8}) {
        const double y = rail + (keel - rail) * t;
        cairo_move_to(cr, 0, rail + (y - rail) * 0.3);
        cairo_curve_to(cr, w * 0.3, y, w * 0.7, y, w, rail + (y - rail) * 0.3);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // Shields along the rail, their upper halves behind it: half-rounds of bronze and limewood,
    // quartered.
    const Colour shieldColours[] = {{0.64, 0.43, 0.22}, {0.86, 0.78, 0.6}};
    const double r = h * 0.06;
    int i = 0;
    for (double x = w * 0.2; x < w * 0.82; x += r * 2.3, ++i) {
        cairo_move_to(cr, x - r, rail);
        cairo_arc_negative(cr, x, rail, r, kPi, 0);
        cairo_close_path(cr);
        fillAndEdge(cr, shieldColours[i % 2], 1.5);
        line(cr, x, rail, x, rail + r);
        source(cr, darker(shieldColours[i % 2], 0.4));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    roundedRect(cr, w * 0.08, rail - h * 0.03, w * 0.84, h * 0.05, h * 0.02);  // the rail
    fillAndEdge(cr, lighter(wood, 0.1), 2);
}

/// A rocky shore that fills the picture: a flat top under a cap of grass, sloping faces of broken
/// rock down both sides, and a few cracks; where it meets the edge of the screen does not show.
void shore(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height, slope = w * 0.1;
    const auto rockPath = [&] {
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, slope * 0.4, h * 0.35);
        cairo_line_to(cr, slope, 0);
        cairo_line_to(cr, w - slope, 0);
        cairo_line_to(cr, w - slope * 0.3, h * 0.3);
        cairo_line_to(cr, w - slope * 0.7, h * 0.55);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
    };
    rockPath();
    cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, 0, h);
    stop(light, 0, lighter(p.colour, 0.1));
    stop(light, 1, darker(p.colour, 0.3));
    cairo_set_source(cr, light);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(light);
    outline(cr, p.colour, 3);
    cairo_save(cr);
    rockPath();
    cairo_clip(cr);
    // Facets of the rock, a shade darker than the face they break.
    Random random(std::uint32_t(w * 31 + h));
    for (int i = 0; i < 7; ++i) {
        const double x = random.between(0.1, 0.9) * w, y = random.between(0.3, 0.9) * h;
        const double size = random.between(0.08, 0.16) * w;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + size, y + size * 0.3);
        cairo_line_to(cr, x + size * 0.6, y + size * 0.8);
        cairo_close_path(cr);
        source(cr, darker(p.colour, 0.2), 0.6);
        cairo_fill(cr);
    }
    source(cr, darker(p.colour, 0.5));
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 4; ++i) {
        const double x = random.between(0.15, 0.85) * w, y = random.between(0.25, 0.7) * h;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + random.between(-0.05, 0.05) * w, y + h * 0.12);
        cairo_line_to(cr, x + random.between(-0.05, 0.05) * w, y + h * 0.22);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // The cap: a band of grass along the top with tufts hanging over the edge.
    cairo_move_to(cr, slope, 0);
    cairo_line_to(cr, w - slope, 0);
    for (double x = w - slope; x > slope; x -= w * 0.06) {
        cairo_line_to(cr, x - w * 0.03, h * 0.09);
        cairo_line_to(cr, x - w * 0.06, h * 0.05);
    }
    cairo_close_path(cr);
    fillAndEdge(cr, {0.36, 0.52, 0.34}, 1.5);
}

/// A rounded plate of the picture's colour with a padlock on it: a closed level's button.
void lockedPlate(cairo_t* cr, const PictureRecipe& p) {
    roundedRect(cr, 1, 1, p.width - 2, p.height - 2, std::min(p.width, p.height) / 4.0);
    fillAndEdge(cr, p.colour, 2);
    padlock(cr, p.width / 2.0, p.height / 2.0, std::min(p.width, p.height) * 0.5);
}

}  // namespace

void padlock(cairo_t* cr, double cx, double cy, double size) {
    const Colour metal{0.78, 0.62, 0.25};
    cairo_arc(cr, cx, cy - size * 0.12, size * 0.26, kPi, 2 * kPi);
    cairo_line_to(cr, cx + size * 0.26, cy + size * 0.05);
    cairo_move_to(cr, cx - size * 0.26, cy + size * 0.05);
    cairo_line_to(cr, cx - size * 0.26, cy - size * 0.12);
    edgedStroke(cr, {0.6, 0.6, 0.64}, size * 0.1, 3, 0.7);
    roundedRect(cr, cx - size * 0.4, cy, size * 0.8, size * 0.55, size * 0.08);
    fillAndEdge(cr, metal, std::max(1.5, size / 30));
    cairo_arc(cr, cx, cy + size * 0.22, size * 0.07, 0, 2 * kPi);
    cairo_rectangle(cr, cx - size * 0.03, cy + size * 0.22, size * 0.06, size * 0.18);
    source(cr, darker(metal, 0.7));
    cairo_fill(cr);
}

void paintProp(cairo_t* cr, const PictureRecipe& picture) {
    switch (picture.style) {
        case Style::Ring:
            ring(cr, picture);
            break;
        case Style::Clock:
            clock(cr, picture);
            break;
        case Style::Wheel:
            wheel(cr, picture);
            break;
        case Style::Oar:
            oar(cr, picture);
            break;
        case Style::Target:
            target(cr, picture);
            break;
        case Style::Statue:
            statue(cr, picture);
            break;
        case Style::Branches:
            branches(cr, picture);
            break;
        case Style::Volcano:
            volcano(cr, picture);
            break;
        case Style::Bow:
            bow(cr, picture);
            break;
        case Style::Shield:
            shield(cr, picture);
            break;
        case Style::Brick:
            brick(cr, picture);
            break;
        case Style::Padlock:
            lockedPlate(cr, picture);
            break;
        case Style::Monkey:
            monkey(cr, picture);
            break;
        case Style::Hand:
            hand(cr, picture);
            break;
        case Style::Longship:
            longship(cr, picture);
            break;
        case Style::Shore:
            shore(cr, picture);
            break;
        default:
            break;
    }
}

}  // namespace assetgen
