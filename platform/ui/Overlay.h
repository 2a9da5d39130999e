#pragma once

#include <limits>
#include <memory>

#include "platform/app/WindowOverlay.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/TouchRouter.h"

namespace platform {
class Window;
}

namespace platform::ui {

class Window;

/// Shows a toolkit window over a window of the screen, after each frame the engine presents.
/// Touches that begin on one of its views stay with the toolkit; the rest go to the game. Text
/// typed goes to its first responder. When the toolkit changes while the engine presents nothing
/// (its director paused), the last frame is presented again with the change, within a refresh or
/// so, and at the refresh rate while the change goes on.
class Overlay : public WindowOverlay {
public:
    /// Takes `host`'s overlay slot until destroyed.
    Overlay(platform::Window* host, Window* window);
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    Window* window() const { return window_.get(); }

    bool hasContent() override;
    OverlayPixels preparePixels() override;
    bool claimsTouchAt(CGPoint location) override;
    void scrollWheel(CGPoint location, CGPoint delta) override;
    void touchesBegan(const platform::TouchSet& touches, platform::Event* event) override;
    void touchesMoved(const platform::TouchSet& touches, platform::Event* event) override;
    void touchesEnded(const platform::TouchSet& touches, platform::Event* event) override;
    void touchesCancelled(const platform::TouchSet& touches, platform::Event* event) override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    /// Asks the window's views, topmost first, to close what they show (Window::cancelTopmost).
    bool cancel() override;

private:
    class Refresher;

    Ref<platform::Window> host_;
    Ref<Window> window_;
    TouchRouter router_;
    std::shared_ptr<Refresher> refresher_;
    double lastPrepared_ = -std::numeric_limits<double>::infinity();
};

}  // namespace platform::ui
