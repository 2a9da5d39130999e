#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/ui/DirtyRegion.h"

struct _cairo;

namespace platform::ui {

class Layer;
class View;
struct ViewState;

/// Draws a view tree into a cairo context, back to front, as shown: transforms, alpha over each
/// subtree as a group, subviews cut at clipping views. Views outside the region are passed over;
/// the caller clips the context to the region.
class TreeCompositor {
public:
    TreeCompositor(_cairo* cairo, const DirtyRegion& region) : cairo_(cairo), region_(region) {}

    /// Draws `view` and its subtree; `toDevice` maps the view's bounds coordinates to the context's.
    void draw(const View& view, const CGAffineTransform& toDevice);

private:
    void setMatrix(const CGAffineTransform& transform);
    void drawContent(const View& view, const ViewState& state, const CGAffineTransform& toDevice);
    /// Copies `layer` onto the context when it shows there turned by whole quarters onto whole
    /// pixels; false, having drawn nothing, when it does not.
    bool drawWholePixels(const Layer& layer, const CGAffineTransform& layerToDevice);

    _cairo* cairo_;
    const DirtyRegion& region_;
};

}  // namespace platform::ui
