#pragma once

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/LevelPhysicsFactory.h"

namespace vantorals {

/// What the level file's element readers build into while one level is read: the level layer, its
/// world and the factories over both.
class LevelBuild {
public:
    explicit LevelBuild(GameLevel& level) : level_(level), factory_(&level, level.gameWorld()) {}
    LevelBuild(const LevelBuild&) = delete;
    LevelBuild& operator=(const LevelBuild&) = delete;

    GameLevel& level() const { return level_; }
    GameWorld& world() const { return level_.gameWorld(); }
    LevelPhysicsFactory& factory() { return factory_; }

private:
    GameLevel& level_;
    LevelPhysicsFactory factory_;
};

}  // namespace vantorals
