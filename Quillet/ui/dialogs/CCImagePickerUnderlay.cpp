/*
 * Builds the editing picture picker and the half-dark underlay it is presented from, and runs
 * CCUnderlaidImagePicker's life cycle. open lays a fresh underlay over the top window and presents
 * the picker on the next main-loop turn. close silences and dismisses the picker, and a timer
 * clears the underlay after kUnderlayClearDelay. Both deferred blocks are wrapped in
 * lifeline_.guard, and the presenting one checks underlay_ first.
 */
#include "Quillet/ui/dialogs/CCImagePickerUnderlay.h"

#include <numbers>

#include "platform/app/Application.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

namespace quillet {

platform::Ref<platform::ui::ImagePickerController> makeEditingImagePicker(
    platform::ui::ImagePickerSourceType sourceType, platform::ui::ImagePickerControllerDelegate* delegate) {
    auto picker = platform::makeRef<platform::ui::ImagePickerController>();
    picker->setDelegate(delegate);
    picker->setSourceType(sourceType);
    picker->setAllowsEditing(true);
    return picker;
}

void CCImagePickerUnderlay::loadView() {
    auto view = platform::makeRef<platform::ui::View>();
    // With interaction on, touches on the dim area are taken by the underlay and not by the views
    // under it.
    view->setUserInteractionEnabled(true);
    view->setBackgroundColor(platform::Color::black());
    view->setAlpha(0.5f);
    setView(view);
}

void CCImagePickerUnderlay::initiateImagePickerWithType(
    platform::ui::ImagePickerSourceType sourceType, platform::ui::ImagePickerControllerDelegate* delegate) {
    presentModalViewController(makeEditingImagePicker(sourceType, delegate).get(), true);
}

void CCImagePickerUnderlay::implementTransformLeft() {
    platform::ui::View* underlay = view();
    underlay->setCenter(platform::CGPointMake(240, 160));
    underlay->setTransform(
        platform::CGAffineTransformRotate(underlay->transform(), -std::numbers::pi_v<float> / 2));
    underlay->setFrame(platform::CGRectMake(0, 0, 320, 480));
}

void CCUnderlaidImagePicker::open(platform::ui::ImagePickerSourceType sourceType,
                                  platform::ui::ImagePickerControllerDelegate* delegate) {
    clear();
    underlay_ = platform::makeRef<CCImagePickerUnderlay>();
    // Without a top window the underlay is not shown, but the picker is still scheduled.
    if (platform::ui::Window* window = screen::topApplicationWindow()) window->addSubview(underlay_->view());
    underlay_->view()->setFrame(platform::CGRectMake(0, 0, 320, 480));
    // Presenting waits one turn of the main loop so the underlay is in place first. The check
    // covers a clear() that came in between.
    platform::RunLoop::main().perform(lifeline_.guard([this, sourceType, delegate] {
        if (underlay_) underlay_->initiateImagePickerWithType(sourceType, delegate);
    }));
}

void CCUnderlaidImagePicker::silencePicker() const {
    if (!underlay_) return;
    // Only a presented controller that is an ImagePickerController loses its delegate, so any
    // other modal is left alone.
    if (auto* picker = dynamic_cast<platform::ui::ImagePickerController*>(underlay_->modalViewController()))
        picker->setDelegate(nullptr);
}

void CCUnderlaidImagePicker::close(std::function<void()> cleared) {
    // Silenced first, so the delegate hears nothing more from this picker while it slides away.
    silencePicker();
    if (underlay_) underlay_->dismissModalViewControllerAnimated(true);
    // The timer fires once after 2 s. It clears whatever underlay is held at that moment,
    // including one made by an open() in the meantime.
    platform::RunLoop::main().scheduleTimer(
        kUnderlayClearDelay, false, lifeline_.guard([this, cleared = std::move(cleared)](platform::Timer&) {
            clear();
            // The picker stands upright; a landscape game turns the status bar back.
            const int orientation = screen::currentDeviceOrientation();
            // Only a landscape orientation is set back on the status bar, without animation.
            if (screen::isLandscape(orientation))
                platform::Application::sharedApplication().setStatusBarOrientation(orientation, false);
            // An empty `cleared` is skipped.
            if (cleared) cleared();
        }));
}

void CCUnderlaidImagePicker::clear() {
    silencePicker();
    // The member is emptied before the view is removed, so anything that runs during the removal
    // already sees no underlay.
    const platform::Ref<CCImagePickerUnderlay> underlay = std::exchange(underlay_, nullptr);
    // Checking isViewLoaded first means view() is never asked for on an underlay whose view was
    // never made.
    if (underlay && underlay->isViewLoaded()) screen::removeFromSuperview(underlay->view());
}

}  // namespace quillet
