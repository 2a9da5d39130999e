/*
 * Paints one step of an animated figure into a cairo context: paintFigure picks a painter by the
 * recipe's style, and each painter builds its shapes from the picture's width, height and colour.
 * Every painter turns phaseOf's result into an angle or fraction that drives its motion, such as
 * wing spread, swing, sway, scroll or smoke size. Painters share the context's state, so a line
 * width, line cap or source set by one step stays in force for later steps unless a
 * cairo_save/cairo_restore pair encloses it. Shapes are painted back to front, so later fills
 * cover the ends of earlier strokes.
 */
#include "tools/assetgen/Figures.h"

#include <cmath>

#include "tools/assetgen/Drawing.h"

namespace assetgen {
namespace {

/// Two pairs of wings that fold and open over the steps, on a dark body.
void butterfly(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height, cx = w / 2, cy = h / 2;
    // open runs from 0.25 to 1 because |cos| runs from 0 to 1. At angle 0 it is 1 and the wings
    // are at full spread; at a quarter turn it is 0.25 and they are folded to a quarter of their
    // width.
    const double open = 0.25 + 0.75 * std::abs(std::cos(phaseOf(p) * 2 * kPi));
    for (const int side : {-1, 1}) {
        // The centre offset and the horizontal radius both scale by open, so each wing's inner
        // edge stays on cx and the wing folds toward the body rather than drifting away from it.
        ellipse(cr, cx + side * w * 0.2 * open, cy - h * 0.12, w * 0.2 * open, h * 0.2);
        fillAndEdge(cr, p.colour, 1.5);
        ellipse(cr, cx + side * w * 0.14 * open, cy + h * 0.14, w * 0.13 * open, h * 0.13);
        fillAndEdge(cr, darker(p.colour, 0.15), 1.5);
        // The white spot is painted after both wing ellipses on its side, so it sits on top of
        // them.
        ellipse(cr, cx + side * w * 0.22 * open, cy - h * 0.14, w * 0.06 * open, h * 0.06);
        source(cr, {1, 1, 1}, 0.8);
        cairo_fill(cr);
    }
    // The body is painted after all the wings, so it covers their inner edges where they meet.
    ellipse(cr, cx, cy, w * 0.04, h * 0.26);
    source(cr, {0.15, 0.1, 0.08});
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.5);
    // Both antennae start at the top of the body and are stroked together.
    line(cr, cx, cy - h * 0.24, cx - w * 0.1, cy - h * 0.4);
    line(cr, cx, cy - h * 0.24, cx + w * 0.1, cy - h * 0.4);
    cairo_stroke(cr);
}

/// A square lantern on its cord, swinging a little: a pointed roof and a base in the picture's
/// colour (its metal), panes of lit paper between the frame's bars, a tassel below.
void lantern(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height, half = w * 0.2;
    cairo_save(cr);
    // Moving the origin to the top centre makes the rotation pivot on the cord's fixed end, so the
    // lantern swings beneath it by up to 0.12 radians either way.
    cairo_translate(cr, w / 2, 0);
    cairo_rotate(cr, 0.12 * std::sin(phaseOf(p) * 2 * kPi));
    cairo_set_line_width(cr, 1.5);
    source(cr, {0.2, 0.15, 0.1});
    line(cr, 0, 0, 0, h * 0.14);
    line(cr, 0, h * 0.84, 0, h * 0.98);
    cairo_stroke(cr);
    // cairo_fill_preserve keeps this panel rectangle as the current path, so the outline call that
    // follows traces the same edge.
    cairo_rectangle(cr, -half, h * 0.26, 2 * half, h * 0.5);
    // The radial gradient is centred on the panel's middle at (0, h*0.5) and reaches 0.3h, so the
    // centre is brightest and the edges are warmer.
    cairo_pattern_t* light = cairo_pattern_create_radial(0, h * 0.5, 0, 0, h * 0.5, h * 0.3);
    stop(light, 0, {1, 0.97, 0.85});
    stop(light, 1, {0.93, 0.82, 0.6});
    cairo_set_source(cr, light);
    cairo_fill_preserve(cr);
    // Destroying the pattern here is allowed because cairo_set_source keeps its own reference for
    // as long as the pattern is the source.
    cairo_pattern_destroy(light);
    outline(cr, p.colour, 2);
    // Four bars 2 units wide, at ±half and ±half/3, divide the panel into three equal panes and
    // all fill in one call.
    for (const double bar : {-half, -half / 3, half / 3, half})
        cairo_rectangle(cr, bar - 1, h * 0.26, 2, h * 0.5);
    source(cr, p.colour);
    cairo_fill(cr);
    // The roof and the base are added to a single path, so one fillAndEdge call paints both.
    polygon(cr, 1, 1, {{-half * 1.5, h * 0.27}, {0, h * 0.13}, {half * 1.5, h * 0.27}});
    cairo_rectangle(cr, -half * 1.2, h * 0.75, half * 2.4, h * 0.07);
    fillAndEdge(cr, p.colour, 1.5);
    // Restoring drops the translate and rotate as well as this painter's line width and source, so
    // the lantern's transform does not reach later drawing.
    cairo_restore(cr);
}

/// A spider on its thread: eight legs that curl in turn.
void spider(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height, cx = w / 2, cy = h * 0.6;
    // wiggle completes two cycles (4π) for each unit of phase and stays within ±0.15.
    const double wiggle = 0.15 * std::sin(phaseOf(p) * 4 * kPi);
    source(cr, {0.85, 0.85, 0.85}, 0.8);
    cairo_set_line_width(cr, 1);
    line(cr, cx, 0, cx, cy - h * 0.15);
    cairo_stroke(cr);
    const Colour body = darker(p.colour, 0.2);
    // The leg width grows with the picture, w/30, but is never below 1.5; a 90-wide picture gets
    // 3.
    cairo_set_line_width(cr, std::max(1.5, w / 30));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const int side : {-1, 1}) {
        for (int leg = 0; leg < 4; ++leg) {
            // With no wiggle, legs 0 to 3 start from -0.5, -0.17, 0.16 and 0.49. Odd legs add
            // wiggle and even legs subtract it, so neighbouring legs curl in opposite directions.
            const double a = (-0.5 + leg * 0.33 + (leg % 2 ? wiggle : -wiggle)) * side;
            // a already carries side, and multiplying by side again squares it to 1, so knee
            // heights match on both sides. For leg 0 with no wiggle, ky = cy - 0.175h - 0.08h = cy
            // - 0.255h.
            const double kx = cx + side * w * 0.22, ky = cy + h * (a * 0.35 * side) - h * 0.08;
            // Each leg begins with move_to at the body centre, so the eight legs are separate
            // sub-paths that one stroke paints together.
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, kx, ky);
            cairo_line_to(cr, kx + side * w * 0.16, ky + h * 0.16);
        }
    }
    source(cr, body);
    cairo_stroke(cr);
    // The abdomen and head are painted after the legs and cover the leg roots at cy.
    ellipse(cr, cx, cy + h * 0.08, w * 0.13, h * 0.15);
    ellipse(cr, cx, cy - h * 0.1, w * 0.08, h * 0.08);
    source(cr, body);
    cairo_fill(cr);
    for (const int side : {-1, 1}) {
        // Each eye is filled on its own, so the red source replaces the body colour only for the
        // eyes.
        ellipse(cr, cx + side * w * 0.03, cy - h * 0.12, w * 0.018, h * 0.018);
        source(cr, {1, 0.3, 0.2});
        cairo_fill(cr);
    }
}

