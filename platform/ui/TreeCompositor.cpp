#include "platform/ui/TreeCompositor.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/Layer.h"
#include "platform/ui/SubviewMap.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {
// A quarter turn in floats leaves entries like 4e-8 where 0 is meant, which would blur the edges
// of every layer by resampling.
double snapped(float value) { return std::fabs(value) < 1e-5f ? 0.0 : double(value); }

/// Whether the map shows anything: cairo refuses (and stops drawing for good) on a matrix that
/// flattens space, such as a view scaled to 0.
bool drawable(const CGAffineTransform& t) {
    const float determinant = t.a * t.d - t.b * t.c;
    return std::isfinite(determinant) && std::fabs(determinant) > 1e-9f && std::isfinite(t.tx) &&
           std::isfinite(t.ty);
}
/// Where `bounds` stand on the device, as a box of sizes not below 0. A map that keeps rectangles
/// upright (most views') needs two corners of the four.
CGRect shownBox(CGRect bounds, const CGAffineTransform& t) {
    if (!((t.b == 0 && t.c == 0) || (t.a == 0 && t.d == 0))) return CGRectApplyAffineTransform(bounds, t);
    const CGPoint one = CGPointApplyAffineTransform(bounds.origin, t);
    const CGPoint other = CGPointApplyAffineTransform(
        CGPointMake(bounds.origin.x + bounds.size.width, bounds.origin.y + bounds.size.height), t);
    return CGRectMake(std::min(one.x, other.x), std::min(one.y, other.y), std::fabs(other.x - one.x),
                      std::fabs(other.y - one.y));
}

/// A subview's map onto the device from its superview's. Most views are not transformed: their
/// bounds only move into place.
CGAffineTransform subviewToDevice(const ViewState& state, const CGAffineTransform& toDevice) {
    if (!CGAffineTransformIsIdentity(state.transform))
        return CGAffineTransformConcat(state.toSuperview(), toDevice);
    const CGRect& bounds = state.bounds;
    const float dx = state.center.x - (bounds.origin.x + bounds.size.width / 2);
    const float dy = state.center.y - (bounds.origin.y + bounds.size.height / 2);
    return CGAffineTransformConcat(CGAffineTransformMakeTranslation(dx, dy), toDevice);
}
}  // namespace

void TreeCompositor::setMatrix(const CGAffineTransform& t) {
    const cairo_matrix_t matrix{snapped(t.a), snapped(t.b), snapped(t.c), snapped(t.d), t.tx, t.ty};
    cairo_set_matrix(cairo_, &matrix);
}

void TreeCompositor::draw(const View& view, const CGAffineTransform& toDevice) {
    const ViewState& state = view.shownState();
    if (view.isHidden() || !(state.alpha > 0) || !drawable(toDevice)) return;
    const bool visible = region_.intersects(shownBox(state.bounds, toDevice));
    if (!visible && (view.clipsToBounds() || view.subviews().empty())) return;
    // A translucent view fades together with its subtree, not each piece over the others.
    const bool group = state.alpha < 1;
    if (group) {
        cairo_identity_matrix(cairo_);
        cairo_push_group(cairo_);
    }
    if (visible) {
        setMatrix(toDevice);
        drawContent(view, state, toDevice);
    }
    if (view.clipsToBounds()) {
        cairo_save(cairo_);
        setMatrix(toDevice);
        cairo_rectangle(cairo_, state.bounds.origin.x, state.bounds.origin.y, state.bounds.size.width,
                        state.bounds.size.height);
        cairo_clip(cairo_);
    }
    const CGAffineTransform contentToDevice = CGAffineTransformConcat(state.contentToBounds(), toDevice);
    const std::vector<Ref<View>>& subviews = view.subviews();
    if (const SubviewMap* map = view.subviewMap()) {
        // Only the subviews the map finds under the region, in their order.
        const CGAffineTransform deviceToContent = CGAffineTransformInvert(contentToDevice);
        std::vector<std::size_t> found;
        for (const CGRect& rect : region_.rects())
            map->collect(CGRectApplyAffineTransform(rect, deviceToContent), &found);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        for (std::size_t i : found)
            draw(*subviews[i], subviewToDevice(subviews[i]->shownState(), contentToDevice));
    } else {
        for (const Ref<View>& subview : subviews)
            draw(*subview, subviewToDevice(subview->shownState(), contentToDevice));
    }
    if (view.clipsToBounds()) cairo_restore(cairo_);
    if (group) {
        cairo_identity_matrix(cairo_);
        cairo_pop_group_to_source(cairo_);
        cairo_paint_with_alpha(cairo_, state.alpha);
    }
}

void TreeCompositor::drawContent(const View& view, const ViewState& state,
                                 const CGAffineTransform& toDevice) {
    const CGRect& bounds = state.bounds;
    const Color& background = state.backgroundColor;
    if (background.alpha > 0) {
        cairo_set_source_rgba(cairo_, background.red, background.green, background.blue, background.alpha);
        cairo_rectangle(cairo_, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
        cairo_fill(cairo_);
    }
    const Layer* layer = view.layer();
    if (!layer || layer->width() == 0 || layer->height() == 0) return;
    if (!(bounds.size.width > 0 && bounds.size.height > 0)) return;
    // The drawing fills the bounds, stretched when they changed size since it was made.
    const CGSize drawn = layer->drawnSize();
    if (!(drawn.width > 0 && drawn.height > 0)) return;
    const float scaleX = bounds.size.width / drawn.width, scaleY = bounds.size.height / drawn.height;
    const CGPoint phase = layer->phase();
    const CGAffineTransform layerToDevice = CGAffineTransformTranslate(
        CGAffineTransformScale(CGAffineTransformTranslate(toDevice, bounds.origin.x, bounds.origin.y), scaleX,
                               scaleY),
        -phase.x, -phase.y);
    if (drawWholePixels(*layer, layerToDevice)) return;
    cairo_save(cairo_);
    cairo_translate(cairo_, bounds.origin.x, bounds.origin.y);
    cairo_scale(cairo_, scaleX, scaleY);
    cairo_translate(cairo_, -phase.x, -phase.y);
    cairo_set_source_surface(cairo_, layer->surface(), 0, 0);
    cairo_rectangle(cairo_, 0, 0, layer->width(), layer->height());
    cairo_fill(cairo_);
    cairo_restore(cairo_);
}

bool TreeCompositor::drawWholePixels(const Layer& layer, const CGAffineTransform& layerToDevice) {
    QuarterTurn turn;
    if (!QuarterTurn::of(layerToDevice, &turn)) return false;
    const CGRect shown = CGRectApplyAffineTransform(
        CGRectMake(0, 0, float(layer.width()), float(layer.height())), layerToDevice);
    const double x = std::round(shown.origin.x), y = std::round(shown.origin.y);
    if (std::fabs(x - shown.origin.x) > kWholePixel || std::fabs(y - shown.origin.y) > kWholePixel)
        return false;
    // Pixels that stand on the device's own pixels are copied as they are: a plain blit, where
    // painting through the turn would sample each one. Around the ink there is nothing to copy.
    const PixelBox ink = layer.turnedInkBox(turn);
    if (ink.empty()) return true;
    cairo_save(cairo_);
    cairo_identity_matrix(cairo_);
    cairo_set_source_surface(cairo_, layer.turnedSurface(turn), x, y);
    cairo_rectangle(cairo_, x + ink.x, y + ink.y, ink.width, ink.height);
    cairo_fill(cairo_);
    cairo_restore(cairo_);
    return true;
}

}  // namespace platform::ui
