#include "platform/ui/WebView.h"

namespace platform::ui {

Ref<Label> makeLoadFailureLabel() {
    auto label = makeRef<Label>();
    label->setBackgroundColor(Color::white());
    label->setTextColor(Color{0.2f, 0.2f, 0.2f, 1});
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    return label;
}

std::string loadFailureText(const Error& error) { return "The page could not be shown.\n\n" + error.text(); }

}  // namespace platform::ui
