/*
 * Builds a modal alert. The constructor makes a dimmed cover view holding a panel with a bold
 * title, a word-wrapped message and one button per title. show attaches the alert to the key
 * window, sized to the window's bounds. layoutSubviews stacks the labels at their fitting heights,
 * places the buttons beneath them, then sizes the panel to the total and centres it. Each button
 * reports its own index through buttonPressed, which tells the delegate and then dismisses the
 * alert.
 */
#include "platform/ui/AlertView.h"

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
constexpr Color kCoverColor{0, 0, 0, 0.4f};
constexpr Color kPanelColor{0.1f, 0.16f, 0.36f, 0.95f};
constexpr Color kButtonColor{0.3f, 0.38f, 0.6f, 1};
// kMargin pads the panel's content, kButtonHeight is each button's height, and kGap separates rows
// and side-by-side buttons.
constexpr float kMargin = 12, kButtonHeight = 43, kGap = 8;
}  // namespace

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : delegate_(delegate),
      panel_(makeRef<View>()),
      titleLabel_(makeRef<Label>()),
      messageLabel_(makeRef<Label>()) {
    setBackgroundColor(kCoverColor);
    panel_->setBackgroundColor(kPanelColor);
    addSubview(panel_);
    titleLabel_->setText(std::move(title));
    titleLabel_->setFont(UIFont::fontWithName("DejaVuSans-Bold", 18));
    messageLabel_->setText(std::move(message));
    messageLabel_->setFont(UIFont::systemFontOfSize(16));
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    for (Label* label : {titleLabel_.get(), messageLabel_.get()}) {
        label->setTextColor(Color::white());
        label->setTextAlignment(TextAlignment::Center);
        panel_->addSubview(label);
    }
    // The cancel button, when present, is index 0 and the others follow. For example, cancel "No"
    // with others {"Yes", "Maybe"} gives No=0, Yes=1, Maybe=2.
    if (!cancelButtonTitle.empty()) {
        cancelButtonIndex_ = 0;
        buttonTitles_.push_back(cancelButtonTitle);
    }
    buttonTitles_.insert(buttonTitles_.end(), otherButtonTitles.begin(), otherButtonTitles.end());
    for (int index = 0; index < numberOfButtons(); ++index) {
        auto button = makeRef<Button>();
        button->setTitle(buttonTitles_[std::size_t(index)], ControlStateNormal);
        button->setBackgroundColor(kButtonColor);
        // The index is captured by value, so each button reports its own place in buttonTitles_,
        // whatever order layout gives it on screen.
        button->addTarget([this, index](Button&, Event*) { buttonPressed(index); },
                          ControlEventTouchUpInside);
        panel_->addSubview(button);
        buttons_.push_back(button);
    }
}

void AlertView::show() {
    Window* window = Application::sharedApplication().keyWindow();
    if (!window) {
        logMessage("AlertView: no key window to show \"%s\" in", titleLabel_->text().c_str());
        return;
    }
    // The cover takes the window's upright transform and fills its bounds, so it dims the whole
    // window.
    setTransform(window->uprightTransform());
    setFrame(window->bounds());
    window->addSubview(this);
    setNeedsLayout();
}

void AlertView::dismiss() { removeFromSuperview(); }

std::string AlertView::buttonTitleAtIndex(int index) const {
    // Any index out of range, including the -1 from cancelButtonIndex without a cancel button,
    // gives an empty title.
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[std::size_t(index)] : "";
}

void AlertView::buttonPressed(int index) {
    // Holds the alert so it outlives removeFromSuperview in dismiss until this method returns.
    Ref<AlertView> keep(this);
    // The delegate is told before dismissal, so it still sees the alert in place.
    if (delegate_) delegate_->alertViewClickedButtonAtIndex(*this, index);
    dismiss();
}

void AlertView::layoutSubviews() {
    const float inner = kPanelWidth - 2 * kMargin;
    float y = kMargin;
    for (Label* label : {titleLabel_.get(), messageLabel_.get()}) {
        // Passing height 0 with the inner width lets the word-wrapped message report however many
        // lines it needs.
        const float height = label->sizeThatFits(CGSizeMake(inner, 0)).height;
        label->setFrame(CGRectMake(kMargin, y, inner, height));
        y += height + kGap;
    }
    // Two buttons side by side, cancel on the left; otherwise one under the other, cancel last.
    const bool sideBySide = buttons_.size() == 2;
    const float width = sideBySide ? (inner - kGap) / 2 : inner;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        std::size_t row = i;
        // Moves the cancel button to the last row. With three buttons: i=0 goes to row 2, i=1 to
        // row 0, i=2 to row 1.
        if (!sideBySide && cancelButtonIndex_ == 0) row = i == 0 ? buttons_.size() - 1 : i - 1;
        // Side by side, inner is 284-24=260 and each width is (260-8)/2=126, so the second
        // button's x is 12+126+8=146.
        const float x = sideBySide ? kMargin + float(i) * (width + kGap) : kMargin;
        const float top = sideBySide ? y : y + float(row) * (kButtonHeight + kGap);
        buttons_[i]->setFrame(CGRectMake(x, top, width, kButtonHeight));
    }
    const std::size_t rows = sideBySide ? 1 : buttons_.size();
    // Adds each button row with its gap, drops the last gap and adds the bottom margin. Two
    // side-by-side buttons add 43+12 below the labels.
    const float height = y + float(rows) * (kButtonHeight + kGap) - kGap + kMargin;
    const CGRect box = bounds();
    // Rounded so the centred panel sits on whole points.
    panel_->setFrame(CGRectMake(std::round(CGRectGetMidX(box) - kPanelWidth / 2),
                                std::round(CGRectGetMidY(box) - height / 2), kPanelWidth, height));
}

}  // namespace platform::ui
