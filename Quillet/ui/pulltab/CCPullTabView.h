#pragma once

#include "platform/ui/View.h"

namespace quillet {

/// The pull tab's transparent root over the whole screen: a point is on it only where one of its
/// shown subviews takes it, so every other touch falls through to the game beneath.
class CCPullTabView : public platform::ui::View {
public:
    using View::View;
    bool pointInside(platform::CGPoint point, platform::ui::Event* event) override;

protected:
    ~CCPullTabView() override = default;
};

}  // namespace quillet