/// An ant seen from the side: three segments, six legs stepping, two antennae.
void ant(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height, ground = h * 0.72;
    // step completes two cycles for each unit of phase. The sign flips on alternate legs, so the
    // middle pair moves against the outer pairs.
    const double step = std::sin(phaseOf(p) * 4 * kPi);
    const Colour body = p.colour;
    cairo_set_line_width(cr, std::max(1.2, w / 40));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int leg = 0; leg < 3; ++leg) {
        // The hips sit at 0.42w, 0.50w and 0.58w. Each hip has two legs splayed 0.05w apart at the
        // ground, and the swing moves their feet in opposite directions.
        const double hip = w * (0.42 + leg * 0.08), swing = (leg % 2 ? step : -step) * w * 0.06;
        line(cr, hip, h * 0.55, hip + swing - w * 0.05, ground);
        line(cr, hip, h * 0.55, hip - swing + w * 0.05, ground);
    }
    line(cr, w * 0.72, h * 0.42, w * 0.8, h * 0.26);
    line(cr, w * 0.72, h * 0.42, w * 0.86, h * 0.32);
    // Legs and antennae were only added as paths, so setting the source now still colours all of
    // them in the single stroke that follows.
    source(cr, darker(body, 0.3));
    cairo_stroke(cr);
    // The three segments are painted after the legs, so they hide the hip ends. They run from
    // abdomen to thorax to head.
    ellipse(cr, w * 0.26, h * 0.52, w * 0.16, h * 0.11);
    fillAndEdge(cr, body, 1);
    ellipse(cr, w * 0.5, h * 0.52, w * 0.09, h * 0.06);
    fillAndEdge(cr, body, 1);
    ellipse(cr, w * 0.68, h * 0.47, w * 0.08, h * 0.08);
    fillAndEdge(cr, body, 1);
}

