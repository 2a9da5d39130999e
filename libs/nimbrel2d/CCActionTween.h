#pragma once

#include <string>

#include "libs/nimbrel2d/CCActionInterval.h"

namespace nimbrel2d {

/// Drives a named float property of the node (CCNode::setValueForKey) from one value to another.
class CCActionTween : public CCActionInterval {
public:
    static CCActionTween* actionWithDuration(ccTime duration, const std::string& key, float from, float to);
    [[nodiscard]] bool initWithDuration(ccTime duration, const std::string& key, float from, float to);

    void startWithTarget(CCNode* target) override;
    /// Writes to − (to − from)·(1 − t), so the end writes exactly `to`.
    void update(ccTime t) override;
    /// From and to swapped.
    CCActionTween* reverse() override;
    CCActionTween* copy() const override;

private:
    std::string key_;
    float from_ = 0, to_ = 0, delta_ = 0;
};

}  // namespace nimbrel2d
