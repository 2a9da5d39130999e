/*
 * Cancels every pick when the picker appears, since no source exists.
 */
#include "platform/ui/ImagePickerController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace platform::ui {

void ImagePickerController::viewDidAppear(bool) {
    logMessage("ImagePickerController: source %d is not available here; the pick is cancelled",
               int(sourceType_));
    // The reference keeps the picker alive until the posted call runs, even if the screen lets it
    // go first.
    Ref<ImagePickerController> picker(this);
    RunLoop::main().perform([picker] {
        // The delegate is read when the call runs, so one cleared meanwhile is not called.
        if (picker->delegate_) picker->delegate_->imagePickerControllerDidCancel(*picker);
    });
}

}  // namespace platform::ui
