#pragma once

#include "Quillet/ui/dialogs/CCOverlayViewController.h"
#include "platform/ui/ImagePickerController.h"

namespace quillet {

/// A half-dark underlay on the top window from which the system's picture picker is shown.
class CCImagePickerUnderlay : public CCOverlayViewController {
public:
    void loadView() override;
    /// Shows a picker of `sourceType` that allows editing, telling `delegate`.
    void initiateImagePickerWithType(platform::ui::ImagePickerSourceType sourceType,
                                     platform::ui::ImagePickerControllerDelegate* delegate);

protected:
    ~CCImagePickerUnderlay() override = default;
};

}  // namespace quillet
