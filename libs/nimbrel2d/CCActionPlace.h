#pragma once

#include "libs/nimbrel2d/CCActionInstant.h"

namespace nimbrel2d {

/// Puts the node at a position (points).
class CCPlace : public CCActionInstant {
public:
    static CCPlace* actionWithPosition(CGPoint position);
    [[nodiscard]] bool initWithPosition(CGPoint position);

    void startWithTarget(CCNode* target) override;
    CCPlace* copy() const override;

private:
    CGPoint position_;
};

}  // namespace nimbrel2d
