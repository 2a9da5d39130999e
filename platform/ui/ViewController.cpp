#include "platform/ui/ViewController.h"

#include "platform/app/Device.h"
#include "platform/ui/View.h"

namespace platform::ui {

ViewController::~ViewController() { setView(nullptr); }

View* ViewController::view() {
    if (!view_) {
        loadView();
        viewDidLoad();
    }
    return view_.get();
}

void ViewController::setView(View* view) {
    if (view_ == view) return;
    if (view_) view_->viewController_ = nullptr;
    view_ = view;
    if (view_) view_->viewController_ = this;
}

void ViewController::loadView() {
    const CGSize landscape = Device::current().screenSize;
    setView(makeRef<View>(CGRectMake(0, 0, landscape.height, landscape.width)));
}

Responder* ViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }

}  // namespace platform::ui
