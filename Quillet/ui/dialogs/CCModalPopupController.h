#pragma once

#include <string>

#include "Quillet/core/session/CCInterfaceHosts.h"
#include "Quillet/ui/dialogs/CCModalPopupView.h"
#include "Quillet/ui/dialogs/CCScreenContext.h"
#include "platform/foundation/Ref.h"

namespace quillet {

/// A notification popup over a view: it zooms in, stays for two seconds, then slides away and
/// takes itself off; a tap closes it at once. Its observer hears once that it has gone, and lets
/// go of it. Its view goes with it in any case. Main thread only.
class CCModalPopupController : public CCModalPopup, private CCModalPopupViewDelegate {
public:
    static constexpr double kHoldTime = 2.0;
    static constexpr float kSlideDistance = 60;
    static constexpr platform::CGSize kPopupSize{300, 50};

    /// The popup over `parent`, already running, or nullptr when the description has no data.
    /// With `workarounds` it stands at its place for the session's orientation, turned with it.
    static platform::Ref<CCModalPopupController> popupWithUIDescription(CCUIDescription* description,
                                                                        platform::ui::View* parent,
                                                                        bool workarounds,
                                                                        CCModalPopupObserver* observer);

    /// Where the popup's full-size box stands for the orientation, before it is moved onto its
    /// parent.
    static platform::CGRect rectForOrientation(int orientation, bool tablet);

    CCModalPopupView* view() const { return view_.get(); }
    bool isDismissed() const { return dismissed_; }

protected:
    ~CCModalPopupController() override;

private:
    CCModalPopupController(CCUIDescription* description, bool workarounds, CCModalPopupObserver* observer);
    void loadView(platform::ui::View& parent);
    /// Stands the popup at its place for the current orientation, moved in as far as it must to
    /// rest wholly on `parent`.
    void placeForOrientation(const platform::ui::View& parent);
    /// The transform of the orientation (with workarounds), then a scale.
    platform::CGAffineTransform scaled(float scale) const;
    void step(const CCAnimationStep& step, const std::function<void()>& changes);
    void animationDidStop(const std::string& name);
    void slideAway(bool fromCurrentState);
    void popupViewClose() override;
    void willRotate();
    void didRotate();

    platform::Ref<CCUIDescription> currentUIDescription_;
    platform::Ref<CCModalPopupView> view_;
    bool useWorkarounds_;
    CCModalPopupObserver* observer_;
    bool dismissed_ = false;
    bool finished_ = false;
    CCLifeline lifeline_;
};

}  // namespace quillet
