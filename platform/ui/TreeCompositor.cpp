#include "platform/ui/TreeCompositor.h"

#include <cairo.h>

#include <cmath>

#include "platform/ui/Layer.h"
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
}  // namespace

void TreeCompositor::setMatrix(const CGAffineTransform& t) {
    const cairo_matrix_t matrix{snapped(t.a), snapped(t.b), snapped(t.c), snapped(t.d), t.tx, t.ty};
    cairo_set_matrix(cairo_, &matrix);
}

void TreeCompositor::draw(const View& view, const CGAffineTransform& toDevice) {
    const ViewState& state = view.shownState();
    if (view.isHidden() || !(state.alpha > 0) || !drawable(toDevice)) return;
    const bool visible = region_.intersects(CGRectApplyAffineTransform(state.bounds, toDevice));
    if (view.clipsToBounds() && !visible) return;
    // A translucent view fades together with its subtree, not each piece over the others.
    const bool group = state.alpha < 1;
    if (group) {
        cairo_identity_matrix(cairo_);
        cairo_push_group(cairo_);
    }
    if (visible) {
        setMatrix(toDevice);
        drawContent(view, state);
    }
    if (view.clipsToBounds()) {
        cairo_save(cairo_);
        setMatrix(toDevice);
        cairo_rectangle(cairo_, state.bounds.origin.x, state.bounds.origin.y, state.bounds.size.width,
                        state.bounds.size.height);
        cairo_clip(cairo_);
    }
    for (const Ref<View>& subview : view.subviews())
        draw(*subview, CGAffineTransformConcat(subview->shownState().toSuperview(), toDevice));
    if (view.clipsToBounds()) cairo_restore(cairo_);
    if (group) {
        cairo_identity_matrix(cairo_);
        cairo_pop_group_to_source(cairo_);
        cairo_paint_with_alpha(cairo_, state.alpha);
    }
}

void TreeCompositor::drawContent(const View& view, const ViewState& state) {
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
    cairo_save(cairo_);
    cairo_translate(cairo_, bounds.origin.x, bounds.origin.y);
    cairo_scale(cairo_, bounds.size.width / layer->width(), bounds.size.height / layer->height());
    cairo_set_source_surface(cairo_, layer->surface(), 0, 0);
    cairo_rectangle(cairo_, 0, 0, layer->width(), layer->height());
    cairo_fill(cairo_);
    cairo_restore(cairo_);
}

}  // namespace platform::ui
