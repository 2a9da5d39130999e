#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Window.h"
#include "tests/support/SystemEvents.h"

namespace testsupport {

/// The toolkit's window over a game window of the screen's size, in orientation 3, on a manual
/// clock; fingers and the wheel come as system events placed in the toolkit window's points.
/// A member or base of a fixture (the test's binary links the toolkit).
class ToolkitOverlay {
public:
    ToolkitOverlay() {
        platform::RunLoop::main().setClock(clock_);
        host_ = platform::Window::windowWithFrame(platform::CGRectMake(0, 0, 1024, 768));
        ui_->makeKeyAndVisible();
        overlay_ = std::make_unique<platform::ui::Overlay>(host_.get(), ui_.get());
        platform::Application::sharedApplication().pumpEvents();
    }
    ~ToolkitOverlay() {
        overlay_.reset();
        for (const auto& view : std::vector(ui_->subviews())) view->removeFromSuperview();
        platform::RunLoop::main().runFor(0);
        platform::RunLoop::main().setClock(nullptr);
    }
    ToolkitOverlay(const ToolkitOverlay&) = delete;
    ToolkitOverlay& operator=(const ToolkitOverlay&) = delete;

    /// Orientation 3 shows window point (x, y) at screen point (y, 768 - x).
    static platform::CGPoint onScreen(platform::CGPoint inWindow) {
        return platform::CGPointMake(inWindow.y, 768 - inWindow.x);
    }
    void finger(Uint32 type, platform::CGPoint inWindow, SDL_FingerID id = 1) {
        const platform::CGPoint at = onScreen(inWindow);
        pushFinger(host_->windowID(), type, 1, id, at.x / 1024, at.y / 768);
        platform::Application::sharedApplication().pumpEvents();
    }
    void wheel(platform::CGPoint inWindow, float notches) {
        const platform::CGPoint at = onScreen(inWindow);
        pushMouseWheel(host_->windowID(), int(at.x), int(at.y), notches);
        platform::Application::sharedApplication().pumpEvents();
    }
    /// A key pressed on the keyboard.
    void press(SDL_Keycode key) {
        pushKeyDown(host_->windowID(), key);
        platform::Application::sharedApplication().pumpEvents();
    }
    /// Text typed on the keyboard.
    void type(const char* text) {
        pushTextInput(host_->windowID(), text);
        platform::Application::sharedApplication().pumpEvents();
    }
    /// Moves the clock on by `seconds`, firing what falls due.
    void run(double seconds) { platform::RunLoop::main().runFor(seconds); }

    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>(100);
    platform::Ref<platform::Window> host_;
    platform::Ref<platform::ui::Window> ui_ = platform::makeRef<platform::ui::Window>();
    std::unique_ptr<platform::ui::Overlay> overlay_;
};

}  // namespace testsupport
