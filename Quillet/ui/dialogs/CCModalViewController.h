#pragma once

#include <optional>
#include <string>

#include "Quillet/core/session/CCInterfaceHosts.h"
#include "Quillet/ui/dialogs/CCScreenContext.h"
#include "Quillet/ui/skinned/CCSkinnedView.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/View.h"

namespace platform {
class Timer;
}

namespace quillet {

/// A modal dialog drawn from a screen description: it dims the view it covers and zooms its panel
/// in; a press on one of the panel's buttons zooms the panel out, and once that has shown the
/// delegate is told the button's id. The owner takes the dialog off (removeView) and lets it go;
/// its view goes with it in any case. Main thread only.
class CCModalViewController : public CCSessionDialog, private CCSkinnedViewDelegate {
public:
    static constexpr float kPanelSide = 280;
    static constexpr double kPopoverRelayoutDelay = 0.5;

    /// The dialog over `parent`, already shown, or nullptr when the description has no data.
    /// `workarounds`: on the top window it turns with the session's orientation; `fullScreen`: the
    /// panel fills the screen (a splash) instead of a square; `inPopover`: it sits in a popover.
    static platform::Ref<CCModalViewController> dialogWithUIDescription(CCUIDescription* description,
                                                                        platform::ui::View* parent,
                                                                        bool workarounds, bool fullScreen,
                                                                        bool inPopover);

    /// The panel's rectangle (or the screen's, full screen) for a device orientation.
    static platform::CGRect rectForDeviceOrientation(int orientation, bool fullScreen, bool workarounds,
                                                     bool tablet);

    void setDelegate(CCSessionDialogDelegate* delegate) { delegate_ = delegate; }
    void removeView() override;

    platform::ui::View* view() const { return view_.get(); }
    CCSkinnedView* panel() const { return panel_.get(); }

protected:
    ~CCModalViewController() override;

private:
    CCModalViewController(CCUIDescription* description, platform::ui::View* parent, bool workarounds,
                          bool fullScreen, bool inPopover);
    void loadView(platform::ui::View& parent);
    /// The area the dialog's view covers.
    platform::CGRect dialogArea(int orientation, const platform::ui::View& parent) const;
    platform::CGRect panelRect(int orientation, platform::CGRect area) const;
    void zoomIn();
    void setScrollingOfParent(bool enabled);
    void didRotate();
    /// The end of one step of the dialog's animations.
    void animationDidStop(const std::string& name);

    void skinnedViewButtonPressed(CCSkinnedView& view, const std::string& itemId, const std::string& itemType,
                                  const std::optional<std::string>& themeUrl) override;

    platform::Ref<CCUIDescription> currentUIDescription_;
    platform::Ref<platform::ui::View> view_;
    platform::Ref<CCSkinnedView> panel_;
    std::optional<std::string> pendingButtonId_;
    CCSessionDialogDelegate* delegate_ = nullptr;
    bool useWorkarounds_;
    bool isFullScreen_;
    bool isInPopover_;
    bool isAttachedToMainWindow_;
    std::shared_ptr<platform::Timer> relayoutTimer_;
    CCLifeline lifeline_;
};

}  // namespace quillet
