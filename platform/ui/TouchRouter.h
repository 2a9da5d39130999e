#pragma once

#include <memory>
#include <vector>

#include "platform/app/Touch.h"
#include "platform/app/TouchSet.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/Touch.h"

namespace platform {
class Timer;
}

namespace platform::ui {

class Event;
class GestureRecognizer;
class View;
class Window;

/// Hands the screen's contacts to the views of a window: a contact that begins goes to the view
/// under it, and stays with that view until it ends. The gesture recognizers of the view and of
/// its ancestors see the touches first; once one recognises its gesture, the view's touches are
/// cancelled and the rest goes to the recognizers alone. A recognizer may hold a touch's beginning
/// back from the views for a while (GestureRecognizer::touchesBeganDelay): a touch it claims in
/// that time never reaches them.
///
/// The mouse wheel goes to the view under the pointer, or the nearest of its ancestors, that
/// scrolls.
class TouchRouter {
public:
    explicit TouchRouter(Window* window) : window_(window) {}
    ~TouchRouter();
    TouchRouter(const TouchRouter&) = delete;
    TouchRouter& operator=(const TouchRouter&) = delete;

    /// The view a touch beginning at `location` (screen points) would go to, or nullptr when the
    /// window has none there (the window itself does not count).
    View* viewAt(CGPoint location) const;

    void deliver(TouchPhase phase, const platform::TouchSet& contacts, double timestamp);
    /// The wheel turned by `delta` (points, positive towards the content's end) with the pointer at
    /// `location` (screen points). False when no view there scrolls.
    bool scrollWheel(CGPoint location, CGPoint delta);

private:
    struct Active {
        Ref<Touch> touch;
        std::vector<Ref<GestureRecognizer>> recognizers;  // the view's, then its ancestors'
        bool cancelledInView = false;
        /// Runs out when the beginning, held back from the views, reaches them.
        std::shared_ptr<Timer> held;
    };
    using Actives = std::vector<std::shared_ptr<Active>>;
    std::shared_ptr<Active> find(const platform::Touch* contact) const;
    Ref<Event> makeEvent(double timestamp) const;
    void begin(platform::Touch* contact);
    void deliverToRecognizers(TouchPhase phase, const Actives& changed, Event* event);
    void cancelViewsOfRecognizedTouches(Event* event);
    /// Lets held beginnings reach the views: of touches that end now, and of touches no recognizer
    /// waits for any more.
    void releaseHeldTouches(TouchPhase phase, const Actives& changed, Event* event);
    void release(const std::shared_ptr<Active>& active, Event* event);
    /// The changed touches still with their views.
    void deliverToViews(TouchPhase phase, const Actives& changed, Event* event);
    void sendToViews(TouchPhase phase, const Actives& touches, Event* event);
    void finish(const Actives& changed);

    Window* window_;
    Actives active_;
};

}  // namespace platform::ui
