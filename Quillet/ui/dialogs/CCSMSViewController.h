#pragma once

#include <string>
#include <vector>

#include "Quillet/ui/dialogs/CCOverlayViewController.h"
#include "Quillet/ui/dialogs/CCScreenContext.h"
#include "Quillet/ui/dialogs/CCTestUIViewController.h"

namespace quillet {

class CCSMSDelegate {
public:
    virtual ~CCSMSDelegate() = default;
    /// How composing ended: 0 cancelled, 1 sent, 2 failed.
    virtual void SMSCompletedWithResult(int result) = 0;
};

/// Opens the system's text-message composer over the game, in an upright container on the top
/// window, and tells its delegate how composing ended. This machine has no composer: the result is
/// always "failed", on the next turn of the run loop. Main thread only.
class CCSMSViewController : public CCOverlayViewController {
public:
    static constexpr int kResultFailed = 2;

    /// Starts at once: the container goes on the top window and the composer is asked for.
    CCSMSViewController(CCSMSDelegate* delegate, std::string bodyText, std::vector<std::string> recipients);

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }
    CCTestUIViewController* testViewController() const { return testViewController_.get(); }
    const std::string& smsBody() const { return smsBody_; }
    const std::vector<std::string>& smsRecipients() const { return smsRecipients_; }

protected:
    ~CCSMSViewController() override = default;

private:
    void displaySMSView();

    platform::Ref<CCTestUIViewController> testViewController_;
    std::string smsBody_;
    std::vector<std::string> smsRecipients_;
    CCSMSDelegate* smsDelegate_;
    CCLifeline lifeline_;
};

}  // namespace quillet
