#include "tools/assetgen/Scenery.h"

#include <cmath>
#include <vector>

#include "tools/assetgen/Drawing.h"
#include "tools/assetgen/Painter.h"
#include "tools/assetgen/Random.h"

namespace assetgen {
namespace {

/// The few colours a landscape is drawn from.
struct Palette {
    Colour skyTop, skyBottom;  // the sky's gradient
    Colour far;                // distant hills and buildings, softened by the haze
    Colour near;               // trees and cliffs at the edges
    Colour ground;             // the band along the bottom
};

const Palette kRome{
    {0.95, 0.80, 0.58}, {0.98, 0.91, 0.76}, {0.84, 0.69, 0.50}, {0.30, 0.36, 0.22}, {0.78, 0.64, 0.46}};
const Palette kVikings{
    {0.55, 0.65, 0.76}, {0.83, 0.87, 0.91}, {0.45, 0.54, 0.63}, {0.18, 0.28, 0.27}, {0.20, 0.32, 0.44}};
const Palette kInca{
    {0.52, 0.74, 0.87}, {0.95, 0.88, 0.68}, {0.50, 0.60, 0.36}, {0.30, 0.42, 0.22}, {0.55, 0.47, 0.32}};
const Palette kNight{
    {0.06, 0.07, 0.18}, {0.22, 0.17, 0.34}, {0.14, 0.13, 0.28}, {0.07, 0.07, 0.14}, {0.12, 0.10, 0.20}};
const Palette kMap{
    {0.93, 0.86, 0.68}, {0.86, 0.76, 0.55}, {0.70, 0.58, 0.38}, {0.45, 0.36, 0.22}, {0.80, 0.68, 0.47}};

struct Area {
    double w, h;
};

void sky(cairo_t* cr, const Area& a, const Palette& p) {
    verticalGradient(cr, 0, 0, a.w, a.h, p.skyTop, p.skyBottom);
}

/// A rolling skyline filled down to the bottom: `base` is its mean height, `rise` how far it swings.
void ridge(cairo_t* cr, const Area& a, Random& random, double base, double rise, int bumps, const Colour& c,
           double alpha = 1) {
    cairo_move_to(cr, 0, a.h);
    double y = base - random.unit() * rise;
    cairo_line_to(cr, 0, y);
    for (int i = 1; i <= bumps; ++i) {
        const double next = base - random.unit() * rise;
        const double x0 = a.w * (i - 1) / bumps, x1 = a.w * i / bumps;
        cairo_curve_to(cr, x0 + (x1 - x0) * 0.5, y, x0 + (x1 - x0) * 0.5, next, x1, next);
        y = next;
    }
    cairo_line_to(cr, a.w, a.h);
    cairo_close_path(cr);
    source(cr, c, alpha);
    cairo_fill(cr);
}

/// A wash of the sky's light over the middle of the picture, so what moves in play stands out.
void haze(cairo_t* cr, const Area& a, const Colour& c, double strength) {
    cairo_pattern_t* wash = cairo_pattern_create_linear(0, 0, 0, a.h);
    stop(wash, 0, c, 0);
    stop(wash, 0.12, c, strength);
    stop(wash, 0.78, c, strength);
    stop(wash, 0.92, c, 0);
    cairo_rectangle(cr, 0, 0, a.w, a.h);
    cairo_set_source(cr, wash);
    cairo_fill(cr);
    cairo_pattern_destroy(wash);
}

void disc(cairo_t* cr, double x, double y, double r, const Colour& c, double alpha = 1) {
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    source(cr, c, alpha);
    cairo_fill(cr);
}

/// A soft light round (x, y), fading out at `r`: the moon's or a lantern's glow on the night air.
void glowAround(cairo_t* cr, double x, double y, double r, const Colour& c, double alpha) {
    cairo_pattern_t* light = cairo_pattern_create_radial(x, y, 0, x, y, r);
    stop(light, 0, c, alpha);
    stop(light, 1, c, 0);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
}

void sun(cairo_t* cr, double x, double y, double r, const Colour& c, int rays) {
    cairo_set_line_width(cr, r * 0.12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < rays; ++i) {
        const double angle = 2 * kPi * i / rays;
        cairo_move_to(cr, x + std::cos(angle) * r * 1.25, y + std::sin(angle) * r * 1.25);
        cairo_line_to(cr, x + std::cos(angle) * r * 1.6, y + std::sin(angle) * r * 1.6);
    }
    source(cr, c, 0.8);
    cairo_stroke(cr);
    disc(cr, x, y, r, c);
}

/// Soft clouds across the upper sky, each a few overlapping puffs filled as one.
void clouds(cairo_t* cr, const Area& a, Random& random, int count, const Colour& c, double alpha) {
    for (int i = 0; i < count; ++i) {
        const double x = random.between(0, a.w), y = random.between(0.06, 0.3) * a.h;
        const double size = random.between(0.03, 0.06) * a.h;
        for (int puff = 0; puff < 4; ++puff) {
            ellipse(cr, x + (puff - 1.5) * size * 1.2, y - (puff == 1 || puff == 2 ? size * 0.45 : 0),
                    size * 1.2, size * 0.7);
        }
        source(cr, c, alpha);
        cairo_fill(cr);
    }
}

/// A range of jagged peaks along `base`, each up to `rise` high, their tips capped with snow when
/// `snow` is not clear.
void peaks(cairo_t* cr, const Area& a, Random& random, double base, double rise, int count,
           const Colour& rock, const Colour& snow, double snowAlpha) {
    struct Peak {
        double x, top, half;
    };
    std::vector<Peak> range;
    for (int i = 0; i < count; ++i) {
        const double x = a.w * (i + random.between(0.2, 0.8)) / count;
        range.push_back({x, base - rise * random.between(0.55, 1.0), a.w * random.between(0.7, 1.1) / count});
    }
    cairo_move_to(cr, 0, a.h);
    cairo_line_to(cr, 0, base);
    for (const Peak& peak : range) {
        cairo_line_to(cr, peak.x - peak.half, base);
        cairo_line_to(cr, peak.x, peak.top);
        cairo_line_to(cr, peak.x + peak.half, base);
    }
    cairo_line_to(cr, a.w, base);
    cairo_line_to(cr, a.w, a.h);
    cairo_close_path(cr);
    source(cr, rock);
    cairo_fill(cr);
    for (const Peak& peak : range) {
        // The cap follows the peak's flanks a quarter of the way down, with a ragged lower edge.
        const double depth = (base - peak.top) * 0.28, spread = peak.half * 0.28;
        cairo_move_to(cr, peak.x, peak.top);
        cairo_line_to(cr, peak.x + spread, peak.top + depth);
        cairo_line_to(cr, peak.x + spread * 0.4, peak.top + depth * 0.75);
        cairo_line_to(cr, peak.x, peak.top + depth);
        cairo_line_to(cr, peak.x - spread * 0.4, peak.top + depth * 0.7);
        cairo_line_to(cr, peak.x - spread, peak.top + depth);
        cairo_close_path(cr);
    }
    source(cr, snow, snowAlpha);
    cairo_fill(cr);
}

// --- Rome: warm stone, an aqueduct's arches, a temple's columns, cypresses.

void column(cairo_t* cr, double x, double bottom, double width, double height, const Colour& c) {
    cairo_rectangle(cr, x, bottom - height, width, height);
    cairo_rectangle(cr, x - width * 0.2, bottom - height - width * 0.3, width * 1.4, width * 0.3);
    cairo_rectangle(cr, x - width * 0.2, bottom - width * 0.3, width * 1.4, width * 0.3);
    source(cr, c);
    cairo_fill(cr);
    source(cr, darker(c, 0.15));
    cairo_set_line_width(cr, std::max(1.0, width / 10));
    for (int flute = 1; flute < 4; ++flute) {
        cairo_move_to(cr, x + width * flute / 4, bottom - height + 2);
        cairo_line_to(cr, x + width * flute / 4, bottom - 2);
    }
    cairo_stroke(cr);
}

void temple(cairo_t* cr, double x, double bottom, double width, const Colour& c) {
    const double columnWidth = width / 11, height = width * 0.55;
    for (int i = 0; i < 5; ++i) column(cr, x + columnWidth * (1 + 2.2 * i), bottom, columnWidth, height, c);
    const double top = bottom - height - columnWidth * 0.3;
    cairo_rectangle(cr, x, top - columnWidth * 0.8, width, columnWidth * 0.8);
    cairo_move_to(cr, x - columnWidth * 0.3, top - columnWidth * 0.8);
    cairo_line_to(cr, x + width / 2, top - columnWidth * 0.8 - width * 0.18);
    cairo_line_to(cr, x + width + columnWidth * 0.3, top - columnWidth * 0.8);
    cairo_close_path(cr);
    source(cr, c);
    cairo_fill(cr);
    cairo_rectangle(cr, x - columnWidth * 0.4, bottom, width + columnWidth * 0.8, columnWidth * 0.6);
    source(cr, darker(c, 0.1));
    cairo_fill(cr);
}

void aqueduct(cairo_t* cr, const Area& a, double top, double bottom, const Colour& c) {
    const double span = (bottom - top) * 0.9;
    cairo_rectangle(cr, 0, top, a.w, bottom - top);
    for (double x = span * 0.2; x < a.w; x += span) {
        const double archTop = top + (bottom - top) * 0.3, r = span * 0.35;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x, bottom);
        cairo_line_to(cr, x, archTop + r);
        cairo_arc(cr, x + r, archTop + r, r, kPi, 2 * kPi);
        cairo_line_to(cr, x + 2 * r, bottom);
        cairo_close_path(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    source(cr, c);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void cypress(cairo_t* cr, double x, double bottom, double height, const Colour& c) {
    const double width = height * 0.18;
    cairo_move_to(cr, x, bottom - height);
    cairo_curve_to(cr, x + width, bottom - height * 0.7, x + width * 0.7, bottom - height * 0.1, x, bottom);
    cairo_curve_to(cr, x - width * 0.7, bottom - height * 0.1, x - width, bottom - height * 0.7, x,
                   bottom - height);
    source(cr, c);
    cairo_fill(cr);
}

/// A hill town far off: walls under low red roofs, and cypresses on the slope around it.
void farTown(cairo_t* cr, const Area& a, Random& random, double ground, const Colour& wall,
             const Colour& roof, const Colour& tree) {
    double x = a.w * random.between(0.3, 0.45);
    const double end = x + a.w * random.between(0.2, 0.3);
    while (x < end) {
        const double width = a.h * random.between(0.03, 0.06), height = a.h * random.between(0.025, 0.06);
        cairo_rectangle(cr, x, ground - height, width, height + 2);
        source(cr, wall);
        cairo_fill(cr);
        cairo_move_to(cr, x - 2, ground - height);
        cairo_line_to(cr, x + width / 2, ground - height - width * 0.25);
        cairo_line_to(cr, x + width + 2, ground - height);
        cairo_close_path(cr);
        source(cr, roof);
        cairo_fill(cr);
        x += width * random.between(0.8, 1.1);
    }
    for (int i = 0; i < 9; ++i) {
        cypress(cr, a.w * random.between(0.05, 0.95), ground + a.h * 0.01, a.h * random.between(0.04, 0.07),
                tree);
    }
}

/// Joints of dressed stone over the current clip: courses and staggered vertical joints.
void stoneCourses(cairo_t* cr, double x0, double y0, double x1, double y1, double course, const Colour& c) {
    source(cr, darker(c, 0.12));
    cairo_set_line_width(cr, 1);
    int row = 0;
    for (double y = y0; y < y1; y += course, ++row) {
        line(cr, x0, y, x1, y);
        for (double x = x0 + (row % 2) * course; x < x1; x += course * 2) line(cr, x, y, x, y + course);
    }
    cairo_stroke(cr);
}

/// Rome: warm stone under a hazy sky; a hill town far off, a two-tiered aqueduct, a temple and
/// broken columns, cypresses at the edges and a stone wall along the bottom.
void rome(cairo_t* cr, const Area& a, Random& random) {
    const Palette& p = kRome;
    sky(cr, a, p);
    // The sun a soft glow, no disc in the sky to be taken for a ball.
    glowAround(cr, a.w * random.between(0.6, 0.85), a.h * 0.16, a.h * 0.14, {1, 0.98, 0.9}, 0.8);
    clouds(cr, a, random, 4, {1, 0.97, 0.9}, 0.5);
    // The far hill and its town stand above the aqueduct's top.
    ridge(cr, a, random, a.h * 0.45, a.h * 0.06, 4, lighter(p.far, 0.45));
    farTown(cr, a, random, a.h * 0.43, lighter(p.far, 0.55), mix(lighter(p.far, 0.4), {0.8, 0.45, 0.3}, 0.35),
            lighter(p.near, 0.55));
    ridge(cr, a, random, a.h * 0.64, a.h * 0.06, 5, lighter(p.far, 0.25));
    // The aqueduct: a row of tall arches and a row of small ones on them.
    const Colour stone = p.far;
    aqueduct(cr, a, a.h * 0.53, a.h * 0.68, stone);
    aqueduct(cr, a, a.h * 0.46, a.h * 0.53, lighter(stone, 0.05));
    cairo_rectangle(cr, 0, a.h * 0.445, a.w, a.h * 0.018);
    source(cr, darker(stone, 0.08));
    cairo_fill(cr);
    const double templeX = a.w * random.between(0.04, 0.12), templeWidth = a.w * 0.28;
    temple(cr, templeX, a.h * 0.82, templeWidth, lighter(p.far, 0.15));
    column(cr, a.w * 0.78, a.h * 0.84, a.w * 0.028, a.h * 0.34, lighter(p.far, 0.1));
    column(cr, a.w * 0.86, a.h * 0.84, a.w * 0.028, a.h * 0.22, lighter(p.far, 0.1));
    // A broken drum lying by the short column.
    roundedRect(cr, a.w * 0.68, a.h * 0.8, a.w * 0.06, a.h * 0.04, a.h * 0.01);
    source(cr, lighter(p.far, 0.05));
    cairo_fill(cr);
    haze(cr, a, p.skyBottom, 0.45);
    for (const double x : {0.025, 0.065, 0.94, 0.975}) {
        cypress(cr, a.w * x, a.h * 0.9, a.h * random.between(0.24, 0.34), p.near);
    }
    // The wall along the bottom: dressed blocks under a coping.
    const double wallTop = a.h * 0.9;
    cairo_rectangle(cr, 0, wallTop, a.w, a.h - wallTop);
    source(cr, p.ground);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_rectangle(cr, 0, wallTop, a.w, a.h - wallTop);
    cairo_clip(cr);
    stoneCourses(cr, 0, wallTop + a.h * 0.015, a.w, a.h, a.h * 0.03, p.ground);
    cairo_restore(cr);
    cairo_rectangle(cr, 0, wallTop - a.h * 0.006, a.w, a.h * 0.02);
    source(cr, lighter(p.ground, 0.2));
    cairo_fill(cr);
}

// --- Vikings: a cold fjord between cliffs, a longship on the sea, pines.

void pine(cairo_t* cr, double x, double bottom, double height, const Colour& c) {
    const double width = height * 0.45;
    for (int tier = 0; tier < 3; ++tier) {
        const double tierBottom = bottom - height * 0.12 - tier * height * 0.26;
        const double tierWidth = width * (1 - tier * 0.25);
        cairo_move_to(cr, x - tierWidth / 2, tierBottom);
        cairo_line_to(cr, x, tierBottom - height * 0.42);
        cairo_line_to(cr, x + tierWidth / 2, tierBottom);
        cairo_close_path(cr);
    }
    cairo_rectangle(cr, x - width * 0.06, bottom - height * 0.14, width * 0.12, height * 0.14);
    source(cr, c);
    cairo_fill(cr);
}

void cliff(cairo_t* cr, double edge, double foot, double top, double sea, double width, const Colour& c) {
    // `edge` is the outer side of the picture, `foot` where the cliff meets the sea.
    cairo_move_to(cr, edge, sea);
    cairo_line_to(cr, edge, top);
    cairo_curve_to(cr, edge + width * 0.5, top - 10, foot - (foot - edge) * 0.2, top + 20, foot, sea);
    cairo_close_path(cr);
    source(cr, c);
    cairo_fill(cr);
}

void longship(cairo_t* cr, double x, double waterline, double length, const Colour& hull,
              const Colour& sail) {
    const double h = length * 0.16;
    cairo_move_to(cr, x - length / 2, waterline - h);
    cairo_curve_to(cr, x - length * 0.35, waterline + h * 0.4, x + length * 0.35, waterline + h * 0.4,
                   x + length / 2, waterline - h);
    cairo_line_to(cr, x - length / 2, waterline - h);
    cairo_close_path(cr);
    // The prow's curl and the stern's.
    cairo_move_to(cr, x + length / 2, waterline - h);
    cairo_curve_to(cr, x + length * 0.6, waterline - h * 2.2, x + length * 0.46, waterline - h * 2.6,
                   x + length * 0.44, waterline - h * 2.0);
    cairo_move_to(cr, x - length / 2, waterline - h);
    cairo_curve_to(cr, x - length * 0.58, waterline - h * 2.0, x - length * 0.47, waterline - h * 2.3,
                   x - length * 0.45, waterline - h * 1.8);
    source(cr, hull);
    cairo_set_line_width(cr, h * 0.35);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, x - h * 0.1, waterline - h * 5.5, h * 0.2, h * 4.6);
    cairo_fill(cr);
    cairo_rectangle(cr, x - length * 0.22, waterline - h * 5, length * 0.44, h * 3.2);
    source(cr, sail);
    cairo_fill(cr);
    for (int stripe = 0; stripe < 3; ++stripe) {
        cairo_rectangle(cr, x - length * 0.22 + length * 0.44 * (stripe * 2 + 0.5) / 6, waterline - h * 5,
                        length * 0.44 / 6, h * 3.2);
    }
    source(cr, darker(sail, 0.25));
    cairo_fill(cr);
}

void sea(cairo_t* cr, const Area& a, double top, const Colour& c) {
    verticalGradient(cr, 0, top, a.w, a.h - top, lighter(c, 0.25), darker(c, 0.2));
    source(cr, lighter(c, 0.45), 0.6);
    cairo_set_line_width(cr, 2);
    for (double y = top + 14; y < a.h; y += 22) {
        const double shift = std::fmod(y * 7.3, 60);
        for (double x = -shift; x < a.w; x += 60) {
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 10, y - 4, x + 20, y - 4, x + 30, y);
        }
    }
    cairo_stroke(cr);
}

/// A far shore of pines along `ground`: small dark spikes close together.
void forestLine(cairo_t* cr, const Area& a, Random& random, double ground, double height, const Colour& c) {
    for (double x = 0; x < a.w; x += height * random.between(0.25, 0.45)) {
        const double tall = height * random.between(0.55, 1.0);
        cairo_move_to(cr, x - tall * 0.22, ground);
        cairo_line_to(cr, x, ground - tall);
        cairo_line_to(cr, x + tall * 0.22, ground);
    }
    cairo_line_to(cr, a.w, ground + height * 0.2);
    cairo_line_to(cr, 0, ground + height * 0.2);
    cairo_close_path(cr);
    source(cr, c);
    cairo_fill(cr);
}

/// The Vikings: a cold fjord under grey clouds, snowy peaks beyond a forested far shore, a longship
/// far out on the still water, dark cliffs with pines on both sides and the sea's waves below.
void vikings(cairo_t* cr, const Area& a, Random& random) {
    const Palette& p = kVikings;
    sky(cr, a, p);
    clouds(cr, a, random, 5, {0.9, 0.92, 0.95}, 0.45);
    peaks(cr, a, random, a.h * 0.6, a.h * 0.3, 5, lighter(p.far, 0.35), {0.97, 0.98, 1}, 0.85);
    peaks(cr, a, random, a.h * 0.64, a.h * 0.16, 8, lighter(p.far, 0.15), {0.95, 0.97, 1}, 0.7);
    const double fjord = a.h * 0.66;
    forestLine(cr, a, random, fjord, a.h * 0.05, darker(p.far, 0.1));
    // The still fjord, the far shore's dark line mirrored in it.
    verticalGradient(cr, 0, fjord, a.w, a.h - fjord, lighter(p.ground, 0.45), lighter(p.ground, 0.2));
    // Its sail of plain canvas: nothing in the scenery wears a ball's colour.
    longship(cr, a.w * random.between(0.3, 0.7), fjord + a.h * 0.035, a.w * 0.09, darker(p.far, 0.3),
             {0.8, 0.72, 0.58});
    haze(cr, a, p.skyBottom, 0.45);
    const double water = a.h * 0.84;
    sea(cr, a, water, p.ground);
    cliff(cr, 0, a.w * 0.16, a.h * 0.42, water + 10, a.w * 0.1, p.near);
    cliff(cr, a.w, a.w * 0.84, a.h * 0.46, water + 10, -a.w * 0.1, p.near);
    for (const double x : {0.03, 0.08, 0.12, 0.88, 0.92, 0.965}) {
        const double edge = x < 0.5 ? x : 1 - x;
        const double bottom = a.h * (0.5 + edge * 2.2);
        pine(cr, a.w * x, bottom, a.h * random.between(0.1, 0.17), darker(p.near, 0.3));
    }
}

// --- Inca: terraced mountains, a stepped temple, the sun.

void terracedMountain(cairo_t* cr, double x, double bottom, double width, double height, const Colour& c) {
    cairo_move_to(cr, x - width / 2, bottom);
    cairo_curve_to(cr, x - width * 0.2, bottom - height * 0.6, x - width * 0.1, bottom - height, x,
                   bottom - height);
    cairo_curve_to(cr, x + width * 0.1, bottom - height, x + width * 0.2, bottom - height * 0.6,
                   x + width / 2, bottom);
    cairo_close_path(cr);
    source(cr, c);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Every other terrace a shade greener, each held up by a dark stone wall.
    int row = 0;
    for (double y = bottom - height * 0.08; y > bottom - height * 0.8; y -= height * 0.09, ++row) {
        if (row % 2) continue;
        cairo_rectangle(cr, x - width / 2, y - height * 0.09, width, height * 0.09);
    }
    source(cr, mix(c, {0.45, 0.62, 0.3}, 0.25));
    cairo_fill(cr);
    source(cr, darker(c, 0.2));
    cairo_set_line_width(cr, std::max(2.0, height / 40));
    for (double y = bottom - height * 0.08; y > bottom - height * 0.8; y -= height * 0.09) {
        cairo_move_to(cr, x - width / 2, y);
        cairo_line_to(cr, x + width / 2, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void steppedTemple(cairo_t* cr, double x, double bottom, double width, const Colour& c) {
    const int tiers = 5;
    const double tierHeight = width * 0.09;
    for (int tier = 0; tier < tiers; ++tier) {
        const double tierWidth = width * (1 - tier * 0.16);
        cairo_rectangle(cr, x - tierWidth / 2, bottom - tierHeight * (tier + 1), tierWidth, tierHeight);
        source(cr, tier % 2 ? c : darker(c, 0.08));
        cairo_fill(cr);
    }
    const double top = bottom - tierHeight * tiers;
    cairo_rectangle(cr, x - width * 0.12, top - tierHeight * 1.4, width * 0.24, tierHeight * 1.4);
    source(cr, lighter(c, 0.1));
    cairo_fill(cr);
    cairo_rectangle(cr, x - width * 0.04, top - tierHeight, width * 0.08, tierHeight);
    cairo_rectangle(cr, x - width * 0.07, top, width * 0.14, tierHeight * tiers);
    source(cr, darker(c, 0.25));
    cairo_fill(cr);
}

/// A tuft of long blades fanning out from the ground, like the agaves of the high valleys.
void agave(cairo_t* cr, double x, double bottom, double size, const Colour& c) {
    for (int blade = -3; blade <= 3; ++blade) {
        const double angle = -kPi / 2 + blade * 0.28, reach = size * (1 - std::abs(blade) * 0.12);
        const double tipX = x + std::cos(angle) * reach, tipY = bottom + std::sin(angle) * reach;
        cairo_move_to(cr, x - size * 0.06, bottom);
        const double midX = (x + tipX) / 2, midY = (bottom + tipY) / 2;
        cairo_curve_to(cr, midX - size * 0.05, midY, midX - size * 0.05, midY, tipX, tipY);
        cairo_curve_to(cr, midX + size * 0.05, midY, midX + size * 0.05, midY, x + size * 0.06, bottom);
        cairo_close_path(cr);
    }
    source(cr, c);
    cairo_fill(cr);
}

/// The Inca: a high sun over snowy peaks, terraced green mountains, a stepped temple in the valley,
/// agaves at the edges and the earth along the bottom.
void inca(cairo_t* cr, const Area& a, Random& random) {
    const Palette& p = kInca;
    sky(cr, a, p);
    // The sun pale against the sky, nearly white, so it draws no eye from the balls hanging near
    // it and is never taken for the yellow one.
    sun(cr, a.w * random.between(0.72, 0.86), a.h * 0.17, a.h * 0.07,
        mix({0.98, 0.80, 0.30}, p.skyBottom, 0.75), 12);
    clouds(cr, a, random, 3, {1, 1, 1}, 0.55);
    peaks(cr, a, random, a.h * 0.6, a.h * 0.32, 4, mix(p.far, p.skyTop, 0.55), {1, 1, 1}, 0.8);
    terracedMountain(cr, a.w * 0.18, a.h * 0.75, a.w * 0.6, a.h * 0.45, lighter(p.far, 0.15));
    terracedMountain(cr, a.w * 0.82, a.h * 0.75, a.w * 0.55, a.h * 0.38, lighter(p.far, 0.25));
    ridge(cr, a, random, a.h * 0.72, a.h * 0.05, 4, p.far);
    steppedTemple(cr, a.w * random.between(0.42, 0.58), a.h * 0.74, a.w * 0.3, {0.72, 0.62, 0.45});
    haze(cr, a, p.skyBottom, 0.42);
    ridge(cr, a, random, a.h * 0.91, a.h * 0.02, 8, p.near);
    for (const double x : {0.04, 0.1, 0.9, 0.96}) {
        agave(cr, a.w * x, a.h * 0.93, a.h * random.between(0.08, 0.13), darker(p.near, 0.1));
    }
    verticalGradient(cr, 0, a.h * 0.93, a.w, a.h * 0.07, p.ground, darker(p.ground, 0.3));
}

// --- Night, the bonus room: stars, a moon, a pagoda roofline, lanterns' glow.

void stars(cairo_t* cr, const Area& a, Random& random, double bottom) {
    for (int i = 0; i < int(a.w * bottom / 4000); ++i) {
        disc(cr, random.between(0, a.w), random.between(0, bottom), random.between(0.6, 1.6), {1, 1, 0.9},
             random.between(0.3, 0.8));
    }
}

void moon(cairo_t* cr, double x, double y, double r) {
    cairo_push_group(cr);
    disc(cr, x, y, r, {0.96, 0.93, 0.80});
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    disc(cr, x + r * 0.45, y - r * 0.2, r * 0.85, {0, 0, 0});
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void pagoda(cairo_t* cr, double x, double bottom, double width, const Colour& c) {
    double y = bottom, tierWidth = width;
    for (int tier = 0; tier < 3; ++tier) {
        const double wallHeight = width * 0.16;
        cairo_rectangle(cr, x - tierWidth * 0.35, y - wallHeight, tierWidth * 0.7, wallHeight);
        y -= wallHeight;
        cairo_move_to(cr, x - tierWidth * 0.6, y + width * 0.02);
        cairo_curve_to(cr, x - tierWidth * 0.4, y - width * 0.02, x - tierWidth * 0.2, y - width * 0.1, x,
                       y - width * 0.12);
        cairo_curve_to(cr, x + tierWidth * 0.2, y - width * 0.1, x + tierWidth * 0.4, y - width * 0.02,
                       x + tierWidth * 0.6, y + width * 0.02);
        cairo_close_path(cr);
        y -= width * 0.1;
        tierWidth *= 0.78;
    }
    cairo_rectangle(cr, x - width * 0.01, y - width * 0.12, width * 0.02, width * 0.12);
    source(cr, c);
    cairo_fill(cr);
}

/// The bonus room's night: stars and a glowing moon over layers of hills fading into mist, a pagoda
/// roofline, lanterns on poles at the edges.
void night(cairo_t* cr, const Area& a, Random& random, bool buildings) {
    const Palette& p = kNight;
    sky(cr, a, p);
    stars(cr, a, random, a.h * 0.7);
    const double moonX = a.w * random.between(0.12, 0.3), moonY = a.h * 0.15;
    glowAround(cr, moonX, moonY, a.h * 0.2, {0.8, 0.8, 1}, 0.18);
    moon(cr, moonX, moonY, a.h * 0.05);
    ridge(cr, a, random, a.h * 0.66, a.h * 0.1, 4, mix(p.far, p.skyBottom, 0.5));
    ridge(cr, a, random, a.h * 0.74, a.h * 0.08, 5, lighter(p.far, 0.1));
    if (buildings) pagoda(cr, a.w * random.between(0.62, 0.8), a.h * 0.78, a.w * 0.2, p.far);
    haze(cr, a, p.skyBottom, 0.3);
    ridge(cr, a, random, a.h * 0.9, a.h * 0.04, 7, p.near);
    if (buildings) {
        // Paper lanterns on poles at the edges: square, of pale lit paper, never discs nor in a
        // ball's colour.
        for (const double x : {0.05, 0.95}) {
            glowAround(cr, a.w * x, a.h * 0.7, a.h * 0.09, {1, 0.85, 0.6}, 0.3);
            cairo_rectangle(cr, a.w * x - 2, a.h * 0.72, 4, a.h * 0.2);
            source(cr, p.near);
            cairo_fill(cr);
            cairo_rectangle(cr, a.w * x - a.h * 0.016, a.h * 0.665, a.h * 0.032, a.h * 0.07);
            source(cr, {0.98, 0.9, 0.7}, 0.9);
            cairo_fill(cr);
            cairo_rectangle(cr, a.w * x - a.h * 0.012, a.h * 0.66 - a.h * 0.01, a.h * 0.024, a.h * 0.008);
            cairo_rectangle(cr, a.w * x - a.h * 0.012, a.h * 0.735, a.h * 0.024, a.h * 0.008);
            source(cr, p.near);
            cairo_fill(cr);
        }
    }
}

// --- The menus' grounds.

void menu(cairo_t* cr, const Area& a, Random& random) {
    // A sunset over the three lands: Rome's columns, the Vikings' sea and ship, the Inca temple.
    verticalGradient(cr, 0, 0, a.w, a.h, {0.96, 0.66, 0.40}, {0.99, 0.88, 0.66});
    disc(cr, a.w / 2, a.h * 0.7, a.h * 0.16, {1.0, 0.92, 0.70}, 0.9);
    const Colour silhouette{0.52, 0.30, 0.24};
    ridge(cr, a, random, a.h * 0.8, a.h * 0.05, 5, lighter(silhouette, 0.35));
    temple(cr, a.w * 0.04, a.h * 0.86, a.w * 0.2, silhouette);
    steppedTemple(cr, a.w * 0.86, a.h * 0.86, a.w * 0.22, silhouette);
    longship(cr, a.w * 0.5, a.h * 0.86, a.w * 0.14, silhouette, darker(silhouette, 0.2));
    verticalGradient(cr, 0, a.h * 0.86, a.w, a.h * 0.14, silhouette, darker(silhouette, 0.4));
}

/// Parchment with faint coasts, a dotted path and a compass rose: the rooms are laid on it.
void map(cairo_t* cr, const Area& a, Random& random) {
    const Palette& p = kMap;
    sky(cr, a, p);
    for (int i = 0; i < int(a.w * a.h / 900); ++i) {
        disc(cr, random.between(0, a.w), random.between(0, a.h), random.between(1, 3), p.far, 0.08);
    }
    cairo_set_line_width(cr, 3);
    source(cr, p.far, 0.45);
    cairo_move_to(cr, 0, a.h * 0.75);
    cairo_curve_to(cr, a.w * 0.3, a.h * 0.65, a.w * 0.4, a.h * 0.9, a.w * 0.7, a.h * 0.8);
    cairo_curve_to(cr, a.w * 0.85, a.h * 0.75, a.w * 0.9, a.h * 0.95, a.w, a.h * 0.9);
    cairo_stroke(cr);
    const double dash[] = {10, 10};
    cairo_set_dash(cr, dash, 2, 0);
    source(cr, p.near, 0.5);
    cairo_move_to(cr, a.w * 0.17, a.h * 0.6);
    cairo_curve_to(cr, a.w * 0.35, a.h * 0.5, a.w * 0.45, a.h * 0.5, a.w * 0.5, a.h * 0.6);
    cairo_curve_to(cr, a.w * 0.55, a.h * 0.7, a.w * 0.7, a.h * 0.65, a.w * 0.83, a.h * 0.6);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // The compass rose, bottom left, under nothing the map places.
    const double cx = a.w * 0.08, cy = a.h * 0.88, r = a.h * 0.07;
    for (int i = 0; i < 4; ++i) {
        const double angle = kPi / 2 * i;
        cairo_move_to(cr, cx + std::cos(angle) * r, cy + std::sin(angle) * r);
        cairo_line_to(cr, cx + std::cos(angle + kPi / 4) * r * 0.25,
                      cy + std::sin(angle + kPi / 4) * r * 0.25);
        cairo_line_to(cr, cx, cy);
        cairo_close_path(cr);
    }
    source(cr, p.near, 0.6);
    cairo_fill(cr);
    // A worn frame.
    cairo_rectangle(cr, 8, 8, a.w - 16, a.h - 16);
    source(cr, p.near, 0.5);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

// --- Story slides: a landscape and the game's pieces telling what happens.

const Colour kBallColours[] = {
    {0.86, 0.16, 0.14}, {0.18, 0.66, 0.22}, {0.16, 0.38, 0.86}, {0.97, 0.80, 0.12}};
/// Each colour's mark, as the balls of the levels carry them.
const Mark kBallMarks[] = {Mark::Dot, Mark::Ring, Mark::Stripe, Mark::Cross};

void piece(const Painter& painter, cairo_t* cr, Style style, const Colour& colour, double x, double y,
           int width, int height, Mark mark = Mark::Plain) {
    PictureRecipe recipe;
    recipe.style = style;
    recipe.colour = colour;
    recipe.mark = mark;
    recipe.width = width;
    recipe.height = height;
    cairo_save(cr);
    cairo_translate(cr, x - width / 2.0, y - height / 2.0);
    painter.paint(cr, recipe);
    cairo_restore(cr);
}

void glowingBall(const Painter& painter, cairo_t* cr, int colour, double x, double y, double r) {
    disc(cr, x, y, r * 1.8, lighter(kBallColours[colour], 0.5), 0.25);
    piece(painter, cr, Style::Ball, kBallColours[colour], x, y, int(2 * r), int(2 * r), kBallMarks[colour]);
}

/// The four balls home, each in the mouth of its amphora, the neck in front of it: a row from
/// `left`, `spacing` apart, amphoras centred `y` down.
void ballsHome(const Painter& painter, cairo_t* cr, const Area& a, double left, double spacing, double y) {
    for (int i = 0; i < 4; ++i) {
        const double x = a.w * (left + spacing * i);
        piece(painter, cr, Style::Ball, kBallColours[i], x, y - a.h * 0.08, int(a.h * 0.07), int(a.h * 0.07),
              kBallMarks[i]);
        piece(painter, cr, Style::Vessel, kBallColours[i], x, y, int(a.h * 0.16), int(a.h * 0.14),
              kBallMarks[i]);
    }
}

/// A chain hanging from the top edge down to (x, bottom), as the levels hang their balls.
void hangingChain(const Painter& painter, cairo_t* cr, double x, double bottom) {
    cairo_save(cr);
    cairo_translate(cr, x, bottom / 2);
    cairo_rotate(cr, kPi / 2);
    piece(painter, cr, Style::Chain, {0.6, 0.6, 0.62}, 0, 0, int(bottom), 14);
    cairo_restore(cr);
}

/// A storm over the land: the light darkened, heavy clouds and a bolt of lightning.
void storm(cairo_t* cr, const Area& a, Random& random) {
    cairo_rectangle(cr, 0, 0, a.w, a.h);
    source(cr, {0.15, 0.17, 0.3}, 0.45);
    cairo_fill(cr);
    clouds(cr, a, random, 7, {0.3, 0.3, 0.38}, 0.85);
    polygon(
        cr, a.w, a.h,
        {{0.62, 0.18}, {0.57, 0.36}, {0.61, 0.36}, {0.55, 0.56}, {0.66, 0.31}, {0.62, 0.31}, {0.66, 0.18}});
    source(cr, {1, 0.95, 0.6});
    cairo_fill(cr);
}

/// The three slides of the opening: the balls at home in their amphoras on the temple's steps; a
/// storm blows them away over the land; they hang on chains far from home, the amphoras waiting.
void intro(const Painter& painter, cairo_t* cr, const Area& a, Random& random, int step) {
    rome(cr, a, random);
    if (step <= 1) {
        for (int i = 0; i < 4; ++i)
            disc(cr, a.w * (0.3 + 0.13 * i), a.h * 0.62, a.h * 0.12, {1, 0.95, 0.7}, 0.35);
        ballsHome(painter, cr, a, 0.3, 0.13, a.h * 0.7);
        return;
    }
    if (step == 2) storm(cr, a, random);
    for (int i = 0; i < 4; ++i) {
        const double x = a.w * (0.3 + 0.13 * i);
        if (step == 2) {
            // Blown up and away to the right, each with a streak of wind behind it.
            const double bx = a.w * (0.2 + 0.2 * i), by = a.h * (0.5 - 0.08 * i);
            cairo_move_to(cr, bx - a.w * 0.1, by + a.h * 0.07);
            cairo_curve_to(cr, bx - a.w * 0.07, by + a.h * 0.07, bx - a.w * 0.05, by + a.h * 0.02,
                           bx - a.w * 0.03, by + a.h * 0.01);
            source(cr, {0.9, 0.92, 1}, 0.5);
            cairo_set_line_width(cr, a.h * 0.012);
            cairo_stroke(cr);
            glowingBall(painter, cr, i, bx, by, a.h * 0.04);
        } else {
            const double by = a.h * (0.32 + 0.06 * (i % 2));
            hangingChain(painter, cr, x, by - a.h * 0.03);
            glowingBall(painter, cr, i, x, by, a.h * 0.04);
            piece(painter, cr, Style::Vessel, kBallColours[(i + 2) % 4], a.w * (0.3 + 0.13 * ((i + 1) % 4)),
                  a.h * 0.8, int(a.h * 0.16), int(a.h * 0.14), kBallMarks[(i + 2) % 4]);
        }
    }
}

void laurel(cairo_t* cr, double x, double y, double r, const Colour& c) {
    cairo_set_line_width(cr, r * 0.06);
    for (const int side : {-1, 1}) {
        cairo_arc(cr, x, y, r, kPi * 0.5 + side * kPi * 0.1, kPi * 0.5 + side * kPi * 0.85);
        source(cr, darker(c, 0.2));
        cairo_stroke(cr);
        for (int leaf = 0; leaf < 8; ++leaf) {
            const double angle = kPi * 0.5 + side * kPi * (0.15 + 0.09 * leaf);
            cairo_save(cr);
            cairo_translate(cr, x + std::cos(angle) * r, y + std::sin(angle) * r);
            cairo_rotate(cr, angle + side * 0.6);
            cairo_scale(cr, r * 0.2, r * 0.08);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr);
            source(cr, c);
            cairo_fill(cr);
        }
    }
}

void shield(cairo_t* cr, double x, double y, double r) {
    disc(cr, x, y, r, {0.62, 0.42, 0.24});
    cairo_set_line_width(cr, r * 0.08);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    source(cr, {0.55, 0.56, 0.58});
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, x, y);
        cairo_arc(cr, x, y, r * 0.94, kPi / 2 * i, kPi / 2 * i + kPi / 4);
        cairo_close_path(cr);
    }
    source(cr, {0.75, 0.22, 0.18});
    cairo_fill(cr);
    disc(cr, x, y, r * 0.2, {0.60, 0.61, 0.63});
}

void fireworks(cairo_t* cr, const Area& a, Random& random, int bursts) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int b = 0; b < bursts; ++b) {
        const double x = random.between(0.15, 0.85) * a.w, y = random.between(0.12, 0.4) * a.h;
        const double r = random.between(0.06, 0.1) * a.h;
        const Colour& c = kBallColours[b % 4];
        cairo_set_line_width(cr, 3);
        for (int ray = 0; ray < 14; ++ray) {
            const double angle = 2 * kPi * ray / 14;
            cairo_move_to(cr, x + std::cos(angle) * r * 0.3, y + std::sin(angle) * r * 0.3);
            cairo_line_to(cr, x + std::cos(angle) * r, y + std::sin(angle) * r);
        }
        source(cr, lighter(c, 0.3), 0.9);
        cairo_stroke(cr);
    }
}

/// A longship in full view on the sea, the four balls riding home on its deck.
void homeward(const Painter& painter, cairo_t* cr, const Area& a) {
    const double shipWidth = a.w * 0.5, shipHeight = shipWidth * 200 / 420, deck = a.h * 0.8;
    // The hull's deck lies at 42% of its picture.
    const double centreY = deck + shipHeight * (0.5 - 0.42);
    for (int i = 0; i < 4; ++i) {
        piece(painter, cr, Style::Ball, kBallColours[i], a.w * (0.38 + 0.08 * i), deck - a.h * 0.035,
              int(a.h * 0.07), int(a.h * 0.07), kBallMarks[i]);
    }
    piece(painter, cr, Style::Longship, {0.60, 0.40, 0.22}, a.w / 2, centreY, int(shipWidth),
          int(shipHeight));
}

/// The ending's wide picture: the three lands side by side, blended where they meet.
void panorama(cairo_t* cr, const Area& a, Random& random) {
    const Area third{a.w / 3, a.h};
    void (*const lands[])(cairo_t*, const Area&, Random&) = {rome, vikings, inca};
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, third.w * i, 0);
        cairo_rectangle(cr, 0, 0, third.w, a.h);
        cairo_clip(cr);
        lands[i](cr, third, random);
        cairo_restore(cr);
    }
    for (int seam = 1; seam < 3; ++seam) {
        cairo_pattern_t* blend = cairo_pattern_create_linear(third.w * seam - 60, 0, third.w * seam + 60, 0);
        stop(blend, 0, {1, 1, 1}, 0);
        stop(blend, 0.5, {1, 0.97, 0.9}, 0.6);
        stop(blend, 1, {1, 1, 1}, 0);
        cairo_rectangle(cr, third.w * seam - 60, 0, 120, a.h);
        cairo_set_source(cr, blend);
        cairo_fill(cr);
        cairo_pattern_destroy(blend);
    }
}

