#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform::ui {

/// What a button tells its targets of.
enum ControlEvents : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchUpInside = 1 << 6,
};

/// A button's state: normal, or any of these together.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

/// A custom button: an image and a title centred in its bounds, each chosen by the state (what a
/// state has not been given, the normal state's). A touch highlights it and tells the touch-down
/// targets; lifted within 70 points of the bounds, it tells the touch-up-inside targets. A
/// disabled button tells nobody.
class Button : public View {
public:
    /// Called with the button and the touch event (nullptr when sent by the program).
    using Action = std::function<void(Button&, Event*)>;
    static constexpr float kTouchUpMargin = 70;

    explicit Button(CGRect frame = CGRectZero);

    /// Called, in the order added, for each of `events` (a mask of ControlEvents).
    void addTarget(Action action, unsigned events);
    /// Calls the targets of `events` as a touch would (whatever the state).
    void sendActionsForControlEvents(unsigned events);

    void setImage(Image* image, unsigned state);
    Image* imageForState(unsigned state) const;
    void setTitle(const std::string& title, unsigned state);
    std::string titleForState(unsigned state) const;
    void setTitleColor(Color color, unsigned state);
    Color titleColorForState(unsigned state) const;
    /// The label that shows the title (its font is the title's).
    Label* titleLabel() const { return titleLabel_.get(); }

    unsigned state() const;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    /// A glow in the middle while highlighted.
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool shows);

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;

    void drawRect(CGRect rect) override;
    void layoutSubviews() override;

protected:
    ~Button() override = default;

private:
    /// The value of `state`, else of the normal state, else `fallback`.
    template <class T>
    static T forState(const std::map<unsigned, T>& values, unsigned state, T fallback);
    void sendActions(unsigned events, Event* event);
    /// Shows what the current state chose.
    void stateChanged();
    bool isNear(const TouchSet& touches) const;

    struct Target {
        Action action;
        unsigned events;
    };
    std::vector<Target> targets_;
    std::map<unsigned, Ref<Image>> images_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    Ref<Label> titleLabel_;
    bool enabled_ = true, highlighted_ = false, selected_ = false;
    bool showsTouchWhenHighlighted_ = false;
};

}  // namespace platform::ui
