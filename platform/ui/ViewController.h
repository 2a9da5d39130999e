#pragma once

#include "platform/foundation/Ref.h"
#include "platform/ui/Responder.h"

namespace platform::ui {

class View;

/// Manages one view, made when first asked for. Touches its view does not handle come here before
/// they go on to the view's superview.
class ViewController : public Responder {
public:
    ViewController() = default;

    /// The view, loaded (loadView, then viewDidLoad) on first use.
    View* view();
    bool isViewLoaded() const { return view_; }
    void setView(View* view);

    /// Makes the view; the default is an empty view of the window's size.
    virtual void loadView();
    virtual void viewDidLoad() {}

    Responder* nextResponder() const override;

protected:
    ~ViewController() override;

private:
    Ref<View> view_;
};

}  // namespace platform::ui
