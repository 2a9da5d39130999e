#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace quillet {

/// What a tab shows while its page loads: the theme's table background with a large white
/// spinner turning about (160, 160).
class CCTabLoadingView : public platform::ui::View {
public:
    explicit CCTabLoadingView(platform::CGRect frame);
    platform::ui::ActivityIndicatorView* spinner() const { return spinner_; }

protected:
    ~CCTabLoadingView() override;

private:
    platform::ui::ActivityIndicatorView* spinner_;
};

/// A text field that can also hand its touches to the next responder.
class CCTextField : public platform::ui::TextField {
public:
    using TextField::TextField;
    bool passThroughEvents() const { return passThroughEvents_; }
    void setPassThroughEvents(bool pass) { passThroughEvents_ = pass; }
    void touchesBegan(const platform::ui::TouchSet& touches, platform::ui::Event* event) override;
    void touchesEnded(const platform::ui::TouchSet& touches, platform::ui::Event* event) override;

protected:
    ~CCTextField() override = default;

private:
    bool passThroughEvents_ = false;
};

}  // namespace quillet