/// The last slide: every amphora holds its ball under a rising sun.
void ending(const Painter& painter, cairo_t* cr, const Area& a, Random& random) {
    inca(cr, a, random);
    fireworks(cr, a, random, 5);
    ballsHome(painter, cr, a, 0.25, 0.17, a.h * 0.84);
}

/// The menu's cast, standing on the menu's own ground a fifth of the picture above its bottom edge,
/// the rest of the picture clear: two amphoras, one with its ball inside and one waiting for the
/// ball falling towards it, and two balls resting beside them.
void characters(const Painter& painter, cairo_t* cr, const Area& a) {
    const int vesselWidth = int(a.h * 0.5), vesselHeight = int(a.h * 0.44), ball = int(a.h * 0.17);
    const double floor = a.h * 0.8;
    // The blue ball home, in its amphora's mouth behind the neck.
    piece(painter, cr, Style::Ball, kBallColours[2], a.w * 0.62, floor - vesselHeight - ball * 0.05, ball,
          ball, kBallMarks[2]);
    piece(painter, cr, Style::Vessel, kBallColours[0], a.w * 0.2, floor - vesselHeight / 2.0, vesselWidth,
          vesselHeight, kBallMarks[0]);
    piece(painter, cr, Style::Vessel, kBallColours[2], a.w * 0.62, floor - vesselHeight / 2.0, vesselWidth,
          vesselHeight, kBallMarks[2]);
    // The falling ball's trail, then the ball.
    cairo_move_to(cr, a.w * 0.2, a.h * 0.02);
    cairo_line_to(cr, a.w * 0.2, a.h * 0.2);
    source(cr, lighter(kBallColours[0], 0.5), 0.6);
    cairo_set_line_width(cr, ball * 0.5);
    cairo_stroke(cr);
    piece(painter, cr, Style::Ball, kBallColours[0], a.w * 0.2, a.h * 0.24, ball, ball, kBallMarks[0]);
    piece(painter, cr, Style::Ball, kBallColours[1], a.w * 0.4, floor - ball / 2.0, ball, ball,
          kBallMarks[1]);
    piece(painter, cr, Style::Ball, kBallColours[3], a.w * 0.84, floor - ball / 2.0, ball, ball,
          kBallMarks[3]);
}

}  // namespace

