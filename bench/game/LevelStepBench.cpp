// A level's frame through the play scene beside stepping the same world with Box2D alone.
#include <box2d/box2d.h>

#include <array>
#include <memory>
#include <string>

#include "Classes/Vantorals/GameObjects/Amphora.h"
#include "Classes/Vantorals/GameObjects/Vantoral.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/LevelHost.h"
#include "Classes/Vantorals/General/LevelPhysicsFactory.h"
#include "bench/support/Pairs.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Log.h"

namespace vantorals::bench {
namespace {

// Every body gets density 1, restitution 1 and friction 0, so contacts take no speed away and the
// balls keep bouncing.
b2BodyParam param(float x, float y, float w, float h, int type, const char* shape = "Box") {
    b2BodyParam p;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.type = type;
    p.shapeForm = shape;
    p.density = 1;
    p.restitution = 1;
    p.friction = 0;
    return p;
}

/// Balls bouncing for ever in a closed box without gravity, some on chains, and an amphora out of
/// reach, so every frame costs the same.
class BouncingLevel : public LevelHost {
public:
    // The log is silenced and this object is set as the host before GameLevel::node() makes the
    // level.
    explicit BouncingLevel(long balls) : balls_(balls) {
        platform::setLogSink([](const std::string&) {});
        GameLevel::setHost(this);
        level_ = GameLevel::node();
    }
    // The level is cleaned up, its shared pointer released and our reference dropped before the
    // pool drains, so that its autoreleased objects go before the director is ended.
    ~BouncingLevel() override {
        level_->cleanup();
        GameLevel::releaseSharedLevelPointer();
        level_ = nullptr;
        pool_.drain();
        // The level made the shared director: ended here, so that the next case can install its own.
        nimbrel2d::CCDirector* director = nimbrel2d::CCDirector::sharedDirector();
        director->end();
        director->release();
        GameLevel::setHost(nullptr);
        platform::setLogSink({});
    }

    GameLevel& level() { return *level_; }

    // Four walls, each 20 thick, centred on the edges of a 1200 by 800 box: bottom at y 0, top at
    // y 800, left at x 0 and right at x 1200.
    bool buildLevel(GameLevel& level) override {
        LevelPhysicsFactory f(&level, level.gameWorld());
        level.world()->SetGravity({0, 0});
        for (auto [x, y, w, h] :
             {std::array{600.f, 0.f, 1200.f, 20.f}, std::array{600.f, 800.f, 1200.f, 20.f},
              std::array{0.f, 400.f, 20.f, 800.f}, std::array{1200.f, 400.f, 20.f, 800.f}}) {
            f.createBodyFromParam(param(x, y, w, h, 0));
        }
        // At x 1500 the sensor lies beyond the right wall at 1200, so no ball reaches it and the
        // amphora never ends the play.
        b2BodyParam inside = param(1500, 700, 40, 40, 0);  // outside the box
        inside.isSensor = true;
        auto amphora = platform::makeRef<Amphora>();
        amphora->setBodyInside(f.createBodyFromParam(inside));
        amphora->setColor("red");
        level.addAmphoraInArray(amphora.get());
        for (long i = 0; i < balls_; ++i) {
            // The balls stand in rows of 25, 40 apart from (40, 40); for example, ball 30 is at
            // (240, 80). Even 250 balls fill ten rows up to y 400 and x 1000, inside the walls.
            b2BodyParam ball = param(40 + float(i % 25) * 40, 40 + float(i / 25) * 40, 20, 20, 2, "Circle");
            ball.bodyType = "vantoral";
            b2Body* body = f.createBodyFromParam(ball);
            // Velocities run from -3 to 3 in x and -2 to 2 in y; ball 0 starts at (-3, -2), and
            // ball 17 starts still.
            body->SetLinearVelocity({float(i % 7) - 3, float(i % 5) - 2});
            auto vantoral = platform::makeRef<Vantoral>();
            vantoral->setBody(body);
            vantoral->setColor("red");
            level.addVantoralInArray(vantoral.get());
            // Every tenth ball, from ball 0, gets a distance joint from (x, y + 30) down to its
            // centre: 3 joints for 25 balls, 25 for 250.
            if (i % 10 == 0) {
                b2DistJointParam chain;
                chain.x1 = chain.x2 = ball.x;
                chain.y1 = ball.y + 30;
                chain.y2 = ball.y;
                f.createDistJointFromParam(chain);
            }
        }
        return true;
    }

    // Each remaining host call returns a fixed value or does nothing, and each panel or trail
    // maker returns null.
    std::string civilization() const override { return "Rome"; }
    int levelNumber() const override { return 1; }
    void setLevelIsLoading(bool) override {}
    bool levelGraphicsMustBeRemoved() const override { return false; }
    void setLevelGraphicsMustBeRemoved(bool) override {}
    void chainWasCut() override {}
    void wasDroppedCorrectBall() override {}
    void wasDroppedWrongBall() override {}
    void levelIsCompleted(const std::string&, int, int, int) override {}
    void playSound(const std::string&) override {}
    void playMusic(const std::string&) override {}
    void addShotACannon() override {}
    void addShotACrossbow() override {}
    void loadAnimSpriteSheetInCache(const std::string&) override {}
    void removeAnimSpriteSheetFromCache(const std::string&) override {}
    nimbrel2d::CCNode* makeFingerTrail() override { return nullptr; }
    void showTrail(nimbrel2d::CCNode*, platform::CGPoint, platform::CGPoint) override {}
    nimbrel2d::CCNode* makePanelMenu() override { return nullptr; }
    void setPanelButtonsBlocked(nimbrel2d::CCNode*, bool) override {}
    void diamondCollected(nimbrel2d::CCNode*, int) override {}
    int timeScore(nimbrel2d::CCNode*) const override { return 0; }
    nimbrel2d::CCNode* makePanelLevelComplete() override { return nullptr; }
    nimbrel2d::CCNode* makeGameMenu(const GameLevel&) override { return nullptr; }
    nimbrel2d::CCNode* makePanelSkipLevel() override { return nullptr; }
    void showPanel(nimbrel2d::CCNode*) override {}
    void hidePanel(nimbrel2d::CCNode*) override {}

private:
    // The ball count, read only by buildLevel.
    long balls_;
    platform::AutoreleasePool pool_;
    platform::Ref<GameLevel> level_;
};

// Each iteration times one full level frame of 1/60 s.
void levelFrames(benchmark::State& state) {
    BouncingLevel level(state.range(0));
    for (auto _ : state) level.level().updateBox2DWorld(1 / 60.0f);
}

// The same world as levelFrames, stepped once per iteration with the level's step length and
// iteration counts, then ClearForces.
void rawSteps(benchmark::State& state) {
    BouncingLevel level(state.range(0));
    b2World* world = level.level().world();
    for (auto _ : state) {
        world->Step(GameLevel::kPhysicsStep, GameLevel::kPhysicsIterations, GameLevel::kPhysicsIterations);
        world->ClearForces();
    }
}

// Both sides run with 25, 100 and 250 balls.
const bool registered = [] {
    benchsupport::registerPair("GameLevel.updateBox2DWorld", levelFrames, rawSteps, {25, 100, 250});
    return true;
}();

}  // namespace
}  // namespace vantorals::bench
