#pragma once

#include <functional>

#include "Quillet/ui/dialogs/CCOverlayViewController.h"
#include "Quillet/ui/dialogs/CCScreenContext.h"
#include "platform/ui/ImagePickerController.h"

namespace quillet {

/// The system's picture picker of `sourceType`, editing allowed, telling `delegate`.
platform::Ref<platform::ui::ImagePickerController> makeEditingImagePicker(
    platform::ui::ImagePickerSourceType sourceType, platform::ui::ImagePickerControllerDelegate* delegate);

/// A half-dark underlay on the top window from which the system's picture picker is shown.
class CCImagePickerUnderlay : public CCOverlayViewController {
public:
    void loadView() override;
    /// Shows a picker of `sourceType` that allows editing, telling `delegate`.
    void initiateImagePickerWithType(platform::ui::ImagePickerSourceType sourceType,
                                     platform::ui::ImagePickerControllerDelegate* delegate);
    /// Turns the underlay a quarter to the left about the landscape screen's centre (240, 160),
    /// then lays it over the whole portrait window again (0, 0, 320, 480).
    void implementTransformLeft();
    /// Leaves the underlay as it is: it stands upright on the portrait window already.
    void implementTransformRight() {}

protected:
    ~CCImagePickerUnderlay() override = default;
};

/// The phone's way to pick a picture: an underlay over the whole top window (320 x 480) from which
/// the picker opens on the next turn of the main loop. When the picker closes the underlay stays
/// 2 s more, while the picker slides away over it. Main thread only.
class CCUnderlaidImagePicker {
public:
    static constexpr double kUnderlayClearDelay = 2.0;

    /// Any underlay still there goes first.
    void open(platform::ui::ImagePickerSourceType sourceType,
              platform::ui::ImagePickerControllerDelegate* delegate);
    /// The picker closed, a picture picked or not: it tells no one any more and slides away; 2 s
    /// later the underlay goes, the status bar turns back to a landscape screen, and `cleared` runs.
    void close(std::function<void()> cleared);
    /// Takes the underlay and its picker away at once.
    void clear();
    CCImagePickerUnderlay* underlay() const { return underlay_.get(); }

private:
    /// A picker that would still report a cancel tells no one.
    void silencePicker() const;

    platform::Ref<CCImagePickerUnderlay> underlay_;
    CCLifeline lifeline_;
};

}  // namespace quillet
