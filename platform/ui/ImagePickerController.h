#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class ImagePickerController;

/// Where a picker takes pictures from.
enum class ImagePickerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

/// What the player picked: the picture as edited in the picker, and as it was.
struct PickedMedia {
    Ref<Image> editedImage;
    Ref<Image> originalImage;
};

class ImagePickerControllerDelegate {
public:
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
    /// Never called here (nothing can be picked), but the screens that start a picker handle it.
    virtual void imagePickerControllerDidFinishPickingMedia(ImagePickerController&, const PickedMedia&) {}

protected:
    ~ImagePickerControllerDelegate() = default;
};

/// The system's picture picker. This machine has no photo library, camera or album, so no source
/// is available: a picker shown anyway finds nothing to pick, logs it, and tells its delegate it
/// was cancelled on the next turn of the run loop, so the screen that opened it closes it.
class ImagePickerController : public ViewController {
public:
    static bool isSourceTypeAvailable(ImagePickerSourceType) { return false; }

    ImagePickerSourceType sourceType() const { return sourceType_; }
    void setSourceType(ImagePickerSourceType type) { sourceType_ = type; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    /// Not retained.
    ImagePickerControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(ImagePickerControllerDelegate* delegate) { delegate_ = delegate; }

    void viewDidAppear(bool animated) override;

protected:
    ~ImagePickerController() override = default;

private:
    ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    ImagePickerControllerDelegate* delegate_ = nullptr;
};

}  // namespace platform::ui
