#pragma once

#include <functional>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/LevelPhysicsFactory.h"
#include "tests/Classes/LevelFixture.h"
#include "tests/Classes/RecordingHost.h"

namespace vantorals::test {

/// A level layer built by a test's function through the factories, with a host that records what
/// the level tells it. The level is not running: tests step it with updateBox2DWorld.
class LevelSceneFixture : public LevelFixture {
protected:
    void TearDown() override {
        leave();
        LevelFixture::TearDown();
    }

    /// What the scene switch does to a level it leaves: the level's timers go, then its references.
    void leave() {
        if (level_) level_->cleanup();
        GameLevel::releaseSharedLevelPointer();
        level_ = nullptr;
        pool_->drain();
    }

    /// Builds the level with the function, then runs the loader's one step.
    GameLevel* start(std::function<void(GameLevel&, LevelPhysicsFactory&)> build) {
        host_.build = [build](GameLevel& level) {
            LevelPhysicsFactory factory(&level, level.gameWorld());
            build(level, factory);
            level.updateBox2DWorld(0);
            return true;
        };
        level_ = GameLevel::node();
        return level_.get();
    }

    RecordingHost host_;
    platform::Ref<GameLevel> level_;
};

}  // namespace vantorals::test
