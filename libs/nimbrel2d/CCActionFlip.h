#pragma once

#include "libs/nimbrel2d/CCActionInstant.h"

namespace nimbrel2d {

// The flips drive a node's CCFlipProtocol (sprites); any other node is left alone.

/// Mirrors the node horizontally, or undoes it.
class CCFlipX : public CCActionInstant {
public:
    static CCFlipX* actionWithFlipX(bool flipX);
    [[nodiscard]] bool initWithFlipX(bool flipX);

    void startWithTarget(CCNode* target) override;
    /// The opposite flag.
    CCFiniteTimeAction* reverse() override;
    CCFlipX* copy() const override;

private:
    bool flipX_ = false;
};

/// Mirrors the node vertically, or undoes it.
class CCFlipY : public CCActionInstant {
public:
    static CCFlipY* actionWithFlipY(bool flipY);
    [[nodiscard]] bool initWithFlipY(bool flipY);

    void startWithTarget(CCNode* target) override;
    /// The opposite flag.
    CCFiniteTimeAction* reverse() override;
    CCFlipY* copy() const override;

private:
    bool flipY_ = false;
};

}  // namespace nimbrel2d
