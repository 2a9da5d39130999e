#pragma once

#include "platform/foundation/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Event.h"

namespace quillet {

/// A button that keeps the events of its latest touch-began and touch-ended, so that its action
/// can tell where the finger was (the tablet's tap catcher, a page's dimming button).
class CCEventButton : public platform::ui::Button {
public:
    using Button::Button;

    platform::ui::Event* lastBeganEvent() const { return lastBeganEvent_.get(); }
    platform::ui::Event* lastEndedEvent() const { return lastEndedEvent_.get(); }

    void touchesBegan(const platform::ui::TouchSet& touches, platform::ui::Event* event) override;
    void touchesEnded(const platform::ui::TouchSet& touches, platform::ui::Event* event) override;
    /// Out of its window it forgets the events and keeps no new ones: their touches hold it.
    void didMoveToWindow() override;

protected:
    ~CCEventButton() override = default;

private:
    platform::Ref<platform::ui::Event> lastBeganEvent_;
    platform::Ref<platform::ui::Event> lastEndedEvent_;
};

}  // namespace quillet
