/*
 * Walks a node tree and collects the screen boxes of visible menu items and non-empty TTF labels
 * that reach the screen. It then turns layout problems into readable sentences. A box running past
 * the screen's edge is reported, and so is any pair of buttons that overlap, with half a point of
 * slack for rounding.
 */
#include "tests/Classes/ScreenLayout.h"

#include <cmath>

#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "platform/foundation/Format.h"

namespace vantorals::test {

namespace {

// Buttons are recorded as exactly "button", while labels start with "label".
bool isButton(const ShownBox& shown) { return shown.what.rfind("button", 0) == 0; }

std::string describe(const ShownBox& shown) {
    const platform::CGRect& r = shown.box;
    return platform::format("%s at (%.0f, %.0f) %.0f x %.0f", shown.what.c_str(), r.origin.x, r.origin.y,
                            r.size.width, r.size.height);
}

void collectShown(nimbrel2d::CCNode* node, platform::CGRect screen, std::vector<ShownBox>& found) {
    // An invisible node hides its whole subtree, so its children are not visited.
    if (!node || !node->visible()) return;
    const auto* label = dynamic_cast<nimbrel2d::CCLabelTTF*>(node);
    const bool button = dynamic_cast<nimbrel2d::CCMenuItem*>(node) != nullptr;
    // An empty label is not recorded, but its children are still walked.
    if (button || (label && !label->string().empty())) {
        const platform::CGSize size = node->contentSize();
        // The content rectangle is mapped into world points, giving the axis-aligned box around
        // the node's transformed rectangle.
        const platform::CGRect box = platform::CGRectApplyAffineTransform({{0, 0}, {size.width, size.height}},
                                                                          node->nodeToWorldTransform());
        // Boxes wholly off screen are dropped; boxes only partly off are kept, and layoutFaults
        // reports them.
        if (platform::CGRectIntersectsRect(box, screen)) {
            found.push_back({button ? "button" : "label \"" + label->string() + "\"", box});
        }
    }
    nimbrel2d::CCArray* kids = node->children();
    for (unsigned i = 0; kids && i < kids->count(); ++i)
        collectShown(static_cast<nimbrel2d::CCNode*>(kids->objectAtIndex(i)), screen, found);
}

}  // namespace

std::vector<ShownBox> shownButtonsAndLabels(nimbrel2d::CCNode* root, platform::CGSize screen) {
    std::vector<ShownBox> found;
    collectShown(root, {{0, 0}, screen}, found);
    return found;
}

std::vector<std::string> layoutFaults(const std::vector<ShownBox>& boxes, platform::CGSize screen) {
    // Boxes are measured in float points: half a point of rounding is no fault.
    constexpr float kSlack = 0.5f;
    std::vector<std::string> faults;
    for (const ShownBox& shown : boxes) {
        const platform::CGRect& r = shown.box;
        // On a 1024-point-wide screen, a box at x 1000 with width 24.4 ends at 1024.4 and passes,
        // while width 25 is reported.
        if (r.origin.x < -kSlack || r.origin.y < -kSlack ||
            r.origin.x + r.size.width > screen.width + kSlack ||
            r.origin.y + r.size.height > screen.height + kSlack) {
            faults.push_back(describe(shown) + " runs past the screen's edge");
        }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            // Only button pairs are compared, so labels may sit over buttons or over each other. j
            // > i checks each pair once.
            if (!isButton(boxes[i]) || !isButton(boxes[j])) continue;
            // Only the first box is shrunk by half a point on each side, so an overlap under half
            // a point is not reported.
            const platform::CGRect inset = platform::CGRectInset(boxes[i].box, kSlack, kSlack);
            if (platform::CGRectIntersectsRect(inset, boxes[j].box))
                faults.push_back(describe(boxes[i]) + " overlaps " + describe(boxes[j]));
        }
    }
    return faults;
}

}  // namespace vantorals::test
