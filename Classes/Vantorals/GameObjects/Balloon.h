#pragma once

#include "libs/nimbrel2d/CCNode.h"

class b2Body;

namespace vantorals {

/// Lifts its body every frame by a constant upward force.
class Balloon : public nimbrel2d::CCNode {
public:
    PF_FACTORY(Balloon, node);
    bool init() override;

    void setBalloonBody(b2Body* body) { balloonBody_ = body; }
    b2Body* balloonBody() const { return balloonBody_; }
    void setAntigravity(float antigravity) { antigravity_ = antigravity; }

    void update(nimbrel2d::ccTime dt) override;

protected:
    ~Balloon() override = default;

private:
    b2Body* balloonBody_ = nullptr;
    float antigravity_ = 0;
};

}  // namespace vantorals
