#pragma once

#include "platform/ui/ViewController.h"

namespace quillet {

/// A controller whose screen turns with the device, whichever way it is held.
class HXAutorotatingViewController : public platform::ui::ViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }

protected:
    ~HXAutorotatingViewController() override = default;
};

}  // namespace quillet
