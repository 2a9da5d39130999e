#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Ref.h"
#include "platform/ui/View.h"

namespace platform::ui {

class AlertView;
class Button;
class Label;

/// Told which button of an alert was pressed.
class AlertViewDelegate {
public:
    virtual void alertViewClickedButtonAtIndex(AlertView& alert, int index) = 0;

protected:
    ~AlertViewDelegate() = default;
};

/// A modal message: a panel with a title, a message and buttons in the middle of the key window,
/// over a dimmed cover that swallows every touch outside the panel. Buttons are numbered from 0:
/// the cancel button first when there is one, then the others in order. A press tells the
/// delegate its index, then the alert goes away.
class AlertView : public View {
public:
    static constexpr float kPanelWidth = 284;

    /// `delegate` is not retained; an empty cancel title means no cancel button.
    AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
              const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles);

    /// Covers the key window, turned upright like the screens; nothing without a key window.
    void show();
    /// Takes the alert away; the delegate is not told.
    void dismiss();
    bool isVisible() const { return window() != nullptr; }

    int numberOfButtons() const { return int(buttonTitles_.size()); }
    /// -1 without a cancel button.
    int cancelButtonIndex() const { return cancelButtonIndex_; }
    /// "" for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    AlertViewDelegate* delegate() const { return delegate_; }
    void setDelegate(AlertViewDelegate* delegate) { delegate_ = delegate; }

    // Every touch stops here.
    void touchesBegan(const TouchSet&, Event*) override {}
    void touchesMoved(const TouchSet&, Event*) override {}
    void touchesEnded(const TouchSet&, Event*) override {}
    void touchesCancelled(const TouchSet&, Event*) override {}
    void layoutSubviews() override;

protected:
    ~AlertView() override = default;

private:
    void buttonPressed(int index);

    std::vector<std::string> buttonTitles_;
    int cancelButtonIndex_ = -1;
    AlertViewDelegate* delegate_;
    Ref<View> panel_;
    Ref<Label> titleLabel_, messageLabel_;
    std::vector<Ref<Button>> buttons_;
};

}  // namespace platform::ui
