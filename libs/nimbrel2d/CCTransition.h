#pragma once

#include "libs/nimbrel2d/CCScene.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

class CCActionInterval;

/// Tag of the colour layer a fade puts over both scenes.
inline constexpr int kSceneFade = static_cast<int>(0xFADEFADE);

/// A transition that eases its movements says how.
class CCTransitionEaseScene {
public:
    virtual CCActionInterval* easeActionWithAction(CCActionInterval* action) = 0;

protected:
    ~CCTransitionEaseScene() = default;
};

/// A new transition of class T made with initWithDuration(args...), autoreleased; nullptr when the
/// initialiser refuses. Held while it initialises, so a failed assertion leaks nothing.
template <class T, class... Args>
T* autoreleasedTransition(const Args&... args) {
    auto made = platform::Ref<T>::adopt(new T);
    if (!made->initWithDuration(args...)) return nullptr;
    return platform::autoreleased(made.leak());
}

/// The class factory every transition has: a new transition of its own class.
#define CC_TRANSITION_FACTORY(Self)                                        \
    PF_NO_FACTORY(Self, node);                                             \
    static Self* transitionWithDuration(ccTime duration, CCScene* scene) { \
        return autoreleasedTransition<Self>(duration, scene);              \
    }

/// A scene that stands in for the running one while it animates the change to a new scene, then
/// hands that scene to the director. It enters and exits the two scenes itself and draws them in
/// its own order; neither is its child.
class CCTransitionScene : public CCScene {
public:
    CC_TRANSITION_FACTORY(CCTransitionScene)
    /// The outgoing scene is the director's running scene (if any); it must not be `scene`.
    [[nodiscard]] virtual bool initWithDuration(ccTime duration, CCScene* scene);

    bool isTransitionScene() const override { return true; }
    CCScene* inScene() const { return inScene_.get(); }
    CCScene* outScene() const { return outScene_.get(); }
    ccTime duration() const { return duration_; }
    bool inSceneOnTop() const { return inSceneOnTop_; }

    void draw() override;
    /// Touches stay off from here until the transition ends or is dropped.
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    /// Called when the animation is over: resets both scenes and schedules the hand-over.
    void finish();
    void hideOutShowIn();
    /// The hand-over: the incoming scene replaces the transition.
    void setNewScene(ccTime dt);

protected:
    ~CCTransitionScene() override = default;
    /// Sets which scene is drawn on top; sent once, from the initialiser.
    virtual void sceneOrder();
    /// A sequence of `action` and the call to finish().
    CCActionInterval* thenFinish(CCActionInterval* action);
    /// Runs an action that ends by calling finish() on the outgoing scene; with no outgoing scene,
    /// only waits as long and finishes.
    void runOnOutScene(CCActionInterval* actionThenFinish);

    platform::Ref<CCScene> inScene_;
    platform::Ref<CCScene> outScene_;
    ccTime duration_ = 0;
    bool inSceneOnTop_ = false;
    bool sendCleanupToScene_ = false;
};

/// A transition with a turning direction (0 or 1), used by the flips.
class CCTransitionSceneOriented : public CCTransitionScene {
public:
    CC_TRANSITION_FACTORY(CCTransitionSceneOriented)
    static CCTransitionSceneOriented* transitionWithDuration(ccTime duration, CCScene* scene,
                                                             int orientation);
    [[nodiscard]] bool initWithDuration(ccTime duration, CCScene* scene, int orientation);
    using CCTransitionScene::initWithDuration;
    int orientation() const { return orientation_; }

protected:
    ~CCTransitionSceneOriented() override = default;
    int orientation_ = 0;
};

/// Shrinks and spins the outgoing scene away, then grows and spins the incoming one in.
class CCTransitionRotoZoom : public CCTransitionScene {
public:
    CC_TRANSITION_FACTORY(CCTransitionRotoZoom)
    void onEnter() override;

protected:
    ~CCTransitionRotoZoom() override = default;
};

/// The outgoing scene shrinks and jumps out; the incoming one jumps in and grows.
class CCTransitionJumpZoom : public CCTransitionScene {
public:
    CC_TRANSITION_FACTORY(CCTransitionJumpZoom)
    void onEnter() override;

protected:
    ~CCTransitionJumpZoom() override = default;
};

/// The incoming scene moves in from the left over the outgoing one.
class CCTransitionMoveInL : public CCTransitionScene, public CCTransitionEaseScene {
public:
    CC_TRANSITION_FACTORY(CCTransitionMoveInL)
    void onEnter() override;
    CCActionInterval* easeActionWithAction(CCActionInterval* action) override;
    /// Places the incoming scene off screen.
    virtual void initScenes();
    /// A new movement action.
    virtual CCActionInterval* action();

protected:
    ~CCTransitionMoveInL() override = default;
};

class CCTransitionMoveInR : public CCTransitionMoveInL {
public:
    CC_TRANSITION_FACTORY(CCTransitionMoveInR)
    void initScenes() override;

protected:
    ~CCTransitionMoveInR() override = default;
};

class CCTransitionMoveInT : public CCTransitionMoveInL {
public:
    CC_TRANSITION_FACTORY(CCTransitionMoveInT)
    void initScenes() override;

protected:
    ~CCTransitionMoveInT() override = default;
};