/// A leaf with its stalk and veins, turning as it falls.
void leaf(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height;
    cairo_save(cr);
    // Rotating about the centre turns the leaf once per unit of phase.
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, phaseOf(p) * 2 * kPi);
    // The horizontal scale runs from 0.55 to 1, narrowing the leaf as it turns edge-on. Line
    // widths later in this painter are in the scaled space, so horizontal strokes narrow too.
    cairo_scale(cr, 0.55 + 0.45 * std::abs(std::cos(phaseOf(p) * 2 * kPi)), 1);
    // r is taken from the smaller side, so the whole leaf fits inside the picture.
    const double r = std::min(w, h) * 0.45;
    cairo_move_to(cr, 0, -r);
    cairo_curve_to(cr, r * 0.7, -r * 0.5, r * 0.6, r * 0.4, 0, r * 0.75);
    cairo_curve_to(cr, -r * 0.6, r * 0.4, -r * 0.7, -r * 0.5, 0, -r);
    fillAndEdge(cr, p.colour, std::max(1.0, r / 10));
    source(cr, darker(p.colour, 0.4));
    cairo_set_line_width(cr, std::max(0.8, r / 12));
    // The midrib runs from near the tip at -0.8r down past the leaf's base at 0.75r to r, so it
    // also serves as the stalk.
    line(cr, 0, -r * 0.8, 0, r);
    cairo_stroke(cr);
    cairo_restore(cr);
}

/// A pennant on its pole, its cloth waving along its length.
void flag(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height, pole = w * 0.18, phase = phaseOf(p) * 2 * kPi;
    // The pole is painted first, so the cloth drawn next covers its upper part.
    cairo_rectangle(cr, pole - w * 0.03, h * 0.08, w * 0.06, h * 0.88);
    fillAndEdge(cr, {0.5, 0.35, 0.2}, 1);
    const double top = h * 0.12, depth = h * 0.36;
    cairo_move_to(cr, pole, top);
    // The top edge takes ten segments across 0.76w. The wave's amplitude scales with i/10, so at
    // the pole (i = 0) the cloth has no offset and is held still, and the offset is largest at the
    // free end.
    for (int i = 1; i <= 10; ++i) {
        const double x = pole + (w * 0.76) * i / 10;
        cairo_line_to(cr, x, top + std::sin(phase + i * 0.6) * h * 0.05 * i / 10);
    }
    // The bottom edge returns from tip to pole. Its depth tapers from the full 0.36h at the pole
    // to half that at the tip, which gives the pennant shape; at i = 10 it lies 0.18h below top,
    // plus the wave.
    for (int i = 10; i >= 0; --i) {
        const double x = pole + (w * 0.76) * i / 10;
        cairo_line_to(cr, x,
                      top + depth * (1 - 0.5 * i / 10) + std::sin(phase + i * 0.6) * h * 0.05 * i / 10);
    }
    cairo_close_path(cr);
    fillAndEdge(cr, p.colour, 1.5);
}

