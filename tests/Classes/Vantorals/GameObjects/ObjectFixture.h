#pragma once

#include <string>
#include <vector>

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "tests/Classes/DeviceIdiom.h"
#include "tests/Classes/LevelSceneFixture.h"

namespace vantorals::test {

/// Game objects over a world without gravity, on a running layer whose timers and actions move
/// when frames are run, with every frame the objects show and a host that records what they ask.
/// The device is the phone, so points are the level's authored points.
class ObjectFixture : public LevelSceneFixture {
protected:
    void SetUp() override {
        LevelSceneFixture::SetUp();
        world_->world()->SetGravity({0, 0});
        std::vector<std::string> frames{"CrossbowHitPart.png"};
        auto add = [&frames](const char* pattern, int first, int last) {
            for (int n : FrameAnimations::numbers(first, last)) {
                frames.push_back(pattern + std::to_string(n) + ".png");
            }
        };
        add("cannon", 1, 21);
        add("Trampoline", 1, 5);
        add("Diamond", 1, 19);
        add("Diamond", 23, 31);
        addFrames(frames);
        layer_->onEnter();
    }
    void TearDown() override {
        layer_->onExit();
        layer_->cleanup();
        LevelSceneFixture::TearDown();
    }

    /// Frames of 1/60 s through the scheduler (timers and actions).
    static void runFrames(int count) {
        for (int i = 0; i < count; ++i) nimbrel2d::CCScheduler::sharedScheduler()->tick(1.0f / 60);
    }
    /// One world step, which pairs overlapping bodies in contacts.
    void step() { world_->world()->Step(1.0f / 55, 10, 10); }

    /// A circle of the kind at a point in metres, its diameter in metres.
    b2Body* circle(const std::string& kind, b2Vec2 at, float diameter, int type = 2) {
        b2BodyParam param = bodyParam("Circle", at.x * 64, at.y * 64, diameter * 64, kind, type);
        return factory_->createBodyFromParam(param);
    }
    b2Body* ball(b2Vec2 at, float diameter = 0.5f) { return circle("vantoral", at, diameter); }

    ScopedIdiom phone_{platform::UserInterfaceIdiom::Phone};
};

}  // namespace vantorals::test
