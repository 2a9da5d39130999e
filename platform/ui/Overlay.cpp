/*
 * An Overlay joins a toolkit Window to a host platform window. It registers itself with the host
 * and routes touches, scrolling, text and cancelling into the window's views. On request it hands
 * over the window's screen pixels. A Refresher source on the main run loop keeps the host's text
 * input following the window. When a display pass is pending and no preparePixels came within the
 * fallback delay, it asks the host to present. lastPrepared_, stamped by preparePixels, is the
 * state the two share; the destructor removes the source before the overlay goes.
 */
#include "platform/ui/Overlay.h"

#include <algorithm>

#include "platform/app/DisplayLink.h"
#include "platform/app/Event.h"
#include "platform/app/Window.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
// Longer than one refresh, so a running engine's next frame comes first and shows the change.
constexpr double kFallbackDelay = 1.25 * DisplayLink::kRefreshInterval;

// lastPrepared_ and lastRequest_ are both stamped from this clock, so they can be compared.
double mainLoopNow() { return RunLoop::main().clock()->now(); }
}  // namespace

/// Presents the last frame again when the toolkit changed and no frame came since; keeps the
/// system's text input in step with the first responder.
class Overlay::Refresher : public RunLoopSource {
public:
    explicit Refresher(Overlay& overlay) : overlay_(overlay) {}

    // Text input is synced on every poll, before the display check. For example, with
    // lastPrepared_ at t and no later request, the host is asked at t plus 1.25 refresh intervals.
    void poll(RunLoop&) override {
        overlay_.host_->setTextInputActive(overlay_.window_->wantsTextInput());
        if (!overlay_.window_->needsDisplayPass() || mainLoopNow() < dueTime()) return;
        // Stamping the request pushes the next due time out, so a pass still pending does not ask
        // the host on every poll.
        lastRequest_ = mainLoopNow();
        // With nothing to show the frame is presented bare, once.
        if (!overlay_.hasContent()) overlay_.window_->displayIfNeeded();
        overlay_.host_->presentOverlay();
    }

    // No wake time is asked while no pass is pending; otherwise the due time is returned, which
    // may already be past.
    std::optional<double> nextWakeTime() const override {
        if (!overlay_.window_->needsDisplayPass()) return std::nullopt;
        return dueTime();
    }

private:
    double dueTime() const { return std::max(overlay_.lastPrepared_, lastRequest_) + kFallbackDelay; }

    Overlay& overlay_;
    // Starting at minus infinity lets the first due time rest on lastPrepared_ alone.
    double lastRequest_ = -std::numeric_limits<double>::infinity();
};

// The refresher refers to this overlay, so it must leave the run loop before the overlay is
// destroyed, as the destructor does first.
Overlay::Overlay(platform::Window* host, Window* window)
    : host_(host), window_(window), router_(window), refresher_(std::make_shared<Refresher>(*this)) {
    host_->setOverlay(this);
    RunLoop::main().addSource(refresher_);
}

Overlay::~Overlay() {
    RunLoop::main().removeSource(refresher_.get());
    // A different overlay registered on the same host since then is left in place.
    if (host_->overlay() == this) host_->setOverlay(nullptr);
    host_->setTextInputActive(false);
}

bool Overlay::hasContent() { return !window_->isHidden() && !window_->subviews().empty(); }

OverlayPixels Overlay::preparePixels() {
    // Stamped before displaying, so the refresher waits a full delay after every prepared frame;
    // the changed rows are taken from the screen along with the pixels.
    lastPrepared_ = mainLoopNow();
    window_->displayIfNeeded();
    ScreenSurface& screen = window_->screen();
    return {screen.pixels(), screen.width(), screen.height(), screen.stride(), screen.takeChangedRows()};
}

// Touches are claimed only where the router finds a view, so points over empty overlay areas stay
// with the host.
bool Overlay::claimsTouchAt(CGPoint location) { return router_.viewAt(location) != nullptr; }

void Overlay::scrollWheel(CGPoint location, CGPoint delta) { router_.scrollWheel(location, delta); }

void Overlay::touchesBegan(const platform::TouchSet& touches, platform::Event* event) {
    router_.deliver(TouchPhase::Began, touches, event->timestamp());
}

void Overlay::touchesMoved(const platform::TouchSet& touches, platform::Event* event) {
    router_.deliver(TouchPhase::Moved, touches, event->timestamp());
}

void Overlay::touchesEnded(const platform::TouchSet& touches, platform::Event* event) {
    router_.deliver(TouchPhase::Ended, touches, event->timestamp());
}

void Overlay::touchesCancelled(const platform::TouchSet& touches, platform::Event* event) {
    router_.deliver(TouchPhase::Cancelled, touches, event->timestamp());
}

void Overlay::insertText(const std::string& text) {
    // Text is dropped unless the first responder is a KeyInput.
    if (auto* input = dynamic_cast<KeyInput*>(window_->firstResponder())) input->insertText(text);
}

void Overlay::deleteBackward() {
    if (auto* input = dynamic_cast<KeyInput*>(window_->firstResponder())) input->deleteBackward();
}

// Reports what the window's cancelTopmost returns.
bool Overlay::cancel() { return window_->cancelTopmost(); }

}  // namespace platform::ui
