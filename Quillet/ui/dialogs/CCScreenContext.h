#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Value.h"

namespace platform::ui {
class View;
class Window;
}  // namespace platform::ui

namespace quillet {

class CCPrivateSession;
class CCUIDescription;

/// What one screen's skinned view is drawn from: the description's element, and the skin its
/// "type" names (null values when there is none).
struct CCSkinnedContent {
    platform::Value element;
    platform::Value skin;
};
CCSkinnedContent skinnedContent(const CCUIDescription& description);

// What the overlays and dialogs read of the session and the screen. Main thread only.
namespace screen {

/// The session, whose orientation notifications the screens observe; nullptr without one.
CCPrivateSession* session();
/// The session's device orientation (the device's own when there is no session).
int currentDeviceOrientation();
/// The rotation that stands a library root view upright for the current orientation.
platform::CGAffineTransform orientationTransform();
bool isTablet();
bool isLandscape(int orientation);
/// The application's first window, which the library's overlays cover; nullptr before there is one.
platform::ui::Window* topApplicationWindow();
/// The screen in the window's upright points.
platform::CGRect applicationFrame();

/// Takes `view` off its superview, if it is still on one.
void removeFromSuperview(platform::ui::View* view);

}  // namespace screen

/// Lets calls that arrive later (animation ends, timers, posted tasks) reach their receiver only
/// while it lives: the owner holds a lifeline and wraps each such call with guard().
class CCLifeline {
public:
    template <class F>
    auto guard(F call) const {
        return [alive = std::weak_ptr<char>(alive_), call = std::move(call)](auto&&... args) {
            if (alive.lock()) call(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

/// Runs one named view animation: `changes` made in the block, `ended` (when given) told its name
/// when it stops.
struct CCAnimationStep {
    std::string name;
    double duration = 0.2;
    double delay = 0;
    bool fromCurrentState = false;
};
void runAnimation(const CCAnimationStep& step, const std::function<void()>& changes,
                  std::function<void(const std::string& name)> ended);

}  // namespace quillet
