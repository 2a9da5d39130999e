/*
 * Checks the level's Box2D debug drawing: it stays off unless VANTORALS_DEBUG_DRAW is "1", and
 * when on it draws shapes, joints and centres of mass. The fixture builds a single static box
 * through a recording host, sets up a GL state matching the 64 x 64 surface, lets the level draw
 * and reads the pixels back. The pixels-per-metre ratio is checked against idiom and content
 * scale. TearDown returns the environment variable and content scale to their defaults so later
 * tests start unchanged.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Classes/GLESDebugDraw.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/LevelPhysicsFactory.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "tests/Classes/DeviceIdiom.h"
#include "tests/Classes/LevelFixture.h"
#include "tests/Classes/RecordingHost.h"

using namespace vantorals;
using platform::UserInterfaceIdiom;

namespace {

/// A phone's level holding one static box of 20 x 20 points centred at (32.5, 32.5), drawn by the
/// level's own draw onto a 64 x 64 pixel surface cleared to transparent black.
class GameLevelDebugDrawTest : public test::LevelFixture {
protected:
    // The level is cleaned up before the shared pointer is released and the autorelease pool
    // drained, and then the switch and content scale are reset for the next test.
    void TearDown() override {
        if (level_) level_->cleanup();
        GameLevel::releaseSharedLevelPointer();
        level_ = nullptr;
        pool_->drain();
        unsetenv("VANTORALS_DEBUG_DRAW");
        nimbrel2d::__ccContentScaleFactor = 1;
        test::LevelFixture::TearDown();
    }

    GameLevel* start() {
        // Type 0 gives a static box; 65 and 40 level units are 32.5 and 20 points, the box
        // described on the class.
        host_.build = [](GameLevel& level) {
            LevelPhysicsFactory factory(&level, level.gameWorld());
            b2BodyParam box;
            box.type = 0;
            box.shapeForm = "Box";
            box.x = box.y = 65;  // level units, 64 per metre
            box.width = box.height = 40;
            factory.createBodyFromParam(box);
            return true;
        };
        level_ = GameLevel::node();
        return level_.get();
    }

    // The projection maps one unit to one pixel of the surface, and blending uses premultiplied
    // alpha. After drawing, texturing and the colour and texture-coordinate arrays must still be
    // enabled with no GL error, so the debug drawing has to leave that state as it found it.
    testsupport::Pixels drawLevel() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, width_, 0, height_, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        level_->draw();
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        return readPixels();
    }

    test::ScopedIdiom phone_{UserInterfaceIdiom::Phone};
    test::RecordingHost host_;
    platform::Ref<GameLevel> level_;
};

TEST_F(GameLevelDebugDrawTest, ShippedLevelDrawsNoDebugData) {
    GameLevel* level = start();
    EXPECT_EQ(level->debugDraw().GetFlags(), 0u);
    testsupport::Pixels pixels = drawLevel();
    // Both the box's centre and the column at its left side stay transparent black when no flags
    // are set.
    EXPECT_EQ(pixels.atGL(32, 32), testsupport::RGBA{});
    EXPECT_EQ(pixels.atGL(22, 32), testsupport::RGBA{});
}

TEST_F(GameLevelDebugDrawTest, DeveloperSwitchDrawsShapesJointsAndCentres) {
    setenv("VANTORALS_DEBUG_DRAW", "1", 1);
    GameLevel* level = start();
    EXPECT_EQ(level->debugDraw().GetFlags(),
              uint32(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_centerOfMassBit));
    testsupport::Pixels pixels = drawLevel();
    // Left edge at 32.5 - 10 = 22.5 points: column 22 gets the opaque outline, column 27 inside
    // gets the half-alpha fill, and column 15 outside stays clear.
    EXPECT_EQ(pixels.atGL(27, 37).a, 128);  // the box's fill
    EXPECT_EQ(pixels.atGL(22, 37).a, 255);  // its left edge
    EXPECT_EQ(pixels.atGL(15, 37), testsupport::RGBA{});
}

TEST_F(GameLevelDebugDrawTest, OtherSwitchValuesDrawNothing) {
    // Each value here gives zero flags, so "1" is the one value these tests see switch drawing on.
    for (const char* value : {"0", "yes", ""}) {
        setenv("VANTORALS_DEBUG_DRAW", value, 1);
        EXPECT_EQ(GLESDebugDraw::flagsFromEnvironment(), 0u) << value;
    }
}

TEST_F(GameLevelDebugDrawTest, RatioFollowsTheDevice) {
    struct Case {
        UserInterfaceIdiom idiom;
        float contentScale;
        float ratio;
    };
    // On a phone the ratio doubles with the content scale, from 32 to 64; the pad's ratio is
    // checked as its own value.
    for (Case c : {Case{UserInterfaceIdiom::Phone, 1, 32}, Case{UserInterfaceIdiom::Phone, 2, 64},
                   Case{UserInterfaceIdiom::Pad, 1, 68.26667f}}) {
        test::ScopedIdiom idiom(c.idiom);
        nimbrel2d::__ccContentScaleFactor = c.contentScale;
        EXPECT_FLOAT_EQ(start()->debugDraw().pixelsPerMeter(), c.ratio);
        // Each case tears its level down before the next start, so start builds a fresh shared
        // level under the new idiom and scale.
        level_->cleanup();
        GameLevel::releaseSharedLevelPointer();
        level_ = nullptr;
    }
}

}  // namespace
