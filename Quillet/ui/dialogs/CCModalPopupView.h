#pragma once

#include "Quillet/ui/skinned/CCSkinnedView.h"

namespace quillet {

class CCModalPopupViewDelegate {
public:
    virtual ~CCModalPopupViewDelegate() = default;
    virtual void popupViewClose() = 0;
};

/// A popup's skinned view: a touch on it asks for it to close, and does nothing else.
class CCModalPopupView : public CCSkinnedView {
public:
    using CCSkinnedView::CCSkinnedView;

    void setPopupDelegate(CCModalPopupViewDelegate* delegate) { popupDelegate_ = delegate; }
    void touchesBegan(const platform::ui::TouchSet& touches, platform::ui::Event* event) override;

protected:
    ~CCModalPopupView() override = default;

private:
    CCModalPopupViewDelegate* popupDelegate_ = nullptr;
};

}  // namespace quillet
