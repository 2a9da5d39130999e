#pragma once

#include <memory>

#include "Quillet/core/session/CCInterfaceHosts.h"
#include "Quillet/ui/dialogs/CCModalPopupController.h"
#include "Quillet/ui/dialogs/CCScreenContext.h"
#include "platform/foundation/Ref.h"

namespace platform {
class Timer;
}

namespace quillet {

/// A popup opened a moment late, behind an invisible placeholder put on the parent first, for
/// games over which a popup opened at once does not show. It stands for its popup: its observer
/// hears with it, the handle it was given, once the popup has gone. Main thread only.
class CCWorkaroundController : public CCModalPopup, private CCModalPopupObserver {
public:
    static constexpr double kDelay = 0.2;

    /// The placeholder is on `parent` at once; nullptr when the description has no data.
    static platform::Ref<CCWorkaroundController> controllerWithParentView(platform::ui::View* parent,
                                                                          CCUIDescription* description,
                                                                          CCModalPopupObserver* observer);

    /// The popup, once it is open.
    CCModalPopupController* popup() const { return popup_.get(); }
    platform::ui::View* placeholder() const { return placeholder_.get(); }

protected:
    ~CCWorkaroundController() override;

private:
    CCWorkaroundController(platform::ui::View* parent, CCUIDescription* description,
                           CCModalPopupObserver* observer);
    void openPopup();
    void modalPopupFinished(CCModalPopup* popup) override;

    platform::Ref<platform::ui::View> parentView_;
    platform::Ref<CCUIDescription> popupUiDescription_;
    CCModalPopupObserver* observer_;
    platform::Ref<platform::ui::View> placeholder_;
    platform::Ref<CCModalPopupController> popup_;
    std::shared_ptr<platform::Timer> timer_;
    CCLifeline lifeline_;
};

}  // namespace quillet
