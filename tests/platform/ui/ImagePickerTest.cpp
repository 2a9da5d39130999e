/*
 * Presents an image picker whose source is unavailable, runs a manual clock for three
 * modal-transition durations, and checks that the delegate got exactly one cancel. The picker must
 * also be dismissed with its view detached, and exactly one line logged. ClosingDelegate dismisses
 * from inside the cancel callback, and the run loop's clock is detached at the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Window.h"
#include "tests/support/LogCapture.h"

namespace platform::ui {
namespace {

/// Closes the picker when told it was cancelled, as the screens do.
class ClosingDelegate : public ImagePickerControllerDelegate {
public:
    void imagePickerControllerDidCancel(ImagePickerController& picker) override {
        ++cancels;
        // Dismissing here is what clears the host's modal controller later.
        picker.dismissModalViewControllerAnimated(true);
    }
    int cancels = 0;
};

TEST(ImagePicker, WithNoSourceAShownPickerIsCancelledOnceAndCloses) {
    // None of the three source types is available, so any source chosen leads to cancellation.
    for (auto type : {ImagePickerSourceType::PhotoLibrary, ImagePickerSourceType::Camera,
                      ImagePickerSourceType::SavedPhotosAlbum})
        EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(type));

    auto clock = std::make_shared<ManualClock>(10);
    RunLoop::main().setClock(clock);
    auto window = makeRef<Window>();
    window->makeKeyAndVisible();
    auto host = makeRef<ViewController>();
    window->addSubview(host->view());
    ClosingDelegate delegate;
    auto picker = makeRef<ImagePickerController>();
    picker->setDelegate(&delegate);
    picker->setSourceType(ImagePickerSourceType::Camera);

    testsupport::LogCapture log;
    host->presentModalViewController(picker, true);
    // Three transition durations leave time for the present and the dismiss animations to both
    // finish.
    RunLoop::main().runFor(ViewController::kModalTransitionDuration * 3);
    EXPECT_EQ(1, delegate.cancels);
    EXPECT_EQ(nullptr, host->modalViewController());
    EXPECT_EQ(nullptr, picker->view()->window()) << "closed after its animation";
    EXPECT_EQ(1u, log.lines().size());
    // Detach the manual clock so the main run loop no longer uses it.
    RunLoop::main().setClock(nullptr);
}

}  // namespace
}  // namespace platform::ui
