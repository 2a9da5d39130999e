#include "platform/app/View.h"

#include "platform/app/Screen.h"

namespace platform {

View* View::viewWithFrame(CGRect frame) {
    auto* view = new View;
    return autoreleaseIfInitialised(view, view->initWithFrame(frame));
}

bool View::initWithFrame(CGRect frame) {
    frame_ = frame;
    contentScaleFactor_ = Screen::scale();
    return true;
}

void View::setFrame(CGRect frame) {
    bool resized = !(frame.size == frame_.size);
    frame_ = frame;
    if (resized) layoutSubviews();
}

}  // namespace platform
