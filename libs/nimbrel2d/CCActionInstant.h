#pragma once

#include "libs/nimbrel2d/CCAction.h"

namespace nimbrel2d {

/// An action that happens at once: a subclass acts in startWithTarget() (calling the base first).
/// Its duration is 0, its one step sends update(1), which does nothing here, and it is done after it.
class CCActionInstant : public CCFiniteTimeAction {
public:
    [[nodiscard]] bool init() override;
    bool isDone() const override;
    void step(ccTime dt) override;
    void update(ccTime t) override;
    /// An autoreleased copy of itself.
    CCFiniteTimeAction* reverse() override;
    CCActionInstant* copy() const override = 0;
};

}  // namespace nimbrel2d
