/*
 * Drives GameLevel's frame update, ball scoring, out-of-bounds mistakes, swipe cutting of chains,
 * pausing, panels, sprite following and teardown. Each test builds a small world through the
 * fixture's start lambda with LevelPhysicsFactory, in level units of 64 per metre that are twice
 * the screen points. The recording host stores each thing the level asks of it as a text such as
 * "correct" or "sound Mistake", and tests count or compare those texts. A ball of colour "keep"
 * with no amphora keeps a level from being won, so tests can step it without completing it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Classes/Vantorals/GameObjects/Amphora.h"
#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/JointInfo.h"
#include "Classes/Vantorals/General/LevelPhysicsFactory.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "tests/Classes/DeviceIdiom.h"
#include "tests/Classes/LevelSceneFixture.h"
#include "tests/Classes/PlainPieces.h"

using platform::Ref;
using platform::UserInterfaceIdiom;
using namespace vantorals;

namespace {

// Counts launch calls into a counter owned by the test; it is set as a cut chain's launch target,
// so the counter must outlive the level.
class Launcher : public platform::Object, public LaunchedByCut {
public:
    explicit Launcher(int& launches) : launches_(launches) {}
    void launch() override { ++launches_; }

private:
    int& launches_;
};

/// Levels built by the factories in small scenes of level units (64 per metre).
class GameLevelTest : public test::LevelSceneFixture {
protected:
    // A dynamic (type 2) circle 20 units wide, tagged "vantoral" and registered with the level
    // through a PlainBall of the given colour; onGone lets a test see the moment the ball is torn
    // down.
    static b2Body* ball(GameLevel& level, LevelPhysicsFactory& factory, float x, float y,
                        const std::string& color, std::function<void()> onGone = {}) {
        b2BodyParam param;
        param.type = 2;
        param.shapeForm = "Circle";
        param.x = x;
        param.y = y;
        param.width = 20;
        param.density = 1;
        param.bodyType = "vantoral";
        param.userData = "Ball.png";
        b2Body* body = factory.createBodyFromParam(param);
        level.addVantoralInArray(platform::makeRef<test::PlainBall>(body, color, std::move(onGone)).get());
        return body;
    }

    /// A ball of the colour resting at the right and one chain at 50 points across, from 150 to 200
    /// points up.
    GameLevel* levelWithOneChain(const std::string& colour) {
        // The ball rests on the floor at the right and is the level's only coloured ball, so a
        // "keep" ball prevents a win while a "grey" one leaves none and the level is won at its
        // next check.
        return start([colour](GameLevel& level, LevelPhysicsFactory& f) {
            floor(f, 600, 0);
            ball(level, f, 600, 20, colour);
            b2DistJointParam chain;
            chain.x1 = chain.x2 = 100;
            chain.y1 = 400;
            chain.y2 = 300;
            f.createDistJointFromParam(chain);
        });
    }

    // A 40 x 40 sensor body inside an Amphora of the given colour, so balls pass into it and are
    // matched by colour instead of bouncing off.
    static void amphora(GameLevel& level, LevelPhysicsFactory& factory, float x, float y,
                        const std::string& color) {
        b2BodyParam param;
        param.x = x;
        param.y = y;
        param.width = param.height = 40;
        param.isSensor = true;
        auto amphora = platform::makeRef<Amphora>();
        amphora->setBodyInside(factory.createBodyFromParam(param));
        amphora->setColor(color);
        level.addAmphoraInArray(amphora.get());
    }

    // A 200 x 10 body with the parameters' default type, used for balls to rest on.
    static void floor(LevelPhysicsFactory& factory, float x, float y) {
        b2BodyParam param;
        param.x = x;
        param.y = y;
        param.width = 200;
        param.height = 10;
        factory.createBodyFromParam(param);
    }

    int bodyCount() const { return level_->world()->GetBodyCount(); }
};

}  // namespace

// Both landings count in the same frame: three coloured balls become one and two "correct" and two
// sounds are recorded, yet the bodies only leave the world on the next update, two fewer. The
// green ball left keeps the level unwon.
TEST_F(GameLevelTest, TwoBallsLandingInOneFrameBothCountAndGoNextStep) {
    GameLevel* level = start([](GameLevel& level, LevelPhysicsFactory& f) {
        amphora(level, f, 100, 200, "red");
        amphora(level, f, 300, 200, "blue");
        ball(level, f, 100, 200, "red");
        ball(level, f, 300, 200, "blue");
        floor(f, 600, 0);
        ball(level, f, 600, 20, "green");
    });
    EXPECT_EQ(level->cColorVantorals(), 3);
    int bodies = bodyCount();
    level->updateBox2DWorld(0);
    EXPECT_EQ(level->cColorVantorals(), 1);
    EXPECT_EQ(host_.count("correct"), 2);
    EXPECT_EQ(host_.count("sound BallInAmphora"), 2);
    level->updateBox2DWorld(0);
    EXPECT_EQ(bodyCount(), bodies - 2);
    EXPECT_EQ(level->cColorVantorals(), 1);
    EXPECT_FALSE(level->isLevelComplete());
}

// A ball touching two red amphorae scores once, and a grey ball in a grey amphora never scores:
// two coloured balls (red, blue) drop to one with two "correct" calls and no "wrong".
TEST_F(GameLevelTest, BallsCountOnceAndGreyBallsNever) {
    GameLevel* level = start([](GameLevel& level, LevelPhysicsFactory& f) {
        amphora(level, f, 100, 200, "red");
        amphora(level, f, 110, 200, "red");  // the ball touches both
        ball(level, f, 105, 200, "red");
        amphora(level, f, 300, 200, "grey");
        ball(level, f, 300, 200, "grey");
        floor(f, 600, 0);
        ball(level, f, 600, 20, "blue");
    });
    EXPECT_EQ(level->cColorVantorals(), 2);
    level->updateBox2DWorld(0);
    EXPECT_EQ(level->cColorVantorals(), 1);
    EXPECT_EQ(host_.count("correct"), 2);
    EXPECT_EQ(host_.count("wrong"), 0);
}

// A red ball in a blue amphora records "wrong", the mistake sound and one "block", and still
// counts as a coloured ball left.
TEST_F(GameLevelTest, WrongAmphoraIsAMistake) {
    GameLevel* level = start([](GameLevel& level, LevelPhysicsFactory& f) {
        amphora(level, f, 100, 200, "blue");
        ball(level, f, 100, 200, "red");
    });
    level->updateBox2DWorld(0);
    EXPECT_EQ(host_.count("wrong"), 1);
    EXPECT_EQ(host_.count("sound Mistake"), 1);
    EXPECT_EQ(host_.count("block"), 1);
    EXPECT_EQ(level->cColorVantorals(), 1);
}

TEST_F(GameLevelTest, OutOfBoundsLimits) {
    struct Case {
        float xPoints, yPoints;
        const char* color;
        bool mistake;
    };
    // Limits in points: x -31 and 631 and y -31 are mistakes, while x -29, x 630 and y 5000 are
    // not; a grey ball gives no mistake even far outside. Gravity is zeroed so each ball stays
    // where it was placed.
    for (Case c : {Case{-31, 100, "red", true}, Case{-29, 100, "red", false}, Case{630, 100, "red", false},
                   Case{631, 100, "red", true}, Case{100, -31, "red", true}, Case{100, 5000, "red", false},
                   Case{-500, -500, "grey", false}}) {
        SCOPED_TRACE(std::to_string(c.xPoints) + "," + std::to_string(c.yPoints) + " " + c.color);
        host_.calls.clear();
        GameLevel* level = start([c](GameLevel& level, LevelPhysicsFactory& f) {
            floor(f, 2 * c.xPoints, 2 * c.yPoints - 16);  // level units are twice the points
            ball(level, f, 2 * c.xPoints, 2 * c.yPoints, c.color);
            floor(f, 600, 0);
            ball(level, f, 600, 20, "keep");  // keeps the level from being won
        });
        level->world()->SetGravity({0, 0});
        level->updateBox2DWorld(0);
        EXPECT_EQ(host_.count("sound Mistake"), c.mistake ? 1 : 0);
        // Dropping the level here lets the next case start a fresh one.
        leave();
    }
}

TEST_F(GameLevelTest, LevelWithoutColouredBallsIsWonInItsFirstFrame) {
    // With a host score of 700 and one collected diamond, the win is recorded once as "completed
    // Rome 3 1700 1"; the second update must not show the complete panel again.
    host_.score = 700;
    GameLevel* level = start([](GameLevel& level, LevelPhysicsFactory& f) {
        floor(f, 100, 0);
        ball(level, f, 100, 20, "grey");
    });
    level->diamondWasCollected();
    level->updateBox2DWorld(0);
    EXPECT_TRUE(level->isLevelComplete());
    EXPECT_EQ(host_.count("completed Rome 3 1700 1"), 1);
    EXPECT_EQ(host_.count("show complete"), 1);
    level->updateBox2DWorld(0);
    EXPECT_EQ(host_.count("show complete"), 1);
}

TEST_F(GameLevelTest, LevelMissingFromTheFileIsNeitherWonNorScored) {
    // A build that fails leaves a level that neither completes nor sends any call starting with
    // "completed".
    host_.build = [](GameLevel&) { return false; };
    level_ = GameLevel::node();
    level_->updateBox2DWorld(0);
    EXPECT_FALSE(level_->isLevelComplete());
    for (const std::string& call : host_.calls)
        EXPECT_EQ(call.rfind("completed", 0), std::string::npos) << call;
}

// One move from x 0 to 300 points at 175 up crosses all three chains: the two cuttable ones are
// cut, each with a cut sound, a chainWasCut and a launch, while the one with cutProhibition stays;
// the trail is drawn once for the move.
TEST_F(GameLevelTest, SwipeCutsEveryCrossedChainAndFiresItsTarget) {
    test::ScopedIdiom phone(UserInterfaceIdiom::Phone);
    int launches = 0;
    GameLevel* level = start([&launches](GameLevel& level, LevelPhysicsFactory& f) {
        floor(f, 600, 0);
        ball(level, f, 600, 20, "keep");
        for (float x : {100.0f, 200.0f}) {
            b2DistJointParam chain;
            chain.x1 = chain.x2 = x;
            chain.y1 = 400;
            chain.y2 = 300;
            // Each chain gets its own Launcher, but both add to the same counter, so launches
            // counts cuts across chains.
            JointInfo::of(f.createDistJointFromParam(chain))->launchTarget =
                Ref<platform::Object>(platform::makeRef<Launcher>(launches));
        }
        b2DistJointParam kept;
        kept.x1 = kept.x2 = 250;
        kept.y1 = 400;
        kept.y2 = 300;
        kept.cutProhibition = true;
        f.createDistJointFromParam(kept);
    });
    ASSERT_EQ(level->world()->GetJointCount(), 3);
    // Chains at 50, 100 and 125 points across, from 150 to 200 points up.
    level->fingerDownAt({0, 175});
    level->fingerMovedTo({300, 175});
    EXPECT_EQ(level->world()->GetJointCount(), 1);
    EXPECT_EQ(host_.count("sound Cut"), 2);
    EXPECT_EQ(host_.count("chainWasCut"), 2);
    EXPECT_EQ(launches, 2);
    EXPECT_EQ(host_.count("trail"), 1);
}

// Each case starts a fresh one-chain level and feeds evenly spaced samples; the chain must be cut
// exactly once whether the path crosses it, runs along it or touches its anchor, and not at all
// when it stops a point short or passes a point above. Example: "slowly along the line" steps 2
// points at a time from 140 to 210 up, with many samples on the chain, and still cuts once.
TEST_F(GameLevelTest, ASampledSwipeCutsAChainItCrossesOrTouchesExactlyOnce) {
    test::ScopedIdiom phone(UserInterfaceIdiom::Phone);
    // The chain at 50 points across, from 150 to 200 points up; the samples of a swipe as the
    // mouse gives them: whole points, many (slow) or few (fast).
    struct Case {
        const char* what;
        platform::CGPoint from, to;
        int samples;
        int cuts;
    };
    for (Case c : {
             Case{"slowly across, a sample on the line", {40, 175}, {60, 175}, 20, 1},
             Case{"fast across", {0, 175}, {300, 175}, 1, 1},
             Case{"slowly along the line", {50, 140}, {50, 210}, 35, 1},
             Case{"through the upper anchor", {40, 200}, {60, 200}, 4, 1},
             Case{"slowly, stopping a point short", {30, 175}, {49, 175}, 19, 0},
             Case{"fast above the chain", {0, 201}, {300, 201}, 1, 0},
         }) {
        SCOPED_TRACE(c.what);
        leave();
        host_.calls.clear();
        GameLevel* level = levelWithOneChain("keep");
        level->fingerDownAt(c.from);
        for (int i = 1; i <= c.samples; ++i) {
            // t runs from 1/samples to 1, so the last sample lands exactly on the case's end
            // point.
            const float t = float(i) / c.samples;
            level->fingerMovedTo({c.from.x + (c.to.x - c.from.x) * t, c.from.y + (c.to.y - c.from.y) * t});
        }
        EXPECT_EQ(host_.count("chainWasCut"), c.cuts);
        EXPECT_EQ(level->world()->GetJointCount(), 1 - c.cuts);
    }
}

TEST_F(GameLevelTest, NothingIsCutWhilePaused) {
    test::ScopedIdiom phone(UserInterfaceIdiom::Phone);
    GameLevel* level = levelWithOneChain("keep");
    auto* director = nimbrel2d::CCDirector::sharedDirector();
    director->pause();
    // While paused, the press and move cut nothing and draw no trail; repeating the same move
    // after resume does cut, so the paused move did not use up the swipe.
    level->fingerDownAt({0, 175});
    level->fingerMovedTo({300, 175});
    director->resume();
    EXPECT_EQ(level->world()->GetJointCount(), 1);
    EXPECT_EQ(host_.count("trail"), 0);
    level->fingerMovedTo({300, 175});
    EXPECT_EQ(level->world()->GetJointCount(), 0);
}

TEST_F(GameLevelTest, ALevelBeingLeftNeitherCutsNorIsWonNorScores) {
    test::ScopedIdiom phone(UserInterfaceIdiom::Phone);
    // Releasing the shared pointer marks the level as being left; after that a swipe, a forced
    // completion and a reset change nothing, and the host has only the music call from the start.
    GameLevel* level = levelWithOneChain("grey");  // won at its next check
    GameLevel::releaseSharedLevelPointer();
    EXPECT_TRUE(level->isBeingLeft());
    level->fingerDownAt({0, 175});
    level->fingerMovedTo({300, 175});
    level->setIsLevelComplete(true);
    level->resetLevel();
    EXPECT_EQ(level->world()->GetJointCount(), 1);
    EXPECT_EQ(nullptr, GameLevel::sharedLevel());
    EXPECT_EQ((std::vector<std::string>{"music RomeMusic.mp3"}), host_.calls);
}

TEST_F(GameLevelTest, ThePauseMenuPausesTheGameAndTheSkipOfferBlocksThePanelUntilHidden) {
    GameLevel* level = levelWithOneChain("keep");
    auto* director = nimbrel2d::CCDirector::sharedDirector();
    // Showing twice and hiding twice must still leave the director paused and then unpaused, and
    // the host's calls must come in exactly the listed order.
    level->showGameMenu();
    level->showGameMenu();
    EXPECT_TRUE(director->isPaused());
    level->hideGameMenu();
    level->hideGameMenu();
    EXPECT_FALSE(director->isPaused());
    level->showPanelSkipLevel();
    // The skip panel hangs under the level while shown and is removed from it when hidden.
    EXPECT_EQ(level, host_.skipPanel->parent());
    level->hidePanelSkipLevel(false);
    EXPECT_EQ(nullptr, host_.skipPanel->parent());
    EXPECT_EQ((std::vector<std::string>{"music RomeMusic.mp3", "unblock", "block", "show skip", "unblock",
                                        "hide skip"}),
              host_.calls);
}

TEST_F(GameLevelTest, OneStepDestroysEveryFlaggedBodyAndItsSprite) {
    GameLevel* level = start([](GameLevel& level, LevelPhysicsFactory& f) {
        floor(f, 600, 0);
        ball(level, f, 600, 20, "keep");
        // 40 grey balls in 8 columns and 5 rows, 40 units apart from 400 up, which is 6.25 m; the
        // flag loop below picks 30 of them by height over 5 m, leaving out the keep ball at 20
        // units and the floor.
        for (int i = 0; i < 40; ++i) ball(level, f, 40.0f * float(i % 8), 400 + 40.0f * float(i / 8), "grey");
    });
    int bodies = bodyCount();
    int flagged = 0;
    for (b2Body* body = level->world()->GetBodyList(); body; body = body->GetNext()) {
        if (flagged < 30 && BodyInfo::of(body)->bodyType == "vantoral" && body->GetPosition().y > 5) {
            BodyInfo::of(body)->mustBeDestroyed = true;
            ++flagged;
        }
    }
    unsigned children = level->children()->count();
    // One update must remove all 30 flagged bodies and their 30 sprites and leave no body still
    // flagged.
    level->updateBox2DWorld(0);
    EXPECT_EQ(bodyCount(), bodies - 30);
    EXPECT_EQ(level->children()->count(), children - 30);
    for (b2Body* body = level->world()->GetBodyList(); body; body = body->GetNext()) {
        EXPECT_FALSE(BodyInfo::of(body)->mustBeDestroyed);
    }
}

TEST_F(GameLevelTest, SpritesFollowTheirBodies) {
    test::ScopedIdiom phone(UserInterfaceIdiom::Phone);
    b2Body* box = nullptr;
    GameLevel* level = start([&box](GameLevel& level, LevelPhysicsFactory& f) {
        floor(f, 600, 0);
        ball(level, f, 600, 20, "keep");
        b2BodyParam param;
        param.x = 128;
        param.y = 256;
        param.userData = "Box.png";
        box = f.createBodyFromParam(param);
    });
    // At 3 and 2 metres the phone sprite sits at (96, 64) points, 32 points per metre; the angle
    // of 0.5 radians becomes a negated angle in degrees, since sprite rotation turns the other
    // way.
    box->SetTransform({3, 2}, 0.5f);
    level->updateBox2DWorld(0);
    nimbrel2d::CCNode* sprite = BodyInfo::of(box)->sprite;
    EXPECT_EQ(sprite->position(), (platform::CGPoint{96, 64}));
    EXPECT_FLOAT_EQ(sprite->rotation(), 0.5f * -57.29578f);
}

// A level at rest moves no sprite, yet whatever moved since still shows: a body a script moved in
// its sleep, a chain's end, or a sprite outside code moved.
TEST_F(GameLevelTest, AtRestSpritesAndChainsStillFollowWhatMoved) {
    // Each case lets the box fall asleep, applies one change and runs one update; the box must
    // stay asleep while its sprite and the chain's sprite match the body and anchors again.
    struct Disturbance {
        const char* name;
        std::function<void(b2Body* box, b2Joint* chain)> apply;
    };
    const Disturbance disturbances[] = {
        {"the box moved by a script in its sleep",
         [](b2Body* box, b2Joint*) { box->SetTransform(box->GetPosition() + b2Vec2(1, 0.5f), 0.3f); }},
        {"the chain's upper end moved",
         [](b2Body*, b2Joint* chain) {
             chain->GetBodyB()->SetTransform({3, 5}, 0);
         }},
        {"the box's sprite moved and turned by outside code",
         [](b2Body* box, b2Joint*) {
             BodyInfo::of(box)->sprite->setPosition({1, 1});
             BodyInfo::of(box)->sprite->setRotation(45);
         }},
        {"the chain's sprite moved and turned by outside code",
         [](b2Body*, b2Joint* chain) {
             JointInfo::of(chain)->chainNode->setPosition({1, 1});
             JointInfo::of(chain)->chainNode->setRotation(45);
         }},
    };
    for (const Disturbance& disturbance : disturbances) {
        SCOPED_TRACE(disturbance.name);
        leave();
        b2Body* box = nullptr;
        b2Joint* chain = nullptr;
        GameLevel* level = start([&](GameLevel& level, LevelPhysicsFactory& f) {
            floor(f, 300, 0);
            ball(level, f, 380, 20, "keep");
            b2BodyParam param;
            param.type = 2;
            param.x = 300;
            param.y = 12.5f;  // on the floor
            param.density = 1;
            param.userData = "Box.png";
            box = f.createBodyFromParam(param);
            // From a point of the box off its centre both across and up: turning the box moves the
            // chain's end through sums that round, which its sprite must match to the bit.
            b2DistJointParam hanger;
            hanger.x1 = 310;
            hanger.y1 = 16;
            hanger.x2 = 200;
            hanger.y2 = 200;
            chain = f.createDistJointFromParam(hanger);
        });
        // At most 600 updates are allowed for the box to sleep; the assert stops the case if it
        // never does.
        for (int frame = 0; frame < 600 && box->IsAwake(); ++frame) level->updateBox2DWorld(0);
        ASSERT_FALSE(box->IsAwake());
        ASSERT_TRUE(JointInfo::of(chain)->chainNode);
        disturbance.apply(box, chain);
        level->updateBox2DWorld(0);
        EXPECT_FALSE(box->IsAwake());

        const float scale = PhysicsScale::spritePointsPerMetre();
        nimbrel2d::CCNode* sprite = BodyInfo::of(box)->sprite;
        // Exact equality, not a tolerance: the sprite's position must be the same products of body
        // position and scale.
        EXPECT_EQ(sprite->position(),
                  (platform::CGPoint{box->GetPosition().x * scale, box->GetPosition().y * scale}));
        EXPECT_FLOAT_EQ(sprite->rotation(), box->GetAngle() * -57.29578f);
        const b2Vec2 from = chain->GetAnchorA(), to = chain->GetAnchorB();
        nimbrel2d::CCNode* links = JointInfo::of(chain)->chainNode;
        EXPECT_EQ(links->position(), (platform::CGPoint{from.x * scale, from.y * scale}));
        // Clockwise from the x axis, in degrees.
        EXPECT_FLOAT_EQ(links->rotation(), std::atan2(from.y - to.y, to.x - from.x) * 57.29578f);
    }
}

TEST_F(GameLevelTest, TeardownDropsObjectsWhileTheWorldStandsAndRestoresTheGraphicsFlag) {
    int bodiesAtBallTeardown = -1;
    bool flagAtBallTeardown = true;
    // The ball's onGone records what it sees at teardown, which must be both bodies still in the
    // world and the graphics flag still false.
    GameLevel* level = start([&](GameLevel& level, LevelPhysicsFactory& f) {
        floor(f, 600, 0);
        ball(level, f, 600, 20, "red", [&] {
            bodiesAtBallTeardown = level.world()->GetBodyCount();
            flagAtBallTeardown = host_.graphicsMustBeRemoved;
        });
    });
    ASSERT_EQ(level->world()->GetBodyCount(), 2);
    // Leaving must set the graphics flag back to true, after the ball's teardown has seen it
    // false.
    host_.graphicsMustBeRemoved = false;  // as a restart after a mistake leaves it
    leave();
    EXPECT_EQ(bodiesAtBallTeardown, 2);
    EXPECT_FALSE(flagAtBallTeardown);
    EXPECT_TRUE(host_.graphicsMustBeRemoved);
}
