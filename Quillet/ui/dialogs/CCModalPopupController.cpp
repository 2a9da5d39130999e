/*
 * Runs a notification popup as a chain of named animation steps. loadView starts step_1 from 20%
 * scale and alpha. Each finished step starts the next through animationDidStop: a zoom to 110%, a
 * settle at full size, a hold, a fade back, then step_5 slides the view away, takes it off and
 * tells the observer once. A tap jumps to step_5 from the current state. After that, dismissed_
 * makes the earlier steps' completions be ignored, and finished_ guards the observer call. Session
 * rotation notifications hide the popup, then show it and place it again.
 */
#include "Quillet/ui/dialogs/CCModalPopupController.h"

#include <algorithm>

#include "Quillet/core/session/CCPrivateSession.h"
#include "platform/foundation/NotificationCenter.h"

namespace quillet {

using platform::CGRect;
using platform::Ref;

Ref<CCModalPopupController> CCModalPopupController::popupWithUIDescription(CCUIDescription* description,
                                                                           platform::ui::View* parent,
                                                                           bool workarounds,
                                                                           CCModalPopupObserver* observer) {
    // A null description, one with no data, or a null parent gives nullptr and no popup.
    if (!description || !description->dataAvailable() || !parent) return nullptr;
    auto popup =
        Ref<CCModalPopupController>::adopt(new CCModalPopupController(description, workarounds, observer));
    // Loading adds the view to `parent` and starts step_1, so the popup handed back is already
    // running.
    popup->loadView(*parent);
    return popup;
}

// Only the origin depends on the arguments, and the size is always kPopupSize. For example,
// orientation 3 on a phone gives (20, 288, 300, 50). Orientation 2 gives (128, 20) on phone and
// tablet alike, and every value other than 2, 3 or 4 takes the default origin.
CGRect CCModalPopupController::rectForOrientation(int orientation, bool tablet) {
    platform::CGPoint origin;
    switch (orientation) {
        case 3:
            origin = tablet ? platform::CGPointMake(20, 849) : platform::CGPointMake(20, 288);
            break;
        case 4:
            origin = tablet ? platform::CGPointMake(738, 125) : platform::CGPointMake(290, 128);
            break;
        case 2:
            origin = platform::CGPointMake(128, 20);
            break;
        default:
            origin = tablet ? platform::CGPointMake(576, 994) : platform::CGPointMake(128, 450);
            break;
    }
    return {origin, kPopupSize};
}

CCModalPopupController::CCModalPopupController(CCUIDescription* description, bool workarounds,
                                               CCModalPopupObserver* observer)
    : currentUIDescription_(description), useWorkarounds_(workarounds), observer_(observer) {
    // Without a session no rotation observers are registered, so the popup neither hides nor moves
    // on a turn.
    if (CCPrivateSession* session = screen::session()) {
        auto& center = platform::NotificationCenter::defaultCenter();
        center.addObserver(this, kOrientationWillChangeNotification, session,
                           lifeline_.guard([this](auto&) { willRotate(); }));
        center.addObserver(this, kOrientationDidChangeNotification, session,
                           lifeline_.guard([this](auto&) { didRotate(); }));
    }
}

CCModalPopupController::~CCModalPopupController() {
    // Removing the observers and the view here means the popup leaves nothing on screen, whatever
    // step it had reached.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    screen::removeFromSuperview(view_.get());
}

platform::CGAffineTransform CCModalPopupController::scaled(float scale) const {
    const platform::CGAffineTransform turn =
        useWorkarounds_ ? screen::orientationTransform() : platform::CGAffineTransformIdentity;
    return platform::CGAffineTransformScale(turn, scale, scale);
}

void CCModalPopupController::loadView(platform::ui::View& parent) {
    CCSkinnedContent content = skinnedContent(*currentUIDescription_);
    view_ = platform::makeRef<CCModalPopupView>(std::move(content.element), std::move(content.skin),
                                                platform::CGRectZero, nullptr, false);
    view_->setPopupDelegate(this);
    view_->setOpaque(true);
    view_->setAlpha(0.2f);
    // The transform is set before the bounds are sized, so the bounds stay untransformed, and
    // placeForOrientation turns them itself through scaled(1).
    view_->setTransform(scaled(0.2f));
    CGRect bounds = view_->bounds();
    // The bounds keep their origin, and only their size is taken from the content.
    bounds.size = view_->sizeThatFits(platform::CGSizeZero);
    view_->setBounds(bounds);
    // Without workarounds no place is set, and the view keeps the centre of its zero frame.
    if (useWorkarounds_) placeForOrientation(parent);
    parent.addSubview(view_);
    parent.bringSubviewToFront(view_);
    view_->setNeedsDisplay();

    // step_1 zooms to 110% at half alpha, and its completion leads on through animationDidStop.
    step({"step_1"}, [this] {
        view_->setTransform(scaled(1.1f));
        view_->setAlpha(0.5f);
    });
}

void CCModalPopupController::placeForOrientation(const platform::ui::View& parent) {
    // Example on a phone at orientation 3 over a 320 x 480 parent. Unturned, the 300 x 50 box at
    // (20, 288) fits, so the centre is (170, 313). Turned a quarter, the box is 50 x 300, and y is
    // clamped from 288 to 480 - 300 = 180, so the centre is (45, 330).
    const CGRect place = rectForOrientation(screen::currentDeviceOrientation(), screen::isTablet());
    // The box the popup takes at full size, turned as it stands.
    const platform::CGSize box =
        platform::CGRectApplyAffineTransform({platform::CGPointZero, view_->bounds().size}, scaled(1)).size;
    const platform::CGSize room = parent.bounds().size;
    // The max with 0 keeps the upper bound from dropping below the lower one when the box is
    // larger than the parent, so the box is then pinned at 0.
    const float x = std::clamp(place.origin.x, 0.0f, std::max(0.0f, room.width - box.width));
    const float y = std::clamp(place.origin.y, 0.0f, std::max(0.0f, room.height - box.height));
    // The centre is set rather than the frame, because the transform turns and scales the view
    // about its centre.
    view_->setCenter(platform::CGPointMake(x + box.width / 2, y + box.height / 2));
}

void CCModalPopupController::step(const CCAnimationStep& step, const std::function<void()>& changes) {
    // Every step's completion comes back to animationDidStop by name.
    runAnimation(step, changes, lifeline_.guard([this](const std::string& name) { animationDidStop(name); }));
}

void CCModalPopupController::animationDidStop(const std::string& name) {
    // step_5 is checked before dismissed_, because slideAway sets dismissed_ before starting it.
    if (name == "step_5") {
        // A second step_5 completion is ignored, so the observer is told only once.
        if (finished_) return;
        finished_ = true;
        screen::removeFromSuperview(view_.get());
        // The observer lets go of the popup here: nothing of it is used after the call.
        if (observer_) observer_->modalPopupFinished(this);
        return;
    }
    // Once the popup closes, the steps it cut short end unheeded.
    if (dismissed_) return;
    if (name == "step_1") {
        step({"step_2"}, [this] {
            view_->setTransform(scaled(1));
            view_->setAlpha(1);
        });
    } else if (name == "step_2") {
        // The alpha change to 0.99 is barely visible. The step is there to pass kHoldTime before
        // step_4 brings alpha back to 1.
        step({"step_3", CCAnimationStep().duration, kHoldTime}, [this] { view_->setAlpha(0.99f); });
    } else if (name == "step_3") {
        step({"step_4"}, [this] { view_->setAlpha(1); });
    } else if (name == "step_4") {
        // The slide starts from where step_4 left the view.
        slideAway(false);
    }
}

void CCModalPopupController::slideAway(bool fromCurrentState) {
    // Set before step_5 starts, so the completions of the steps still running are dropped and a
    // later tap does not slide the popup twice.
    dismissed_ = true;
    // A tap passes true, so the slide begins wherever the cut-short step had the view.
    step({"step_5", CCAnimationStep().duration, 0, fromCurrentState}, [this] {
        view_->setAlpha(1);
        // The translation is composed with the current transform, so the 60 points run along the
        // view's own turned and scaled axes.
        view_->setTransform(platform::CGAffineTransformTranslate(view_->transform(), 0, kSlideDistance));
    });
}

void CCModalPopupController::popupViewClose() {
    // A tap on a popup that is already sliding away does nothing.
    if (!dismissed_) slideAway(true);
}

void CCModalPopupController::willRotate() {
    // The popup is both hidden and faded for the turn, and didRotate undoes both.
    view_->setAlpha(0);
    view_->setHidden(true);
}

void CCModalPopupController::didRotate() {
    platform::ui::View* parent = view_->superview();
    if (!parent) return;  // gone already: a rotation brings nothing back
    // Shown again where the new orientation wants it (it was hidden for the turn).
    view_->setHidden(false);
    view_->setAlpha(1);
    CGRect bounds = view_->bounds();
    // The popup is sized again as in loadView, then placed for the new orientation whatever
    // useWorkarounds_ is, though only workarounds turn it.
    bounds.size = view_->sizeThatFits(platform::CGSizeZero);
    view_->setBounds(bounds);
    placeForOrientation(*parent);
    parent->bringSubviewToFront(view_);
    view_->setNeedsDisplay();
}

}  // namespace quillet
