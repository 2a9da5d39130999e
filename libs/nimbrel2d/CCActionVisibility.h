#pragma once

#include "libs/nimbrel2d/CCActionInstant.h"

namespace nimbrel2d {

/// Shows the node.
class CCShow : public CCActionInstant {
public:
    PF_FACTORY(CCShow, action);
    void startWithTarget(CCNode* target) override;
    /// A hide.
    CCFiniteTimeAction* reverse() override;
    CCShow* copy() const override;
};

/// Hides the node.
class CCHide : public CCActionInstant {
public:
    PF_FACTORY(CCHide, action);
    void startWithTarget(CCNode* target) override;
    /// A show.
    CCFiniteTimeAction* reverse() override;
    CCHide* copy() const override;
};

/// Hides a shown node and shows a hidden one.
class CCToggleVisibility : public CCActionInstant {
public:
    PF_FACTORY(CCToggleVisibility, action);
    void startWithTarget(CCNode* target) override;
    CCToggleVisibility* copy() const override;
};

}  // namespace nimbrel2d
