#pragma once

#include <string>

#include "Classes/Vantorals/General/LevelPieces.h"

namespace vantorals {

/// A coloured ball: its colour and its body in the level's world (which owns the body).
class Vantoral : public LevelBall {
public:
    b2Body* body() const override { return body_; }
    void setBody(b2Body* body) { body_ = body; }
    const std::string& color() const override { return color_; }
    void setColor(const std::string& color) { color_ = color; }

protected:
    ~Vantoral() override = default;

private:
    std::string color_;
    b2Body* body_ = nullptr;
};

}  // namespace vantorals
