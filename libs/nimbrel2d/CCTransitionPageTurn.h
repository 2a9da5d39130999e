#pragma once

#include "libs/nimbrel2d/CCTransition.h"
#include "libs/nimbrel2d/ccTypes.h"

namespace nimbrel2d {

/// The outgoing scene curls away like a turned page over the incoming one; backwards, the incoming
/// scene, drawn on top, curls in (hidden until its curl starts).
class CCTransitionPageTurn : public CCTransitionScene {
public:
    CC_TRANSITION_FACTORY(CCTransitionPageTurn)
    static CCTransitionPageTurn* transitionWithDuration(ccTime duration, CCScene* scene, bool backwards);
    [[nodiscard]] bool initWithDuration(ccTime duration, CCScene* scene, bool backwards);
    using CCTransitionScene::initWithDuration;
    bool backwards() const { return back_; }

    void onEnter() override;
    /// The page curl over the duration, played backwards when the turn is.
    CCActionInterval* actionWithSize(ccGridSize gridSize);
    /// The grid for a window of this size: 16 x 12 across a landscape window, 12 x 16 up a portrait one.
    static ccGridSize gridSizeFor(CGSize winSize);

protected:
    ~CCTransitionPageTurn() override = default;
    /// The incoming scene is on top when the turn goes backwards.
    void sceneOrder() override { inSceneOnTop_ = back_; }

private:
    bool back_ = false;
};

}  // namespace nimbrel2d
