/*
 * Makes the full-screen root take a touch only where a visible subview accepts the point in its
 * own coordinates.
 */
#include "Quillet/ui/pulltab/CCPullTabView.h"

namespace quillet {

bool CCPullTabView::pointInside(platform::CGPoint point, platform::ui::Event* event) {
    for (const auto& subview : subviews()) {
        if (!subview->isHidden() && subview->pointInside(convertPointToView(point, subview.get()), event))
            return true;
    }
    return false;
}

}  // namespace quillet
