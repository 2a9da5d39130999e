#pragma once

#include "libs/nimbrel2d/CCTransition.h"
#include "libs/nimbrel2d/ccTypes.h"

namespace nimbrel2d {

/// Transitions in which the outgoing scene, drawn on top through a tiled grid, breaks up and
/// uncovers the incoming one. The grid has 12 rows and as many columns as the window's proportion
/// gives (16 for 1024 x 768).
class CCTransitionTileScene : public CCTransitionScene, public CCTransitionEaseScene {
public:
    PF_NO_FACTORY(CCTransitionTileScene, node);
    void onEnter() override;
    /// The action unchanged.
    CCActionInterval* easeActionWithAction(CCActionInterval* action) override { return action; }
    /// The grid effect over the transition's duration.
    virtual CCActionInterval* actionWithSize(ccGridSize gridSize) = 0;
    /// The grid for a window of this size.
    static ccGridSize gridSizeFor(CGSize winSize);

protected:
    ~CCTransitionTileScene() override = default;
    void sceneOrder() override { inSceneOnTop_ = false; }
};

/// The outgoing scene's tiles turn off in a random order, the same each time.
class CCTransitionTurnOffTiles : public CCTransitionTileScene {
public:
    CC_TRANSITION_FACTORY(CCTransitionTurnOffTiles)
    CCActionInterval* actionWithSize(ccGridSize gridSize) override;

protected:
    ~CCTransitionTurnOffTiles() override = default;
};

/// The outgoing scene's tiles shrink and vanish towards the top-right corner.
class CCTransitionFadeTR : public CCTransitionTileScene {
public:
    CC_TRANSITION_FACTORY(CCTransitionFadeTR)
    CCActionInterval* actionWithSize(ccGridSize gridSize) override;

protected:
    ~CCTransitionFadeTR() override = default;
};

/// ... towards the bottom-left corner.
class CCTransitionFadeBL : public CCTransitionFadeTR {
public:
    CC_TRANSITION_FACTORY(CCTransitionFadeBL)
    CCActionInterval* actionWithSize(ccGridSize gridSize) override;

protected:
    ~CCTransitionFadeBL() override = default;
};

/// ... upwards.
class CCTransitionFadeUp : public CCTransitionFadeTR {
public:
    CC_TRANSITION_FACTORY(CCTransitionFadeUp)
    CCActionInterval* actionWithSize(ccGridSize gridSize) override;

protected:
    ~CCTransitionFadeUp() override = default;
};

/// ... downwards.
class CCTransitionFadeDown : public CCTransitionFadeTR {
public:
    CC_TRANSITION_FACTORY(CCTransitionFadeDown)
    CCActionInterval* actionWithSize(ccGridSize gridSize) override;

protected:
    ~CCTransitionFadeDown() override = default;
};

/// The picture's three columns slide apart, alternately up and down; halfway the scenes swap, and the
/// incoming scene's columns slide back together. The grid is on the transition itself, so it takes
/// whatever the transition draws.
class CCTransitionSplitCols : public CCTransitionScene, public CCTransitionEaseScene {
public:
    CC_TRANSITION_FACTORY(CCTransitionSplitCols)
    void onEnter() override;
    /// Eased in and out (rate 3).
    CCActionInterval* easeActionWithAction(CCActionInterval* action) override;
    /// The split of half the duration.
    virtual CCActionInterval* action();

protected:
    ~CCTransitionSplitCols() override = default;
};

/// The same with three rows sliding left and right.
class CCTransitionSplitRows : public CCTransitionSplitCols {
public:
    CC_TRANSITION_FACTORY(CCTransitionSplitRows)
    CCActionInterval* action() override;

protected:
    ~CCTransitionSplitRows() override = default;
};

}  // namespace nimbrel2d
