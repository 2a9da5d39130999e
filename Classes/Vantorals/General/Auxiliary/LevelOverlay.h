#pragma once

namespace vantorals {

/// A panel a level adds over itself and then shows (and, for some, hides before removing it).
class LevelOverlay {
public:
    virtual ~LevelOverlay() = default;
    virtual void show() = 0;
    virtual void hide() {}
};

}  // namespace vantorals
