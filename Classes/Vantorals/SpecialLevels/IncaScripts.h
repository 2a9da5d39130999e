#pragma once

#include <box2d/box2d.h>

#include "Classes/Vantorals/Animations/Raining.h"
#include "Classes/Vantorals/SpecialLevels/BasicSpecialLevel.h"
#include "libs/nimbrel2d/CCAnimation.h"
#include "libs/nimbrel2d/CCParticleSystemQuad.h"
#include "platform/foundation/Ref.h"

namespace vantorals {

/// A bow whose arrow hangs by a rope: cutting the rope shoots the arrow, and it sticks where it
/// meets its detector. The arrow waits static until then.
class IncaBow : public BasicSpecialLevel {
public:
    PF_NO_FACTORY(IncaBow, node);
    /// Where a level's bow stands and how it shoots.
    struct Layout {
        platform::CGPoint bowAt;
        platform::CGPoint stringAt;
        float rotation;  // of the bow and its string
        const char* targetFrame;
        platform::CGPoint targetAt;
        int targetZ;
        b2Vec2 impulse;
        /// Whether the arrow sticks once its box overlaps the detector's or only on touching it.
        Contact hit;
    };

    void initLevel() override;
    void update() override;

protected:
    explicit IncaBow(const Layout& layout) : layout_(layout) {}
    ~IncaBow() override;

private:
    void shoot();

    const Layout layout_;
    b2Body* arrowBody_ = nullptr;
    b2Body* arrowDetector_ = nullptr;
    bool arrowWasLaunched_ = false;
    bool arrowIsInTheWall_ = false;
    nimbrel2d::CCSprite* imageBowString_ = nullptr;
    platform::Ref<nimbrel2d::CCAnimation> animationBowString_;
};

/// The bow shooting left and up at a target on the left wall.
class Inca3 : public IncaBow {
public:
    PF_FACTORY(Inca3, node);
    Inca3();
};

/// The bow turned upright, shooting at a target overhead.
class Inca16 : public IncaBow {
public:
    PF_FACTORY(Inca16, node);
    Inca16();
};

/// Big balls falling fast onto the detector are slowed by half and set over its middle.
class Inca14 : public BasicSpecialLevel {
public:
    PF_FACTORY(Inca14, node);
    void initLevel() override;
    void update() override;

private:
    b2Body* ballDetector_ = nullptr;
};

/// Two tubes joined underground: a ball going left into the first comes out of the second, and one
/// going right into the second comes out of the first.
class Inca15 : public BasicSpecialLevel {
public:
    PF_FACTORY(Inca15, node);
    void initLevel() override;
    void update() override;

private:
    b2Body* detectTube1_ = nullptr;
    b2Body* detectTube2_ = nullptr;
};

/// Wind: with two coloured balls left it turns the two bodies one way and the rain with them, with
/// one left the other way.
class Inca17 : public BasicSpecialLevel {
public:
    PF_FACTORY(Inca17, node);
    void initLevel() override;
    void update() override;

private:
    /// Plays the wind, turns the rain to the direction and spins both bodies.
    void blow(const char* dir, float angularVelocity);
    void spin(float angularVelocity);

    b2Body* rotatingBody1_ = nullptr;
    b2Body* rotatingBody2_ = nullptr;
    int currentMode_ = 1;
    platform::Ref<Raining> raining_;
};

/// A body turning until the chains holding it are all cut, then left to fall.
class Inca19 : public BasicSpecialLevel {
public:
    PF_FACTORY(Inca19, node);
    void initLevel() override;
    void update() override;

private:
    b2Body* rotatingBody_ = nullptr;
    bool rotBodyWasCutting_ = false;
};

/// A volcano lifting the free balls over it until a big ball reaches the detector, which puts out
/// its smoke and earns "Volcano Stopper": a small ball floats at the top of its column.
class Inca23 : public BasicSpecialLevel {
public:
    PF_FACTORY(Inca23, node);
    void initLevel() override;
    void update() override;

private:
    b2Body* volcanoBody_ = nullptr;
    b2Body* bigBallDetector_ = nullptr;
    bool volcanoIsWorking_ = false;
    platform::Ref<nimbrel2d::CCParticleSystemQuad> particleSmoke_;
};

}  // namespace vantorals