/// A flickering flame on a torch's handle (or on nothing, for a candle's wick).
void flame(cairo_t* cr, const PictureRecipe& p, bool handle) {
    const double w = p.width, h = p.height, cx = w / 2, phase = phaseOf(p) * 2 * kPi;
    // A torch's flame rises 0.45h from the handle's top at 0.5h. A candle's flame rises 0.8h from
    // near the bottom at 0.92h.
    const double base = handle ? h * 0.5 : h * 0.92, tall = (handle ? h * 0.45 : h * 0.8);
    if (handle) {
        // The handle is a trapezoid 0.2w wide at the flame and 0.1w wide at the bottom.
        cairo_move_to(cr, cx - w * 0.1, h * 0.5);
        cairo_line_to(cr, cx + w * 0.1, h * 0.5);
        cairo_line_to(cr, cx + w * 0.05, h * 0.98);
        cairo_line_to(cr, cx - w * 0.05, h * 0.98);
        cairo_close_path(cr);
        fillAndEdge(cr, {0.45, 0.3, 0.18}, 1);
    }
    // The outer flame is drawn first at full size in the picture's colour. A pale core at 0.55
    // scale is then filled over it.
    for (const double scale : {1.0, 0.55}) {
        const double sway = std::sin(phase) * w * 0.06 * scale,
                     top = base - tall * scale * (0.9 + 0.1 * std::cos(phase * 2));
        cairo_move_to(cr, cx + sway, top);
        cairo_curve_to(cr, cx + w * 0.3 * scale, base - tall * 0.4 * scale, cx + w * 0.2 * scale, base, cx,
                       base);
        cairo_curve_to(cr, cx - w * 0.2 * scale, base, cx - w * 0.3 * scale, base - tall * 0.4 * scale,
                       cx + sway, top);
        // Comparing doubles exactly is reliable here because scale takes only the literal values
        // from the list above.
        if (scale == 1.0) {
            fillAndEdge(cr, p.colour, 1);
        } else {
            source(cr, {1, 0.93, 0.55});
            cairo_fill(cr);
        }
    }
}

/// A rocket with fins and a sparking tail.
void rocket(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height, cx = w / 2, phase = phaseOf(p) * 2 * kPi;
    source(cr, {1, 0.8, 0.3}, 0.9);
    // All five sparks go into one path and are filled once. They step down 0.03h each, from 0.82h
    // to 0.94h, and sway sideways at three times the phase rate, offset 1.3 radians apart.
    for (int spark = 0; spark < 5; ++spark) {
        const double a = phase * 3 + spark * 1.3;
        ellipse(cr, cx + std::sin(a) * w * 0.12, h * (0.82 + 0.03 * spark), w * 0.03, w * 0.03);
    }
    cairo_fill(cr);
    // The body is painted after the sparks, so its base at 0.7h covers the top of the tail.
    cairo_move_to(cr, cx, h * 0.05);
    cairo_curve_to(cr, cx + w * 0.14, h * 0.2, cx + w * 0.1, h * 0.6, cx + w * 0.1, h * 0.7);
    cairo_line_to(cr, cx - w * 0.1, h * 0.7);
    cairo_curve_to(cr, cx - w * 0.1, h * 0.6, cx - w * 0.14, h * 0.2, cx, h * 0.05);
    fillAndEdge(cr, p.colour, 1.5);
    // Each fin spans from 0.5h on the body to a point 0.22w out at 0.76h and back to the base.
    for (const int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * w * 0.1, h * 0.5);
        cairo_line_to(cr, cx + side * w * 0.22, h * 0.76);
        cairo_line_to(cr, cx + side * w * 0.1, h * 0.7);
        cairo_close_path(cr);
        fillAndEdge(cr, darker(p.colour, 0.2), 1);
    }
}