class CCTransitionMoveInB : public CCTransitionMoveInL {
public:
    CC_TRANSITION_FACTORY(CCTransitionMoveInB)
    void initScenes() override;

protected:
    ~CCTransitionMoveInB() override = default;
};

/// Both scenes slide together to the right, the incoming one starting just past the left edge.
class CCTransitionSlideInL : public CCTransitionScene, public CCTransitionEaseScene {
public:
    CC_TRANSITION_FACTORY(CCTransitionSlideInL)
    void onEnter() override;
    CCActionInterval* easeActionWithAction(CCActionInterval* action) override;
    virtual void initScenes();
    /// A new movement action, asked once per scene.
    virtual CCActionInterval* action();

protected:
    ~CCTransitionSlideInL() override = default;
    void sceneOrder() override;
    /// How far both scenes move: a screen less half a point.
    CGSize slide() const;
};

class CCTransitionSlideInR : public CCTransitionSlideInL {
public:
    CC_TRANSITION_FACTORY(CCTransitionSlideInR)
    void initScenes() override;
    CCActionInterval* action() override;

protected:
    ~CCTransitionSlideInR() override = default;
    void sceneOrder() override;
};

class CCTransitionSlideInT : public CCTransitionSlideInL {
public:
    CC_TRANSITION_FACTORY(CCTransitionSlideInT)
    void initScenes() override;
    CCActionInterval* action() override;

protected:
    ~CCTransitionSlideInT() override = default;
    void sceneOrder() override;
};

class CCTransitionSlideInB : public CCTransitionSlideInL {
public:
    CC_TRANSITION_FACTORY(CCTransitionSlideInB)
    void initScenes() override;
    CCActionInterval* action() override;

protected:
    ~CCTransitionSlideInB() override = default;
    void sceneOrder() override;
};

/// The outgoing scene shrinks toward its left third while the incoming one grows from its right.
class CCTransitionShrinkGrow : public CCTransitionScene, public CCTransitionEaseScene {
public:
    CC_TRANSITION_FACTORY(CCTransitionShrinkGrow)
    void onEnter() override;
    CCActionInterval* easeActionWithAction(CCActionInterval* action) override;

protected:
    ~CCTransitionShrinkGrow() override = default;
};

/// How a flip turns: the angles around the z axis from the orientation, the angles around x from
/// the class.
struct CCFlipAngles {
    float angleXIn;
    float angleXOut;
};

/// The flips: the outgoing scene turns away through the first half, the incoming one turns in
/// through the second. `positiveOrientation` is the orientation that turns them the positive way.
class CCTransitionFlip : public CCTransitionSceneOriented {
public:
    PF_NO_FACTORY(CCTransitionFlip, node);
    void onEnter() override;

protected:
    ~CCTransitionFlip() override = default;
    virtual CCFlipAngles angles() const = 0;
    virtual int positiveOrientation() const { return 1; }
    /// Zoom-flips also shrink the outgoing scene to half and grow the incoming one back.
    virtual bool zooms() const { return false; }
};

/// The class factories of a flip, and its angles.
#define CC_FLIP_CLASS(Self, Base, inX, outX, positive, zoom)                                    \
    class Self : public Base {                                                                  \
    public:                                                                                     \
        CC_TRANSITION_FACTORY(Self)                                                             \
        static Self* transitionWithDuration(ccTime duration, CCScene* scene, int orientation) { \
            return autoreleasedTransition<Self>(duration, scene, orientation);                  \
        }                                                                                       \
                                                                                                \
    protected:                                                                                  \
        ~Self() override = default;                                                             \
        CCFlipAngles angles() const override { return {inX, outX}; }                            \
        int positiveOrientation() const override { return positive; }                           \
        bool zooms() const override { return zoom; }                                            \
    }

CC_FLIP_CLASS(CCTransitionFlipX, CCTransitionFlip, 0, 0, 1, false);
CC_FLIP_CLASS(CCTransitionFlipY, CCTransitionFlip, 90, 90, 0, false);
CC_FLIP_CLASS(CCTransitionFlipAngular, CCTransitionFlip, -45, 45, 1, false);
CC_FLIP_CLASS(CCTransitionZoomFlipX, CCTransitionFlip, 0, 0, 1, true);
CC_FLIP_CLASS(CCTransitionZoomFlipY, CCTransitionFlip, 90, 90, 0, true);
CC_FLIP_CLASS(CCTransitionZoomFlipAngular, CCTransitionFlip, -45, 45, 1, true);

#undef CC_FLIP_CLASS

/// Fades to a colour over the first half (the scenes swap behind it) and back over the second.
class CCTransitionFade : public CCTransitionScene {
public:
    CC_TRANSITION_FACTORY(CCTransitionFade)
    static CCTransitionFade* transitionWithDuration(ccTime duration, CCScene* scene, ccColor3B color);
    /// Through black.
    [[nodiscard]] bool initWithDuration(ccTime duration, CCScene* scene) override;
    [[nodiscard]] bool initWithDuration(ccTime duration, CCScene* scene, ccColor3B color);
    ccColor4B color() const { return color_; }

    void onEnter() override;
    void onExit() override;

protected:
    ~CCTransitionFade() override = default;
    ccColor4B color_ = {0, 0, 0, 0};
};

}  // namespace nimbrel2d
