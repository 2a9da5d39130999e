#include "Quillet/ui/dialogs/CCImagePickerUnderlay.h"

namespace quillet {

void CCImagePickerUnderlay::loadView() {
    auto view = platform::makeRef<platform::ui::View>();
    view->setUserInteractionEnabled(true);
    view->setBackgroundColor(platform::Color::black());
    view->setAlpha(0.5f);
    setView(view);
}

void CCImagePickerUnderlay::initiateImagePickerWithType(
    platform::ui::ImagePickerSourceType sourceType, platform::ui::ImagePickerControllerDelegate* delegate) {
    auto picker = platform::makeRef<platform::ui::ImagePickerController>();
    picker->setDelegate(delegate);
    picker->setSourceType(sourceType);
    picker->setAllowsEditing(true);
    presentModalViewController(picker, true);
}

}  // namespace quillet
