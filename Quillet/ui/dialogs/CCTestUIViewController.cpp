/*
 * Keeps a transparent 320 x 480 container on the top window upright while the device turns. It
 * records the orientation at creation. On each orientation notification, passed through the
 * lifeline guard, it animates the container to the rotation between that initial orientation and
 * the new one, then records the new orientation. A quarter turn takes half as long as a half turn.
 */
#include "Quillet/ui/dialogs/CCTestUIViewController.h"

#include <numbers>

#include "platform/app/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Window.h"

namespace quillet {

namespace {

constexpr platform::CGRect kContainerRect{{0, 0}, {320, 480}};

bool isPortrait(int orientation) { return orientation == 1 || orientation == 2; }

/// The angle that brings a container made at `initial` upright at `current`; none for the
/// orientations that are not one of the four.
float turnAngle(int initial, int current) {
    constexpr float pi = std::numbers::pi_v<float>;
    const auto pick = [current](float one, float two, float three, float four) {
        switch (current) {
            case 1:
                return one;
            case 2:
                return two;
            case 3:
                return three;
            case 4:
                return four;
            default:
                return 0.0f;
        }
    };
    // Worked: made at 1 and now at 3, it turns by pi/2; made at 3 and now at 4, it turns by pi. An
    // initial orientation outside 1 to 4 never turns.
    if (isPortrait(initial)) return pick(0, pi, pi / 2, -pi / 2);
    if (initial == 3) return pick(-pi / 2, pi / 2, 0, pi);
    if (initial == 4) return pick(pi / 2, -pi / 2, pi, 0);
    return 0;
}

}  // namespace

CCTestUIViewController::CCTestUIViewController()
    : currentOrientation_(screen::currentDeviceOrientation()), initialOrientation_(currentOrientation_) {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::Device::kOrientationDidChangeNotification, nullptr,
        lifeline_.guard([this](auto&) { didRotate(); }));
    if (platform::ui::Window* window = screen::topApplicationWindow()) {
        // Asking for view() here builds the container through loadView; without a window it is
        // built but placed nowhere.
        window->addSubview(view());
        window->bringSubviewToFront(view());
    }
}

CCTestUIViewController::~CCTestUIViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

platform::CGAffineTransform CCTestUIViewController::containerTransform(int initial, int current) {
    return platform::CGAffineTransformMakeRotation(turnAngle(initial, current));
}

double CCTestUIViewController::turnDuration(int previous, int current) {
    // Example: 1 to 2, or 3 to 4, counts as a half turn and takes 0.6 s, while 1 to 3 is a quarter
    // turn and takes 0.3 s. An orientation outside 1 to 4 on either side also gives 0.3 s.
    const bool sameKind = (isPortrait(previous) && isPortrait(current)) ||
                          (screen::isLandscape(previous) && screen::isLandscape(current));
    return sameKind ? kHalfTurnDuration : kQuarterTurnDuration;
}

void CCTestUIViewController::loadView() {
    auto view = platform::makeRef<platform::ui::View>(kContainerRect);
    view->setAutoresizingMask(platform::ui::AutoresizingFlexibleWidth |
                              platform::ui::AutoresizingFlexibleHeight);
    view->setBackgroundColor({1, 0, 0, 0});
    view->setOpaque(false);
    view->setCenter({kContainerRect.size.width / 2, kContainerRect.size.height / 2});
    setView(view);
}

void CCTestUIViewController::didRotate() {
    const int orientation = platform::Device::orientation();
    // The orientation before this change comes from currentOrientation_. That field is updated
    // only afterwards, so turnDuration sees both the old and the new value.
    willRotateToInterfaceOrientation(orientation, 0);
    didRotateFromInterfaceOrientation(currentOrientation_);
    currentOrientation_ = orientation;
}

void CCTestUIViewController::didRotateFromInterfaceOrientation(int fromOrientation) {
    const int current = platform::Device::orientation();
    // 160, 240 is the middle of kContainerRect.
    view()->setCenter({160, 240});
    runAnimation(
        {"test", turnDuration(fromOrientation, current)},
        [this, current] {
            // The rotation is always measured from initialOrientation_ rather than the previous
            // orientation, so repeated turns do not add up.
            view()->setTransform(containerTransform(initialOrientation_, current));
            view()->setFrame(kContainerRect);
        },
        [](const std::string&) {});
}

}  // namespace quillet
