#pragma once

#include <numbers>

#include "platform/foundation/Ref.h"
#include "platform/ui/View.h"

namespace testsupport {

inline constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

/// A view of type V over the whole of `root`, turned by `turn` as the social screens' hosts are
/// (a quarter for orientation 3, minus a quarter for 4): its bounds are landscape.
template <class V = platform::ui::View>
platform::Ref<V> addTurnedHost(platform::ui::View* root, float turn) {
    auto host = platform::makeRef<V>();
    host->setTransform(platform::CGAffineTransformMakeRotation(turn));
    host->setFrame(root->bounds());
    root->addSubview(host);
    return host;
}

}  // namespace testsupport
