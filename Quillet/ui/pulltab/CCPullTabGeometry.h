#pragma once

#include <functional>
#include <optional>

#include "platform/foundation/Geometry.h"

namespace quillet::pulltab {

// Where the pull tab and its page stand. Edges: 0 bottom, 1 right, 2 top, 3 left. Orientations:
// 3 and 4 are landscape, every other value portrait.

enum State { kHidden = 0, kClosed = 1, kBanner = 2, kExpanded = 3 };

/// The slide of the closed tab, the banner's before its row is ready, the margin added to a banner
/// row, and the two lengths of an expanded tab.
inline constexpr float kClosedSlide = 25;
inline constexpr float kBannerSlideWithoutRow = 84;
inline constexpr float kBannerMargin = 34;
inline constexpr float kLongSlide = 354;
inline constexpr float kShortSlide = 320;
/// The page inside a tab view.
inline constexpr float kPageSide = 320;

bool isLandscape(int orientation);

/// How far a state slides the tab into the screen. `bannerRowHeight` is the banner row's height
/// once the page has a row ready for display, else nullopt.
float slideForState(int state, int edge, int orientation, std::optional<float> bannerRowHeight);
/// The slide as a vector pointing out of the screen from the edge: the tab views move by its
/// opposite.
platform::CGPoint outwardOffset(int edge, float slide);

/// The page's transform inside the tab view: shown, or put away beyond the edge.
platform::CGAffineTransform pageTransform(int edge, int orientation, bool shown);
/// The banner page: a little narrower, under the tab's handle.
platform::CGAffineTransform bannerTransform();

/// How far the tab moves up while a text field's keyboard is up.
float keyboardLift(bool tablet, int edge, int orientation);
/// How far below `start` the window still reaches: -5 when it does not hold `start`, else 5k - 5
/// after k growing steps down (5, 10, 15 ...) until it no longer holds the point.
float reachBelow(platform::CGPoint start, const std::function<bool(platform::CGPoint)>& windowHolds);
/// How much the phone's page is shortened for the keyboard, given the reach below it; capped
/// at 81 in landscape and 32 in portrait, never negative.
float squishForReach(float reach, int orientation);

}  // namespace quillet::pulltab
