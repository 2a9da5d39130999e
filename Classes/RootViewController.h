#pragma once

#include "platform/app/View.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace vantorals {

class SocialService;

/// Holds the GL view and decides which orientations the game follows. Old devices keep the view
/// still and have the director turn its drawing (telling the social service's screens); every other
/// device lets the screen turn the view, in landscape only.
class RootViewController : public platform::Object {
public:
    /// `social` is not owned and must outlive the controller.
    explicit RootViewController(SocialService& social) : social_(social) {}

    platform::View* view() const { return view_.get(); }
    void setView(platform::View* view) { view_ = view; }

    /// Orientations: 1 portrait, 2 upside down, 3 landscape left, 4 landscape right.
    bool shouldAutorotateToInterfaceOrientation(int orientation);
    /// The director's GL view takes the screen's bounds turned to the new orientation (the long
    /// side across in landscape), in pixels; the social service hears of the turn.
    void willRotateToInterfaceOrientation(int orientation, double duration);
    void didRotateFromInterfaceOrientation(int orientation);

private:
    SocialService& social_;
    platform::Ref<platform::View> view_;
};

}  // namespace vantorals