/// A sun whose pointed rays turn around its face.
void sunFigure(cairo_t* cr, const PictureRecipe& p) {
    // r is a quarter of the smaller side, so rays reaching 1.9r stay within 0.475 of that side
    // from the centre and fit inside the picture.
    const double cx = p.width / 2.0, cy = p.height / 2.0, r = std::min(cx, cy) * 0.5;
    // Over one unit of phase the rays turn by 2π/12, one ray's spacing, so the last step lines up
    // with the first.
    const double turn = phaseOf(p) * 2 * kPi / 12;
    for (int ray = 0; ray < 12; ++ray) {
        const double a = turn + ray * 2 * kPi / 12;
        // Each ray is a triangle with its base 0.15 radians either side of the ray's angle, just
        // outside the face at 1.05r. All twelve are filled in one call.
        cairo_move_to(cr, cx + std::cos(a - 0.15) * r * 1.05, cy + std::sin(a - 0.15) * r * 1.05);
        cairo_line_to(cr, cx + std::cos(a) * r * 1.9, cy + std::sin(a) * r * 1.9);
        cairo_line_to(cr, cx + std::cos(a + 0.15) * r * 1.05, cy + std::sin(a + 0.15) * r * 1.05);
        cairo_close_path(cr);
    }
    fillAndEdge(cr, lighter(p.colour, 0.1), 1.5);
    // The face disc is painted after the rays and covers their bases.
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    fillAndEdge(cr, p.colour, 2);
    // A face: the sun reads as a character, never as a ball.
    source(cr, darker(p.colour, 0.6));
    cairo_set_line_width(cr, std::max(1.5, r / 12));
    // In cairo's downward y axis, angles 0.2π to 0.8π sweep the lower part of the circle, so this
    // arc is a smile below the centre.
    cairo_arc(cr, cx, cy + r * 0.1, r * 0.45, kPi * 0.2, kPi * 0.8);
    cairo_stroke(cr);
    ellipse(cr, cx - r * 0.3, cy - r * 0.2, r * 0.08, r * 0.12);
    ellipse(cr, cx + r * 0.3, cy - r * 0.2, r * 0.08, r * 0.12);
    cairo_fill(cr);
}

