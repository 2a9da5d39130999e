#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"

namespace nimbrel2d {
class CCNode;
}

namespace vantorals::test {

/// A button or a label as the player sees it: what it is (for messages) and its box in screen
/// points (y up).
struct ShownBox {
    std::string what;
    platform::CGRect box;
};

/// The boxes of the buttons (menu items) and of the labels drawn under `root`: only those shown
/// (every node up to the root visible) and on the screen at least in part; what lies wholly off
/// it is parked there until it slides in.
std::vector<ShownBox> shownButtonsAndLabels(nimbrel2d::CCNode* root, platform::CGSize screen);

/// What is wrong with the layout of the boxes on the screen, one line a fault: a box that runs
/// past the screen's edges, two buttons that overlap.
std::vector<std::string> layoutFaults(const std::vector<ShownBox>& boxes, platform::CGSize screen);

}  // namespace vantorals::test
