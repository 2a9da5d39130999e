#pragma once

#include <string>

#include "Classes/Vantorals/General/LevelPieces.h"

namespace vantorals {

/// The target of the balls of one colour: the sensor that takes them and, where the amphora moves,
/// the solid body the sensor follows at a fixed offset.
class Amphora : public LevelAmphora {
public:
    b2Body* body() const override { return body_; }
    /// Also keeps the offset of the solid body from the sensor, which must be set first.
    void setBody(b2Body* body);
    b2Body* bodyInside() const override { return bodyInside_; }
    void setBodyInside(b2Body* body) { bodyInside_ = body; }
    const std::string& color() const override { return color_; }
    void setColor(const std::string& color) { color_ = color; }
    /// Moves the sensor to the solid body's place less the offset, at the body's angle.
    void updateBodyInsidePosition() override;

protected:
    ~Amphora() override = default;

private:
    std::string color_;
    b2Body* bodyInside_ = nullptr;
    b2Body* body_ = nullptr;
    float shiftX_ = 0, shiftY_ = 0;
};

}  // namespace vantorals