void paintScenery(cairo_t* cr, const PictureRecipe& picture, const Painter& painter) {
    const Area a{double(picture.width), double(picture.height)};
    // Each scenery and step has a seed of its own, so a level's landscape differs from its neighbours'.
    Random random(std::uint32_t(picture.scenery) * 7919u + std::uint32_t(picture.step) * 104729u + 17u);
    // Every other level sees its land from the other side.
    const bool land = picture.scenery == Scenery::Rome || picture.scenery == Scenery::Vikings ||
                      picture.scenery == Scenery::Inca || picture.scenery == Scenery::Night;
    if (land && picture.step % 2 == 1) {
        cairo_translate(cr, a.w, 0);
        cairo_scale(cr, -1, 1);
    }
    switch (picture.scenery) {
        case Scenery::Rome:
            rome(cr, a, random);
            break;
        case Scenery::Vikings:
            vikings(cr, a, random);
            break;
        case Scenery::Inca:
            inca(cr, a, random);
            break;
        case Scenery::Night:
            night(cr, a, random, true);
            break;
        case Scenery::Menu:
            menu(cr, a, random);
            break;
        case Scenery::Map:
            map(cr, a, random);
            break;
        case Scenery::Credits:
            night(cr, a, random, false);
            break;
        case Scenery::Intro:
            intro(painter, cr, a, random, picture.step);
            break;
        case Scenery::RomeConquered:
            rome(cr, a, random);
            laurel(cr, a.w / 2, a.h * 0.36, a.h * 0.2, {0.45, 0.55, 0.22});
            glowingBall(painter, cr, 0, a.w / 2, a.h * 0.36, a.h * 0.07);
            ballsHome(painter, cr, a, 0.3, 0.13, a.h * 0.8);
            break;
        case Scenery::VikingsConquered:
            vikings(cr, a, random);
            shield(cr, a.w / 2, a.h * 0.3, a.h * 0.14);
            homeward(painter, cr, a);
            break;
        case Scenery::NightConquered:
            night(cr, a, random, true);
            fireworks(cr, a, random, 7);
            break;
        case Scenery::Panorama:
            panorama(cr, a, random);
            break;
        case Scenery::Ending:
            ending(painter, cr, a, random);
            break;
        case Scenery::Characters:
            characters(painter, cr, a);
            break;
    }
}

}  // namespace assetgen
