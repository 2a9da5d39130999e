#pragma once

#include "libs/nimbrel2d/CCActionInterval.h"

namespace nimbrel2d {

/// Blinks the node a number of times: in each of the equal slices of the duration it is hidden in the
/// first half and shown in the second. The step that completes the action changes nothing, and nothing
/// is restored at the end.
class CCBlink : public CCActionInterval {
public:
    static CCBlink* actionWithDuration(ccTime duration, int blinks);
    [[nodiscard]] bool initWithDuration(ccTime duration, int blinks);

    void update(ccTime t) override;
    /// Blinks the same way.
    CCBlink* reverse() override;
    CCBlink* copy() const override;

private:
    int times_ = 0;
};

}  // namespace nimbrel2d
