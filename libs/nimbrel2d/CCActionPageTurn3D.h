#pragma once

#include "libs/nimbrel2d/CCActionGrid.h"

namespace nimbrel2d {

/// The image curls away like a page turned from its bottom-right corner about its left edge. At the
/// end the page lies turned over along that edge.
class CCPageTurn3D : public CCGrid3DAction {
public:
    static CCPageTurn3D* actionWithSize(ccGridSize gridSize, ccTime duration) {
        return autoreleasedWithSize<CCPageTurn3D>(gridSize, duration);
    }
    void update(ccTime t) override;
    CCPageTurn3D* copy() const override { return ownedWithSize<CCPageTurn3D>(gridSize_, duration_); }
};

}  // namespace nimbrel2d
