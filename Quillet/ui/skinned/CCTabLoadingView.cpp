/*
 * Builds a tab's loading view: a themed, opaque background that stretches with its parent and
 * holds a large spinning indicator. It also defines text-field touch handlers that, when
 * pass-through is on, hand each touch to the next responder before handling it themselves.
 */
#include "Quillet/ui/skinned/CCTabLoadingView.h"

#include "Quillet/ui/theme/CCTheming.h"
#include "platform/foundation/Ref.h"

namespace quillet {

namespace ui = platform::ui;

CCTabLoadingView::CCTabLoadingView(platform::CGRect frame) : View(frame) {
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setBackgroundColor(CCTheming::sharedInstance()->getMasterConfigTableBackgroundColour());
    setOpaque(true);
    setAlpha(1);
    auto spinner = platform::makeRef<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::WhiteLarge);
    spinner->sizeToFit();
    // The centre is fixed at (160, 160) in this view's coordinates and is not derived from the
    // frame.
    spinner->setCenter({160, 160});
    spinner->startAnimating();
    spinner_ = spinner.get();
    addSubview(spinner_);
}

CCTabLoadingView::~CCTabLoadingView() { spinner_->removeFromSuperview(); }

void CCTextField::touchesBegan(const ui::TouchSet& touches, ui::Event* event) {
    // Forwarding comes first, and the field's own handling runs either way; with no next responder
    // only the field sees the touch.
    if (passThroughEvents_)
        if (ui::Responder* next = nextResponder()) next->touchesBegan(touches, event);
    TextField::touchesBegan(touches, event);
}

void CCTextField::touchesEnded(const ui::TouchSet& touches, ui::Event* event) {
    if (passThroughEvents_)
        if (ui::Responder* next = nextResponder()) next->touchesEnded(touches, event);
    TextField::touchesEnded(touches, event);
}

}  // namespace quillet
