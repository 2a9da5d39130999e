/*
 * A touch anywhere on the popup is passed to the delegate, if one is set.
 */
#include "Quillet/ui/dialogs/CCModalPopupView.h"

namespace quillet {

void CCModalPopupView::touchesBegan(const platform::ui::TouchSet&, platform::ui::Event*) {
    if (popupDelegate_) popupDelegate_->popupViewClose();
}

}  // namespace quillet
