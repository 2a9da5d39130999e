/*
 * Computes the pull tab's geometry as plain numbers and transforms, holding no view state. It
 * works out how far each state slides the tab in from its edge, the vector the tab views move by,
 * the page's transform per edge and orientation, the banner transform, the keyboard lift, and how
 * much the phone page shrinks for the keyboard. The controller combines slideForState with
 * outwardOffset to get a state's offset, and feeds reachBelow's result into squishForReach.
 */
#include "Quillet/ui/pulltab/CCPullTabGeometry.h"

#include <algorithm>

namespace quillet::pulltab {

using platform::CGAffineTransform;
using platform::CGPoint;

namespace {

// Matches the header's edge numbering.
enum Edge { kBottom = 0, kRight = 1, kTop = 2, kLeft = 3 };

// Orientations 1 and 2 are upright and isLandscape covers 3 and 4, so any other value counts as
// neither.
bool isUpright(int orientation) { return orientation == 1 || orientation == 2; }

/// A scale, then a translation within it.
CGAffineTransform scaledThenMoved(float sx, float sy, float tx, float ty) {
    // The translation is applied inside the scale. For example, scaledThenMoved(1, 0.9, 0, 320)
    // moves the page 320 × 0.9 = 288 points on screen.
    return platform::CGAffineTransformTranslate(platform::CGAffineTransformMakeScale(sx, sy), tx, ty);
}

}  // namespace

bool isLandscape(int orientation) { return orientation == 3 || orientation == 4; }

float slideForState(int state, int edge, int orientation, std::optional<float> bannerRowHeight) {
    switch (state) {
        case kClosed:
            return kClosedSlide;
        case kBanner:
            // Until the page has a row ready, the banner uses the fixed slide of 84.
            if (!bannerRowHeight) return kBannerSlideWithoutRow;
            // A row shorter than the long slide gets the banner margin added: a 50-point row
            // slides 50 + 34 = 84. A row of 354 or more stops at 354.
            return *bannerRowHeight < kLongSlide ? *bannerRowHeight + kBannerMargin : kLongSlide;
        case kExpanded: {
            const bool horizontalEdge = edge == kBottom || edge == kTop;
            // The long length applies when the edge lies along the screen's longer side: bottom or
            // top in portrait, left or right in landscape. For example, the bottom edge in
            // landscape gives 320.
            return horizontalEdge != isLandscape(orientation) ? kLongSlide : kShortSlide;
        }
        default:
            // kHidden and any unknown state don't slide in at all.
            return 0;
    }
}

// Bottom and right give positive components, top and left negative ones, and an unknown edge gives
// no movement.
CGPoint outwardOffset(int edge, float slide) {
    switch (edge) {
        case kBottom:
            return {0, slide};
        case kRight:
            return {slide, 0};
        case kTop:
            return {0, -slide};
        case kLeft:
            return {-slide, 0};
        default:
            return {0, 0};
    }
}

CGAffineTransform pageTransform(int edge, int orientation, bool shown) {
    switch (edge) {
        case kBottom:
            // When upright, a bottom page keeps its full size. In other orientations it is
            // squashed to 0.9 of its height and put away by the short slide instead of the long
            // one.
            if (isUpright(orientation)) return scaledThenMoved(1, 1, 0, shown ? 34 : kLongSlide);
            return scaledThenMoved(1, 0.9f, 0, shown ? 16.000004f : kShortSlide);
        case kRight:
            // The right edge mirrors this on the horizontal axis: full size in landscape,
            // otherwise 0.92 of the width and the short slide.
            if (isLandscape(orientation)) return scaledThenMoved(1, 1, shown ? 34 : kLongSlide, 0);
            return scaledThenMoved(0.92f, 1, shown ? 15.599995f : kShortSlide, 0);
        case kTop:
            if (isUpright(orientation)) return scaledThenMoved(1, 1, 0, shown ? 0 : -kLongSlide);
            return scaledThenMoved(1, 0.9f, 0, shown ? -16.000004f : -kShortSlide);
        case kLeft:
            if (isLandscape(orientation)) return scaledThenMoved(1, 1, shown ? 0 : -kLongSlide, 0);
            return scaledThenMoved(0.92f, 1, shown ? -20.599995f : -kShortSlide, 0);
        default:
            // Unknown edges leave the page untransformed.
            return platform::CGAffineTransformIdentity;
    }
}

// Width is scaled to 0.98; the height is unscaled, so the 34-point margin moves the page down 34
// points on screen.
CGAffineTransform bannerTransform() { return scaledThenMoved(0.98f, 1, 0, kBannerMargin); }

float keyboardLift(bool tablet, int edge, int orientation) {
    const bool landscape = isLandscape(orientation);
    // Phones lift by 81 in landscape and 130 in portrait whatever the edge. On tablets only the
    // bottom edge, and the side edges in landscape, lift.
    if (!tablet) return landscape ? 81 : 130;
    switch (edge) {
        case kBottom:
            return landscape ? 350 : 262;
        case kRight:
        case kLeft:
            return landscape ? 125 : 0;
        default:
            return 0;
    }
}

float reachBelow(CGPoint start, const std::function<bool(CGPoint)>& windowHolds) {
    // -5 marks a start point outside the window.
    if (!windowHolds(start)) return -5;
    int moves = 0;
    CGPoint point = start;
    do {
        ++moves;
        // The steps grow, so the probed points lie 5, 15, 30 and so on below the start. For
        // example, if the window holds the start and the point 5 below but not 15 below, moves
        // ends at 2 and the result is 5.
        point.y += 5.0f * moves;
    } while (windowHolds(point));
    return 5.0f * moves - 5;
}

float squishForReach(float reach, int orientation) {
    const bool landscape = isLandscape(orientation);
    const float lift = landscape ? 81 : 130;
    const float cap = landscape ? 81 : 32;
    // 162 minus the reach and the phone keyboard lift, clamped to 0 through the cap. In portrait a
    // reach of 0 gives 162 − 130 = 32, the cap, and a reach of 20 gives 12. In landscape a reach
    // of 0 gives 81.
    return std::clamp(162 - reach - lift, 0.0f, cap);
}

}  // namespace quillet::pulltab
