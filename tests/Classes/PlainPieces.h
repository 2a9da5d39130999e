#pragma once

#include <functional>
#include <string>
#include <utility>

#include "Classes/Vantorals/General/LevelPieces.h"

namespace vantorals::test {

/// A ball of a colour on a body; says when it goes, if asked.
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

/// An amphora that is only its sensor.
class PlainAmphora : public LevelAmphora {
public:
    PlainAmphora(b2Body* inside, std::string color) : inside_(inside), color_(std::move(color)) {}
    b2Body* body() const override { return nullptr; }
    b2Body* bodyInside() const override { return inside_; }
    const std::string& color() const override { return color_; }
    void updateBodyInsidePosition() override {}

private:
    b2Body* inside_;
    std::string color_;
};

}  // namespace vantorals::test