/// A band of water whose top is a row of rounded crests, each capped with foam, moving one crest
/// along over the steps. The crests are as far apart as the band is tall, so a band moved on by its
/// height looks the same.
void waves(cairo_t* cr, const PictureRecipe& p) {
    // Because the crest spacing equals h, shift moves the crests one full spacing over one unit of
    // phase.
    const double w = p.width, h = p.height, crest = h, shift = phaseOf(p) * crest;
    const double top = h * 0.12, trough = h * 0.32;
    const auto surface = [&] {
        cairo_move_to(cr, 0, h);
        // The path starts one spacing to the left of 0, moved on by shift, so the first crest
        // still covers the left edge after the crests slide right.
        cairo_line_to(cr, -crest + shift, trough);
        for (double x = -crest + shift; x < w; x += crest) {
            // Within each spacing the surface rises from the trough to a flat top at 0.6 of the
            // spacing and falls back to the trough at 1.0. The loop stops once x reaches w, and
            // the closing line to (w, h) seals the band.
            cairo_curve_to(cr, x + crest * 0.3, trough, x + crest * 0.35, top, x + crest * 0.6, top);
            cairo_curve_to(cr, x + crest * 0.8, top, x + crest * 0.85, trough, x + crest, trough);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
    };
    surface();
    // The vertical gradient runs from the crest line down to the bottom, so the water darkens with
    // depth.
    cairo_pattern_t* depth = cairo_pattern_create_linear(0, top, 0, h);
    stop(depth, 0, lighter(p.colour, 0.25));
    stop(depth, 1, darker(p.colour, 0.25));
    cairo_set_source(cr, depth);
    cairo_fill(cr);
    cairo_pattern_destroy(depth);
    // Foam on each crest's front, and a streak of light under it.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The foam arcs and light streaks for all crests form one path and are stroked together, so
    // all of them use the source and width set after the loop.
    for (double x = -crest + shift; x < w; x += crest) {
        cairo_move_to(cr, x + crest * 0.38, top + h * 0.08);
        cairo_curve_to(cr, x + crest * 0.45, top, x + crest * 0.7, top - h * 0.01, x + crest * 0.78,
                       top + h * 0.1);
        cairo_move_to(cr, x + crest * 0.1, h * 0.6);
        cairo_line_to(cr, x + crest * 0.35, h * 0.6);
    }
    source(cr, lighter(p.colour, 0.7), 0.9);
    cairo_set_line_width(cr, std::max(2.0, h * 0.06));
    cairo_stroke(cr);
}

/// Water: jets arching from a basin (square pictures) or waves fading out at both ends (wide ones),
/// so a band shorter than the screen melts into the sea behind it.
void water(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height, phase = phaseOf(p) * 2 * kPi;
    // Only pictures more than twice as wide as tall get waves; every other picture gets the
    // fountain.
    if (w > 2 * h) {
        // The waves are painted into an offscreen group, and that group is then drawn through a
        // mask.
        cairo_push_group(cr);
        waves(cr, p);
        cairo_pop_group_to_source(cr);
        // The mask's alpha climbs from 0 to 1 over the first 12% of the width and falls back over
        // the last 12%. For w = 800, each end fades over 96 units.
        cairo_pattern_t* ends = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgba(ends, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(ends, 0.12, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(ends, 0.88, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(ends, 1, 0, 0, 0, 0);
        cairo_mask(cr, ends);
        cairo_pattern_destroy(ends);
        return;
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, std::max(2.0, w / 18));
    source(cr, lighter(p.colour, 0.3));
    for (const int side : {-1, 1}) {
        // The jets' reach breathes between 0.25w and 0.35w as the phase turns, and the two jets
        // arch out as mirror images from the basin's centre.
        const double reach = w * (0.3 + 0.05 * std::sin(phase));
        cairo_move_to(cr, w / 2, h * 0.7);
        cairo_curve_to(cr, w / 2 + side * reach * 0.3, h * 0.05, w / 2 + side * reach, h * 0.2,
                       w / 2 + side * reach, h * 0.7);
    }
    cairo_stroke(cr);
    // The basin is painted after the jets, so it hides the points where they start.
    cairo_rectangle(cr, w * 0.15, h * 0.72, w * 0.7, h * 0.22);
    fillAndEdge(cr, {0.62, 0.6, 0.55}, 1.5);
}

/// A cannon barrel on a wheeled carriage; smoke grows from the muzzle over the steps.
void cannon(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height, phase = phaseOf(p);
    cairo_save(cr);
    // The barrel is drawn about a pivot at (0.4w, 0.55h). A rotation of -0.35 radians tilts the
    // muzzle upward in cairo's downward y axis.
    cairo_translate(cr, w * 0.4, h * 0.55);
    cairo_rotate(cr, -0.35);
    roundedRect(cr, -w * 0.25, -h * 0.13, w * 0.62, h * 0.26, h * 0.1);
    fillAndEdge(cr, darker(p.colour, 0.3), 2);
    // The darker band near the end of the barrel marks the muzzle.
    cairo_rectangle(cr, w * 0.33, -h * 0.16, w * 0.06, h * 0.32);
    fillAndEdge(cr, darker(p.colour, 0.45), 1.5);
    // Restoring before the carriage keeps the carriage and wheel upright.
    cairo_restore(cr);
    cairo_move_to(cr, w * 0.15, h * 0.85);
    cairo_line_to(cr, w * 0.6, h * 0.85);
    cairo_line_to(cr, w * 0.45, h * 0.55);
    cairo_line_to(cr, w * 0.25, h * 0.55);
    cairo_close_path(cr);
    fillAndEdge(cr, {0.5, 0.34, 0.2}, 2);
    cairo_arc(cr, w * 0.35, h * 0.82, h * 0.14, 0, 2 * kPi);
    fillAndEdge(cr, {0.42, 0.28, 0.16}, 2);
    // Smoke is shown only for phases strictly between 0.1 and 0.7. Its radius grows as 0.24h times
    // the phase, so at 0.5 each puff has a radius of 0.12h.
    if (phase > 0.1 && phase < 0.7) {
        const double puff = h * 0.12 * (phase * 2);
        for (int i = 0; i < 3; ++i) {
            // cairo_new_sub_path stops cairo_arc from joining each puff to the previous one with a
            // line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, w * (0.78 + 0.05 * i), h * (0.22 - 0.05 * i), puff, 0, 2 * kPi);
        }
        source(cr, {0.85, 0.85, 0.85}, 0.8);
        cairo_fill(cr);
    }
}

/// A springy pad on two legs, squashed and stretched over the steps.
void trampoline(cairo_t* cr, const PictureRecipe& p) {
    // sag follows half a sine wave. It is 0 at phase 0 and deepest, 0.18h, at phase 0.5.
    const double w = p.width, h = p.height, sag = h * 0.18 * std::sin(phaseOf(p) * kPi);
    cairo_set_line_width(cr, std::max(2.0, h / 14));
    source(cr, {0.3, 0.3, 0.32});
    cairo_move_to(cr, w * 0.15, h * 0.95);
    cairo_line_to(cr, w * 0.2, h * 0.35);
    cairo_move_to(cr, w * 0.85, h * 0.95);
    cairo_line_to(cr, w * 0.8, h * 0.35);
    cairo_stroke(cr);
    // The spring's zig-zag under the pad.
    cairo_move_to(cr, w * 0.5, h * 0.95);
    // The zig-zag alternates between 0.44w and 0.56w over six points, each raised by (0.55h +
    // sag)/6.
    for (int i = 1; i <= 6; ++i)
        cairo_line_to(cr, w * (i % 2 ? 0.44 : 0.56), h * 0.95 - (h * 0.55 + sag) * i / 6);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.08, h * 0.3);
    // Both pad edges bow down by sag through their middle control points, while the ends stay
    // fixed at 0.08w and 0.92w.
    cairo_curve_to(cr, w * 0.35, h * 0.3 + sag, w * 0.65, h * 0.3 + sag, w * 0.92, h * 0.3);
    cairo_line_to(cr, w * 0.92, h * 0.42);
    cairo_curve_to(cr, w * 0.65, h * 0.42 + sag, w * 0.35, h * 0.42 + sag, w * 0.08, h * 0.42);
    cairo_close_path(cr);
    fillAndEdge(cr, p.colour, 2);
}

/// A hot-air balloon: a striped envelope over a basket on ropes.
void balloon(cairo_t* cr, const PictureRecipe& p) {
    const double w = p.width, h = p.height, cx = w / 2;
    cairo_set_line_width(cr, 1);
    source(cr, {0.3, 0.2, 0.1});
    // The ropes are drawn before the envelope, so the envelope covers their upper ends.
    line(cr, cx - w * 0.2, h * 0.58, cx - w * 0.08, h * 0.82);
    line(cr, cx + w * 0.2, h * 0.58, cx + w * 0.08, h * 0.82);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - w * 0.1, h * 0.8, w * 0.2, h * 0.16);
    fillAndEdge(cr, {0.6, 0.42, 0.22}, 1.5);
    cairo_move_to(cr, cx, h * 0.02);
    cairo_curve_to(cr, cx + w * 0.55, h * 0.02, cx + w * 0.4, h * 0.45, cx + w * 0.12, h * 0.66);
    cairo_line_to(cr, cx - w * 0.12, h * 0.66);
    cairo_curve_to(cr, cx - w * 0.4, h * 0.45, cx - w * 0.55, h * 0.02, cx, h * 0.02);
    cairo_close_path(cr);
    fillAndEdge(cr, p.colour, 2);
    cairo_save(cr);
    // The centre stripe repeats the envelope's outline at a narrower width, so it stays inside the
    // envelope.
    cairo_move_to(cr, cx, h * 0.02);
    cairo_curve_to(cr, cx + w * 0.18, h * 0.1, cx + w * 0.12, h * 0.5, cx + w * 0.04, h * 0.66);
    cairo_line_to(cr, cx - w * 0.04, h * 0.66);
    cairo_curve_to(cr, cx - w * 0.12, h * 0.5, cx - w * 0.18, h * 0.1, cx, h * 0.02);
    source(cr, lighter(p.colour, 0.6));
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

// Styles with no painter here reach the default case and paint nothing.
void paintFigure(cairo_t* cr, const PictureRecipe& picture) {
    switch (picture.style) {
        case Style::Butterfly:
            butterfly(cr, picture);
            break;
        case Style::Lantern:
            lantern(cr, picture);
            break;
        case Style::Spider:
            spider(cr, picture);
            break;
        case Style::Ant:
            ant(cr, picture);
            break;
        case Style::Leaf:
            leaf(cr, picture);
            break;
        case Style::Flag:
            flag(cr, picture);
            break;
        // The torch and the flame share one painter; the flag chooses whether a handle is drawn.
        case Style::Torch:
            flame(cr, picture, true);
            break;
        case Style::Flame:
            flame(cr, picture, false);
            break;
        case Style::Rocket:
            rocket(cr, picture);
            break;
        case Style::Sun:
            sunFigure(cr, picture);
            break;
        case Style::Water:
            water(cr, picture);
            break;
        case Style::Cannon:
            cannon(cr, picture);
            break;
        case Style::Trampoline:
            trampoline(cr, picture);
            break;
        case Style::Balloon:
            balloon(cr, picture);
            break;
        default:
            break;
    }
}

}  // namespace assetgen
