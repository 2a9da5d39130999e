#pragma once

#include <functional>
#include <string>
#include <utility>

#include "Classes/Vantorals/General/LevelPieces.h"

namespace vantorals::test {

/// A ball of a colour on a body that says when it goes.
class PlainBall : public LevelBall {
public:
    PlainBall(b2Body* body, std::string color, std::function<void()> onGone = {})
        : body_(body), color_(std::move(color)), onGone_(std::move(onGone)) {}
    b2Body* body() const override { return body_; }
    const std::string& color() const override { return color_; }

protected:
    ~PlainBall() override {
        if (onGone_) onGone_();
    }

private:
    b2Body* body_;
    std::string color_;
    std::function<void()> onGone_;
};

}  // namespace vantorals::test
