/*
 * Checks how LevelsParser turns a level file into a running GameLevel: Box2D bodies, fixtures and
 * joints with their BodyInfo and JointInfo records, sprites added as children of the level, the
 * background, tutorial captions, weather and level scripts. The fixture writes Levels.xml into a
 * temporary bundle, caches one-texel sprite frames and white background textures, and installs a
 * build hook on host_. Creating GameLevel::node() then runs that hook, which stores the parser's
 * result in built_. Tests inspect the world and the level's children afterwards. Cases within one
 * test call leave() before the next load, so each starts from an empty level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/JointInfo.h"
#include "Classes/Vantorals/General/LevelsParser.h"
#include "Classes/Vantorals/oMacros.h"
#include "Classes/orvik32/utils/oBox2dUtilities.h"
#include "libs/nimbrel2d/CCActionManager.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrame.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "tests/Classes/DeviceIdiom.h"
#include "tests/Classes/LevelSceneFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedBundlePath.h"
#include "tests/support/TempFolder.h"

using platform::UserInterfaceIdiom;
using namespace vantorals;

namespace {

// Expected angles are in radians: an authored angle of 90 comes out as -kPi / 2, so the file's
// degrees are converted and their sign flipped.
constexpr float kPi = 3.14159265f;
// Scale used for the Pad idiom. The tablet test multiplies every expected phone position, and the
// 32 points per metre, by this factor.
constexpr float kTabletFactor = float(oMacros::kTabletScale);

/// Levels read from a level file written into a temporary bundle, with white frames under the names
/// the elements use.
class LevelsParserTest : public test::LevelSceneFixture {
protected:
    // Registers every frame and background the test levels name, so the parser finds them in the
    // shared caches. A name left out, such as Missing.png, is how tests make a lookup fail.
    void SetUp() override {
        LevelFixture::SetUp();
        // Frames for plain images and both tutorial captions. PalmBranch1.png is added without
        // PalmBranch2.png or any later frame, which is what keeps that image from animating.
        addFrames(
            {"Tree.png", "CatapultBase.png", "TutorialText3.png", "TutorialText4.png", "PalmBranch1.png"});
        // Numbered frames Prefix1.png up to the count, matching the frame counts the animation
        // test expects, e.g. Torch1.png to Torch19.png.
        for (const auto& [prefix, count] :
             {std::pair{"Branch", 20}, {"SunAnim", 29}, {"Torch", 19}, {"Fontain", 4}}) {
            for (int i = 1; i <= count; ++i) addFrames({prefix + std::to_string(i) + ".png"});
        }
        // Backgrounds are looked up under the stem plus Background.jpg, so these cover the two
        // stems used here, RomeLevel3 and BonusLevel3.
        for (const char* background : {"RomeLevel3Background.jpg", "BonusLevel3Background.jpg"}) {
            nimbrel2d::CCTextureCache::sharedTextureCache()->addCGImage(whiteImage(), background);
        }
    }

    // leave() runs first so the level is dropped before the shared action manager is purged. The
    // purge discards any animation actions the test's sprites scheduled, and only then does the
    // base fixture tear down.
    void TearDown() override {
        leave();
        nimbrel2d::CCActionManager::purgeSharedManager();
        LevelFixture::TearDown();
    }

    // Also clears built_, so a later load in the same test reads false unless its own build
    // succeeds. Without this, a case whose hook does not run would inherit the earlier result.
    void leave() {
        LevelSceneFixture::leave();
        built_ = false;
    }

    // A 4 by 4 premultiplied RGBA bitmap of 0xFF bytes, 4 * 4 * 4 = 64 of them. The vector is
    // static so its bytes stay alive for the whole run, whatever the image does with the pointer.
    static platform::Image* whiteImage() {
        static const std::vector<std::uint8_t> white(4 * 4 * 4, 0xFF);
        return platform::Image::imageWithBitmap(white.data(), 4, 4,
                                                platform::BitmapLayout::PremultipliedRGBA);
    }

    /// Each frame a texel of its own, so a sprite shows only the frame it was given.
    void addFrames(const std::vector<std::string>& names) {
        // Every frame is cut from the texture cached as chain.png.
        auto* texture = nimbrel2d::CCTextureCache::sharedTextureCache()->textureForKey("chain.png");
        for (const std::string& name : names) {
            // Sixteen texels to a row: frame 0 is (0,0), frame 15 is (15,0) and frame 16 wraps to
            // (0,1). Distinct rectangles let isFrameDisplayed tell frames apart; the 77 frames
            // registered in SetUp fill rows 0 to 4.
            const platform::CGRect texel =
                platform::CGRectMake(float(frameCount_ % 16), float(frameCount_ / 16), 1, 1);
            ++frameCount_;
            nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
                nimbrel2d::CCSpriteFrame::frameWithTexture(texture, texel), name);
        }
    }

    /// Writes a level file of the given text and starts the level of the stem.
    GameLevel* loadFile(const std::string& file, const std::string& stem = "RomeLevel3") {
        // The file is written before the level exists because building the level is what reads it.
        // A later call overwrites the previous text.
        bundle_.writeText("Levels.xml", file);
        // The stem is captured by value so the hook stays valid after this call returns. The hook
        // records the parser's result in built_ and also returns it to the host.
        host_.build = [this, stem](GameLevel& level) {
            built_ = LevelsParser::parseLevelWithStem(level, stem);
            return built_;
        };
        // Replacing level_ creates a fresh level, which runs the hook above. Tests therefore read
        // built_ and the world right after this returns.
        level_ = GameLevel::node();
        return level_.get();
    }

    /// Starts a level whose entry "RomeLevel3_480" holds the elements.
    GameLevel* load(const std::string& elements) {
        // RomeLevel3_480 is the entry name levelName gives the default stem RomeLevel3, so the
        // parser finds these elements.
        return loadFile("<levels>\n<level name=\"RomeLevel3_480\">\n" + elements + "\n</level>\n</levels>\n");
    }

    /// Bodies named "b0", "b1" ... in the order of the cases, each with the shared attributes and the
    /// case's own.
    template <class Cases>
    static std::string numberedBodies(const std::string& shared, const Cases& cases) {
        // Body i is named b followed by i, e.g. the third case becomes b2, so a test finds each
        // case's body by its index in the array.
        std::string elements;
        std::size_t i = 0;
        for (const auto& c : cases) {
            elements += "<body name=\"b" + std::to_string(i++) + "\" " + shared + " " + c.attributes + "/>\n";
        }
        return elements;
    }

    b2World* world() const { return level_->world(); }
    // Tests compare this with nullptr to show that a body with that name was not built.
    b2Body* body(const std::string& name) const { return oBox2dUtilities::getBodyByName(name, world()); }

    /// The name (or else the kind) of every body, in the order the bodies were made.
    std::vector<std::string> bodiesInOrder() const {
        std::vector<std::string> names;
        for (b2Body* b = world()->GetBodyList(); b; b = b->GetNext()) {
            // Relies on every body in the world carrying a BodyInfo.
            const BodyInfo* info = BodyInfo::of(b);
            names.push_back(info->name.empty() ? info->bodyType : info->name);
        }
        std::reverse(names.begin(), names.end());
        return names;
    }

    // Collects the level's direct children in the array's order. The guard on array covers a level
    // without a child array, giving an empty result.
    std::vector<nimbrel2d::CCNode*> children() const {
        std::vector<nimbrel2d::CCNode*> nodes;
        nimbrel2d::CCArray* array = level_->children();
        for (unsigned i = 0; array && i < array->count(); ++i) {
            nodes.push_back(static_cast<nimbrel2d::CCNode*>(array->objectAtIndex(i)));
        }
        return nodes;
    }

    /// The level's direct children that show the frame, in drawing order.
    std::vector<nimbrel2d::CCSprite*> spritesShowing(const std::string& frameName) const {
        // When the frame name was never cached the lookup gives null and the result is empty,
        // rather than matching sprites that have no frame.
        auto* frame = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
        std::vector<nimbrel2d::CCSprite*> sprites;
        for (nimbrel2d::CCNode* node : children()) {
            auto* sprite = dynamic_cast<nimbrel2d::CCSprite*>(node);
            if (sprite && frame && sprite->isFrameDisplayed(frame)) sprites.push_back(sprite);
        }
        return sprites;
    }

    // Positions are checked as authored unless a test asks for the tablet.
    test::ScopedIdiom phone_{UserInterfaceIdiom::Phone};
    // Index of the next texel handed out by addFrames.
    int frameCount_ = 0;
    testsupport::TempFolder bundle_;
    // Points the bundle path at bundle_ for the test's lifetime. It needs bundle_ already
    // constructed, which the declaration order above guarantees.
    testsupport::ScopedBundlePath bundlePath_{bundle_.path().string()};
    // Result of the last build run by the hook. It is false before any build and after each
    // leave().
    bool built_ = false;
};

// ---- the level entry and the order of kinds ----

TEST_F(LevelsParserTest, KindsAreBuiltInTheirFixedOrderWhateverTheFileOrder) {
    // The file lists a joint, an image, a body, a pivot, the balancer, the polyshape, an unknown
    // element and a second body, and several of these refer to things written later. The world
    // built from it shows the parser builds by kind rather than in file order, and the unknown
    // element is ignored without failing the build.
    load(R"(
        <distanceJoint type="chain" x1="0" y1="600" x2="100" y2="300"/>
        <image fileName="Tree.png" x="10" y="10" scaleX="1" scaleY="1"/>
        <body name="first" type="dynamic" shapeForm="Box" x="100" y="300" width="64" height="64" density="1"
              userData="Box.png" imageDeep="20"/>
        <revoluteJoint x="400" y="300" body1Name="second" body2Name="poly"/>
        <balancerBalls x="500" y="500"/>
        <polyshapeBody name="poly" type="dynamic" x="400" y="100" density="1"><body shapeForm="Box" width="20" height="20"/></polyshapeBody>
        <unknownThing x="1"/>
        <body name="second" type="dynamic" shapeForm="Circle" x="400" y="300" width="64" density="1"
              userData="Ball.png" imageDeep="20"/>)");

    ASSERT_TRUE(built_);
    // Bodies, then the polyshape, then the balancer; the chain's anchor and the pivot come last.
    EXPECT_EQ(bodiesInOrder(), (std::vector<std::string>{"first", "second", "poly", "balancerBalls", ""}));
    // The chain written before its body still hangs on it, and the pivot finds the later bodies.
    b2Joint* joints = world()->GetJointList();
    ASSERT_NE(joints, nullptr);
    std::vector<b2Joint*> all;
    for (b2Joint* j = joints; j; j = j->GetNext()) all.push_back(j);
    ASSERT_EQ(all.size(), 2u);
    b2Joint* pivot = all[0]->GetType() == e_revoluteJoint ? all[0] : all[1];
    b2Joint* chain = all[0] == pivot ? all[1] : all[0];
    // The chain runs from (0,600) down to (100,300), the point where first stands, so its second
    // body is that box.
    EXPECT_EQ(chain->GetBodyB(), body("first"));
    // The pivot sits at (400,300), on second; body1Name becomes body A and body2Name becomes body
    // B.
    EXPECT_EQ(pivot->GetBodyA(), body("second"));
    EXPECT_EQ(pivot->GetBodyB(), body("poly"));
    // At equal z the body sprites were added before the image.
    std::vector<nimbrel2d::CCNode*> atZ20;
    for (nimbrel2d::CCNode* node : children()) {
        if (node->zOrder() == 20) atZ20.push_back(node);
    }
    ASSERT_EQ(atZ20.size(), 3u);
    EXPECT_EQ(atZ20[0], BodyInfo::of(body("first"))->sprite);
    EXPECT_EQ(atZ20[1], BodyInfo::of(body("second"))->sprite);
    EXPECT_EQ(atZ20[2], spritesShowing("Tree.png").at(0));
}

// Only the entry whose name equals levelName(stem) counts: non-bonus stems need _480 and bonus
// stems must have none. An entry with no name, an element that is not a level, and
// RomeLevel13_480, which merely starts with the stem, are all passed over for the exact match
// later in the file, so no body x is ever built.
TEST_F(LevelsParserTest, TheEntryIsFoundByItsExactName) {
    struct Case {
        std::string entries;
        std::string stem;
        bool built;
    };
    const Case cases[] = {
        {R"(<level name="RomeLevel3_480"><body name="b" shapeForm="Box"/></level>)", "RomeLevel3", true},
        {R"(<level name="RomeLevel3"><body name="b" shapeForm="Box"/></level>)", "RomeLevel3", false},
        {R"(<level name="BonusLevel3"><body name="b" shapeForm="Box"/></level>)", "BonusLevel3", true},
        {R"(<level name="BonusLevel3_480"><body name="b" shapeForm="Box"/></level>)", "BonusLevel3", false},
        {R"(<level><body name="x" shapeForm="Box"/></level><other name="RomeLevel3_480"/>
            <level name="RomeLevel13_480"><body name="x" shapeForm="Box"/></level>
            <level name="RomeLevel3_480"><body name="b" shapeForm="Box"/></level>)",
         "RomeLevel3", true},
        {R"(<level name="RomeLevel4_480"><body name="b" shapeForm="Box"/></level>)", "RomeLevel3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries + " for " + c.stem);
        loadFile("<levels>" + c.entries + "</levels>", c.stem);
        EXPECT_EQ(built_, c.built);
        EXPECT_EQ(body("b") != nullptr, c.built);
        EXPECT_EQ(body("x"), nullptr);
        // The background is added whether or not the entry was found, always at z -2 and at (240,
        // 160).
        nimbrel2d::CCNode* background = level_->getChildByTag(LevelsParser::kBackgroundTag);
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->zOrder(), -2);
        EXPECT_EQ(background->position(), (platform::CGPoint{240, 160}));
        leave();
    }
}

// Three ways to miss the entry: a file without the wanted entry, text that is not well-formed XML,
// and no file at all.
TEST_F(LevelsParserTest, WithoutTheEntryOrTheFileOnlyTheBackgroundIsAdded) {
    for (const std::string& file : {std::string("<levels><level name=\"RomeLevel9_480\"/></levels>"),
                                    std::string("<levels"), std::string()}) {
        SCOPED_TRACE(file);
        loadFile(file);
        // An empty text stands for no level file at all.
        if (file.empty()) {
            leave();
            // The first level was built while an empty Levels.xml existed. Removing the file and
            // making a new level reruns the hook with nothing to read.
            std::filesystem::remove(bundle_.path() / "Levels.xml");
            level_ = GameLevel::node();
        }
        EXPECT_FALSE(built_);
        EXPECT_EQ(world()->GetBodyCount(), 0);
        // The host's own nodes aside, the background is the level's one sprite.
        std::vector<nimbrel2d::CCNode*> sprites;
        for (nimbrel2d::CCNode* node : children()) {
            if (dynamic_cast<nimbrel2d::CCSprite*>(node)) sprites.push_back(node);
        }
        // Exactly one sprite child remains, and it is the node tagged kBackgroundTag.
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0], level_->getChildByTag(LevelsParser::kBackgroundTag));
        leave();
    }
}

// parseLevelFromXML takes the civilization and the level number from the host. The stem comes from
// getParsedLevelName and the entry name from levelName, so only level 5 has an entry.
TEST_F(LevelsParserTest, TheLayersCivilizationAndNumberChooseTheEntry) {
    const std::string stem = GameMechanics::getParsedLevelName("Vikings", 5).value();
    for (int number : {5, 6}) {
        // Backgrounds exist for levels 5 and 6 only, so level 6 gets a background even though the
        // file has no entry for it.
        nimbrel2d::CCTextureCache::sharedTextureCache()->addCGImage(
            whiteImage(), GameMechanics::getParsedLevelName("Vikings", number).value() + "Background.jpg");
    }
    bundle_.writeText(
        "Levels.xml",
        "<levels><level name=\"" + LevelsParser::levelName(stem) +
            "\"><body name=\"b\" shapeForm=\"Box\" width=\"8\" height=\"8\"/></level></levels>");
    host_.build = [this](GameLevel& level) { return built_ = LevelsParser::parseLevelFromXML(level); };
    struct Case {
        int number;
        bool built;
        bool background;
    };
    // A number outside the civilization's levels adds nothing at all.
    for (const Case& c :
         {Case{5, true, true}, Case{6, false, true}, Case{99, false, false}, Case{0, false, false}}) {
        SCOPED_TRACE(c.number);
        // These must be set before GameLevel::node() below, because creating the level runs the
        // hook that reads them.
        host_.levelCivilization = "Vikings";
        host_.number = c.number;
        level_ = GameLevel::node();
        EXPECT_EQ(built_, c.built);
        EXPECT_EQ(body("b") != nullptr, c.built);
        EXPECT_EQ(level_->getChildByTag(LevelsParser::kBackgroundTag) != nullptr, c.background);
        leave();
    }
}

// levelName appends _480 to civilization stems, e.g. IncaLevel23 becomes IncaLevel23_480, and
// returns the BonusLevel stems shown unchanged.
TEST(LevelsParserNames, BonusStemsHaveNoSuffix) {
    EXPECT_EQ(LevelsParser::levelName("RomeLevel3"), "RomeLevel3_480");
    EXPECT_EQ(LevelsParser::levelName("IncaLevel23"), "IncaLevel23_480");
    EXPECT_EQ(LevelsParser::levelName("BonusLevel3"), "BonusLevel3");
    EXPECT_EQ(LevelsParser::levelName("BonusLevel10"), "BonusLevel10");
}

// ---- bodies ----

TEST_F(LevelsParserTest, BodyAttributesWithTheirUnitsAndDefaults) {
    struct Case {
        std::string attributes;
        b2BodyType type;
        b2Vec2 position;
        float angle;
        float density, friction, restitution;
        std::uint16_t category, mask;
        bool sensor, bullet, fixedRotation;
    };
    // Positions are in level units of 64 to a metre: x=64, y=-128 gives (1, -2), and " 32px" still
    // reads as 32, giving 0.5 m. Category 1 and mask 0xFFFF match Box2D's default filter. Boolean
    // flags accept YES, true and 1, while NO, false and 0 leave them off.
    const Case cases[] = {
        {R"(type="dynamic" x="64" y="-128" angle="90" density="2" friction="0.5" restitution="0.25")",
         b2_dynamicBody,
         {1, -2},
         -kPi / 2,
         2,
         0.5f,
         0.25f,
         1,
         0xFFFF,
         false,
         false,
         false},
        // Absent numbers are 0 even where the record's own default is not; only exact type names count.
        {R"(type="Dynamic")", b2_staticBody, {0, 0}, 0, 0, 0, 0, 1, 0xFFFF, false, false, false},
        {R"(type="static" x=" 32px" y="16.0")",
         b2_staticBody,
         {0.5f, 0.25f},
         0,
         0,
         0,
         0,
         1,
         0xFFFF,
         false,
         false,
         false},
        // Numbers no level could hold read as 0.
        {R"(type="static" x="1e9" y="-1e300" angle="nan" density="inf")",
         b2_staticBody,
         {0, 0},
         0,
         0,
         0,
         0,
         1,
         0xFFFF,
         false,
         false,
         false},
        {R"(type="kinematic" maskBits="6" categoryBits="2" isSensor="YES" isBullet="true" fixedRotation="1")",
         b2_kinematicBody,
         {0, 0},
         0,
         0,
         0,
         0,
         2,
         6,
         true,
         true,
         true},
        {R"(type="dynamic" isSensor="NO" isBullet="false" fixedRotation="0" maskBits="0")",
         b2_dynamicBody,
         {0, 0},
         0,
         0,
         0,
         0,
         1,
         0,
         false,
         false,
         false},
    };
    // The shared attributes give every body a 64 by 32 box, so each has a fixture to inspect.
    load(numberedBodies(R"(shapeForm="Box" width="64" height="32")", cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.attributes);
        b2Body* b = body("b" + std::to_string(i));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetType(), c.type);
        if (c.type == b2_staticBody) {
            EXPECT_NEAR(b->GetPosition().x, c.position.x, 1e-5);
            EXPECT_NEAR(b->GetPosition().y, c.position.y, 1e-5);
        }
        EXPECT_NEAR(b->GetAngle(), c.angle, 1e-5);
        EXPECT_EQ(b->IsBullet(), c.bullet);
        EXPECT_EQ(b->IsFixedRotation(), c.fixedRotation);
        const b2Fixture* fixture = b->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        EXPECT_FLOAT_EQ(fixture->GetDensity(), c.density);
        EXPECT_FLOAT_EQ(fixture->GetFriction(), c.friction);
        EXPECT_FLOAT_EQ(fixture->GetRestitution(), c.restitution);
        EXPECT_EQ(fixture->GetFilterData().categoryBits, c.category);
        EXPECT_EQ(fixture->GetFilterData().maskBits, c.mask);
        EXPECT_EQ(fixture->IsSensor(), c.sensor);
    }
}

// Sizes are full widths in level units. A box 128 by 64 is 2 m by 1 m, so its half extents, the
// AABB upper bound at the origin, are 1 and 0.5. A circle's width of 64 is its diameter, giving
// radius 0.5 m, and its height is ignored.
TEST_F(LevelsParserTest, ShapesAreSizedInLevelUnits) {
    load(R"(<body name="box" shapeForm="Box" width="128" height="64"/>
            <body name="ball" shapeForm="Circle" width="64" height="500"/>)");
    b2AABB box;
    body("box")->GetFixtureList()->GetShape()->ComputeAABB(&box, b2Transform({0, 0}, b2Rot(0)), 0);
    EXPECT_NEAR(box.upperBound.x, 1, 1e-2);
    EXPECT_NEAR(box.upperBound.y, 0.5, 1e-2);
    EXPECT_FLOAT_EQ(body("ball")->GetFixtureList()->GetShape()->m_radius, 0.5f);
}

TEST_F(LevelsParserTest, BodiesOfNoKnownShapeAreSkipped) {
    load(R"(<body name="none" width="10" height="10" userData="Box.png"/>
            <body name="triangle" shapeForm="Triangle" width="10" height="10" userData="Box.png"/>
            <body name="lower" shapeForm="box" width="10" height="10" userData="Box.png"/>
            <body name="circle" shapeForm="circle" width="10" userData="Box.png"/>
            <body name="good" shapeForm="Box" width="10" height="10" userData="Box.png"/>)");
    EXPECT_EQ(bodiesInOrder(), std::vector<std::string>{"good"});
    EXPECT_EQ(spritesShowing("Box.png").size(), 1u);
}

// A body sprite defaults to z 21 and anchor (0.5, 0.5). imageDeep is truncated, so 12.7 gives 12,
// and 0 falls back to 21. Once anchorPointX is given, an absent anchorPointY reads as 0, so
// anchorPointX 0.25 alone anchors at (0.25, 0). An empty userData, a frame not in the cache, or no
// userData at all leaves the body without a sprite.
TEST_F(LevelsParserTest, BodySpritesTakeTheirFrameDepthAndAnchor) {
    struct Case {
        std::string attributes;
        bool sprite;
        int z;
        platform::CGPoint anchor;
    };
    const Case cases[] = {
        {R"(userData="Box.png")", true, 21, {0.5f, 0.5f}},
        {R"(userData="Box.png" imageDeep="12.7")", true, 12, {0.5f, 0.5f}},
        {R"(userData="Box.png" imageDeep="0")", true, 21, {0.5f, 0.5f}},
        {R"(userData="Box.png" anchorPointX="0" anchorPointY="1")", true, 21, {0, 1}},
        {R"(userData="Box.png" anchorPointX="0.25")", true, 21, {0.25f, 0}},
        // The anchor is read only when its x is given.
        {R"(userData="Box.png" anchorPointY="1")", true, 21, {0.5f, 0.5f}},
        {R"(userData="")", false, 0, {}},
        {R"(userData="Missing.png")", false, 0, {}},
        {"", false, 0, {}},
    };
    load(numberedBodies(R"(shapeForm="Box" width="10" height="10")", cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].attributes);
        b2Body* b = body("b" + std::to_string(i));
        ASSERT_NE(b, nullptr);
        nimbrel2d::CCNode* sprite = BodyInfo::of(b)->sprite;
        ASSERT_EQ(sprite != nullptr, cases[i].sprite);
        if (!sprite) continue;
        EXPECT_EQ(sprite->zOrder(), cases[i].z);
        EXPECT_EQ(sprite->anchorPoint(), cases[i].anchor);
        // Body sprites are direct children of the level.
        EXPECT_EQ(sprite->parent(), level_.get());
    }
}

// The polyshape's own density, friction and restitution win unless a value is -1, which defers to
// the child's value. Absent numbers read as 0, so case 3 ends with all zeros. In case 4, density 0
// is kept over the child's 5 because only -1 defers.
TEST_F(LevelsParserTest, PolyshapeFixturesTakeTheBodysValuesUnlessItSaysMinusOne) {
    struct Case {
        std::string own;
        std::string child;
        float density, friction, restitution;
    };
    const Case cases[] = {
        {R"(density="2" friction="0.4" restitution="0.1")", R"(density="5" friction="0.9" restitution="0.8")",
         2, 0.4f, 0.1f},
        {R"(density="-1" friction="0.4" restitution="-1")", R"(density="5" friction="0.9" restitution="0.8")",
         5, 0.4f, 0.8f},
        {R"(density="-1" friction="-1")", "", 0, 0, 0},
        {R"(density="0")", R"(density="5")", 0, 0, 0},
    };
    std::string elements;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each polyshape, named p followed by i, holds one circle child 32 wide carrying the
        // case's child attributes.
        elements += "<polyshapeBody name=\"p" + std::to_string(i) + "\" type=\"dynamic\" " + cases[i].own +
                    "><body shapeForm=\"Circle\" width=\"32\" " + cases[i].child + "/></polyshapeBody>\n";
    }
    load(elements);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].own + " / " + cases[i].child);
        b2Body* b = body("p" + std::to_string(i));
        ASSERT_NE(b, nullptr);
        const b2Fixture* fixture = b->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        EXPECT_FLOAT_EQ(fixture->GetDensity(), cases[i].density);
        EXPECT_FLOAT_EQ(fixture->GetFriction(), cases[i].friction);
        EXPECT_FLOAT_EQ(fixture->GetRestitution(), cases[i].restitution);
    }
}

// Only body children with a known shape become fixtures: the other element, the Hexagon and the
// shapeless body are skipped, leaving two. The polyshape's own width and shapeForm add no fixture,
// while its userData still gives the body a sprite.
TEST_F(LevelsParserTest, PolyshapeFixturesArePlacedOnTheBodyWithTheBodysSensorFlagAndDefaultFilter) {
    load(R"(<polyshapeBody name="p" x="64" y="64" density="1" isSensor="YES" maskBits="2" categoryBits="4"
                userData="Box.png" width="999" shapeForm="Circle">
              <body shapeForm="Box" x="64" y="0" width="64" height="32" angle="90" isSensor="NO"/>
              <other shapeForm="Box" width="64" height="64"/>
              <body shapeForm="Hexagon" width="64" height="64"/>
              <body width="64" height="64"/>
              <body shapeForm="Circle" x="0" y="64" width="32" angle="45"/>
            </polyshapeBody>)");
    b2Body* b = body("p");
    ASSERT_NE(b, nullptr);
    // x=64 level units is 1 m.
    EXPECT_NEAR(b->GetPosition().x, 1, 1e-5);
    ASSERT_NE(BodyInfo::of(b)->sprite, nullptr);
    std::vector<const b2Fixture*> fixtures;
    // Fixtures are listed newest first, so inserting each at the front puts them back in file
    // order: the box, then the circle.
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.insert(fixtures.begin(), f);
    ASSERT_EQ(fixtures.size(), 2u);
    // The box is one metre right of the body's origin, turned a quarter turn: 0.5 m tall, 1 m wide.
    b2AABB box;
    fixtures[0]->GetShape()->ComputeAABB(&box, b2Transform({0, 0}, b2Rot(0)), 0);
    EXPECT_NEAR(box.lowerBound.x, 0.75, 1e-2);
    EXPECT_NEAR(box.upperBound.x, 1.25, 1e-2);
    EXPECT_NEAR(box.lowerBound.y, -0.5, 1e-2);
    EXPECT_NEAR(box.upperBound.y, 0.5, 1e-2);
    const auto* circle = static_cast<const b2CircleShape*>(fixtures[1]->GetShape());
    // Width 32 is a 0.5 m diameter, so the radius is 0.25, and y=64 offsets the circle's centre 1
    // m from the body's origin.
    EXPECT_FLOAT_EQ(circle->m_radius, 0.25f);
    EXPECT_NEAR(circle->m_p.y, 1, 1e-5);
    // Every fixture takes the polyshape's isSensor YES, overriding the child's NO. The polyshape's
    // maskBits and categoryBits are not passed on, so the filter stays at mask 0xFFFF and category
    // 1.
    for (const b2Fixture* f : fixtures) {
        EXPECT_TRUE(f->IsSensor());
        EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
        EXPECT_EQ(f->GetFilterData().categoryBits, 1);
    }
}

// A balancer ignores its type and width: it is a static sensor circle of radius 2 level units,
// which is 2/64 m, centred at (128, 64) / 64 = (2, 1) m. It is the only body, so it heads the body
// list, and it is recognised by bodyType since it has no name.
TEST_F(LevelsParserTest, BalancerBallsAreSmallStaticSensors) {
    load(R"(<balancerBalls x="128" y="64" width="500" type="dynamic"/>)");
    b2Body* b = world()->GetBodyList();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(BodyInfo::of(b)->bodyType, "balancerBalls");
    EXPECT_EQ(b->GetType(), b2_staticBody);
    EXPECT_EQ(b->GetPosition(), b2Vec2(2, 1));
    EXPECT_TRUE(b->GetFixtureList()->IsSensor());
    EXPECT_FLOAT_EQ(b->GetFixtureList()->GetShape()->m_radius, 2.0f / 64);
}

// ---- joints ----

TEST_F(LevelsParserTest, ChainsNeedATypeAndCarryTheirCutProhibition) {
    load(R"(<distanceJoint x1="0" y1="0" x2="0" y2="128"/>
            <distanceJoint type="metal" x1="100" y1="0" x2="100" y2="128" cutProhibition="YES" deep="3" scale="2"/>
            <distanceJoint type="chain" x1="200" y1="0" x2="200" y2="64" mechanismUsed="YES"/>)");
    std::vector<b2Joint*> joints;
    // Inserting at the front undoes Box2D's newest-first joint list, so joints[0] is the metal
    // joint.
    for (b2Joint* j = world()->GetJointList(); j; j = j->GetNext()) joints.insert(joints.begin(), j);
    ASSERT_EQ(joints.size(), 2u);
    EXPECT_TRUE(JointInfo::of(joints[0])->cutProhibition);
    EXPECT_FLOAT_EQ(static_cast<b2DistanceJoint*>(joints[0])->GetLength(), 2);
    EXPECT_FALSE(JointInfo::of(joints[1])->cutProhibition);
    for (b2Joint* j : joints) EXPECT_NE(JointInfo::of(j)->chainNode, nullptr);
}

// A pivot needs body1Name: naming no existing body still makes a joint, with both ends on an
// unnamed body, while body2Name alone makes none. A missing body2Name leaves body B unnamed.
TEST_F(LevelsParserTest, PivotsReadTheirMotorAndBodies) {
    struct Case {
        std::string attributes;
        bool made;
        bool motor;
        float speed, torque;
        std::string bodyA, bodyB;
    };
    const Case cases[] = {
        {R"(x="64" y="64" body1Name="wheel" body2Name="axle" motorSpeed="2" maxMotorTorque="50")", true, true,
         2, 50, "wheel", "axle"},
        // The torque is read only with a speed; a speed of 0 runs no motor.
        {R"(x="64" y="64" body1Name="wheel" maxMotorTorque="50")", true, false, 0, 0, "wheel", ""},
        {R"(x="64" y="64" body1Name="wheel" motorSpeed="0" maxMotorTorque="50")", true, false, 0, 50, "wheel",
         ""},
        {R"(x="64" y="64" body1Name="nobody")", true, false, 0, 0, "", ""},
        {R"(x="64" y="64" body2Name="nobody")", false, false, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Each case builds a wheel and an axle at (64, 64) followed by one pivot with the case's
        // attributes. leave() below clears the world before the next case.
        load(R"(<body name="wheel" type="dynamic" shapeForm="Circle" x="64" y="64" width="64" density="1"/>
                <body name="axle" shapeForm="Box" x="64" y="64" width="8" height="8"/>
                <revoluteJoint )" +
             c.attributes + "/>");
        // The world holds at most this one joint, so the head of the list is the pivot.
        b2Joint* joint = world()->GetJointList();
        ASSERT_EQ(joint != nullptr, c.made);
        if (joint) {
            auto* pivot = static_cast<b2RevoluteJoint*>(joint);
            EXPECT_EQ(pivot->IsMotorEnabled(), c.motor);
            EXPECT_FLOAT_EQ(pivot->GetMotorSpeed(), c.motor ? c.speed : 0);
            EXPECT_FLOAT_EQ(pivot->GetMaxMotorTorque(), c.motor ? c.torque : 0);
            EXPECT_EQ(BodyInfo::of(pivot->GetBodyA())->name, c.bodyA);
            EXPECT_EQ(BodyInfo::of(pivot->GetBodyB())->name, c.bodyB);
        }
        leave();
    }
}

// ---- images ----

TEST_F(LevelsParserTest, ImagesTakeTheirPlaceDepthAndScale) {
    struct Case {
        std::string attributes;
        int z;
        platform::CGPoint position;
        float rotation, scaleX, scaleY;
    };
    const Case cases[] = {
        {R"(fileName="Tree.png" x="10" y="20" rotation="30" scaleX="1.5" scaleY="0.5")",
         20,
         {10, 20},
         30,
         1.5f,
         0.5f},
        {R"(fileName="Tree.png" type="CannonBase" scaleX="1" scaleY="1")", 75, {0, 0}, 0, 1, 1},
        {R"(fileName="Tree.png" type="Amphora" scaleX="1" scaleY="1")", 100, {0, 0}, 0, 1, 1},
        {R"(fileName="CatapultBase.png" type="Amphora" scaleX="1" scaleY="1")", 19, {0, 0}, 0, 1, 1},
        {R"(fileName="CatapultBase.png" type="CannonBase" scaleX="1" scaleY="1")", 19, {0, 0}, 0, 1, 1},
        // No scale: authored to stay invisible.
        {R"(fileName="Tree.png" x="5" y="6")", 20, {5, 6}, 0, 0, 0},
    };
    host_.number = 1;  // a level without a tutorial caption
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Each case also adds an image of an uncached frame, which must yield no sprite, so
        // exactly one sprite besides the background remains.
        load("<image " + c.attributes + R"(/><image fileName="Missing.png" scaleX="1" scaleY="1"/>)");
        std::vector<nimbrel2d::CCNode*> images;
        for (nimbrel2d::CCNode* node : children()) {
            // The background is a sprite too, so it is excluded by its tag.
            if (node->tag() != LevelsParser::kBackgroundTag && dynamic_cast<nimbrel2d::CCSprite*>(node)) {
                images.push_back(node);
            }
        }
        ASSERT_EQ(images.size(), 1u);
        nimbrel2d::CCNode* image = images[0];
        EXPECT_EQ(image->zOrder(), c.z);
        EXPECT_EQ(image->position(), c.position);
        EXPECT_FLOAT_EQ(image->rotation(), c.rotation);
        EXPECT_FLOAT_EQ(image->scaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(image->scaleY(), c.scaleY);
        leave();
    }
}

// An image named for the first frame of a known animation plays it forever. Branch (20 frames) and
// SunAnim (29) go forward and then back, so Branch shows 1 to 20 and then 20 to 1. SunAnim ticks
// every 0.08 s and the others every 0.1 s, and Torch and Fontain play forward only.
TEST_F(LevelsParserTest, ImagesNamedForAnAnimationPlayItForever) {
    struct Case {
        std::string fileName;
        std::string prefix;
        int frames;
        bool backAndForth;
        float delay;
    };
    const Case cases[] = {
        {"Branch1.png", "Branch", 20, true, 0.1f},
        {"SunAnim1.png", "SunAnim", 29, true, 0.08f},
        {"Torch1.png", "Torch", 19, false, 0.1f},
        {"Fontain1.png", "Fontain", 4, false, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        load(R"(<image fileName=")" + c.fileName + R"(" scaleX="1" scaleY="1"/>)");
        ASSERT_EQ(spritesShowing(c.fileName).size(), 1u);
        nimbrel2d::CCSprite* sprite = spritesShowing(c.fileName)[0];
        std::vector<int> expected;
        for (int i = 1; i <= c.frames; ++i) expected.push_back(i);
        // Appending the reversed list gives the back-and-forth sequence: for 3 frames it is 1 2 3
        // 3 2 1.
        if (c.backAndForth) expected.insert(expected.end(), expected.rbegin(), expected.rend());
        auto* actions = nimbrel2d::CCActionManager::sharedManager();
        // The sprite's actions are resumed so that the manual updates below advance them.
        actions->resumeTarget(sprite);
        const auto shows = [&](int number) {
            return sprite->isFrameDisplayed(
                nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(
                    c.prefix + std::to_string(number) + ".png"));
        };
        // The first tick starts the clock; then every frame is sampled in its middle.
        actions->update(0);
        actions->update(c.delay / 2);
        for (int number : expected) {
            ASSERT_TRUE(shows(number)) << "frame " << number;
            // One full delay moves from the middle of one frame to the middle of the next.
            actions->update(c.delay);
        }
        EXPECT_TRUE(shows(1)) << "starts again";
        leave();
    }
}

// Only the exact type Anim loads CandleFireAnimation.plist before the sprite is made. An empty
// type and lower-case anim leave CandleFire1.png unknown, so no sprite shows it. The sheet and its
// image are copied into the temporary bundle so the parser can find them.
TEST_F(LevelsParserTest, AnimatedImagesLoadTheirSheetFirst) {
    for (const char* file : {"CandleFireAnimation.plist", "CandleFireAnimation.png"}) {
        std::filesystem::copy_file(std::filesystem::path(testsupport::bundleFolder()) / file,
                                   bundle_.path() / file);
    }
    struct Case {
        std::string type;
        bool shown;
    };
    // In this order: once the sheet is in, its frames stay for later images.
    for (const Case& c : {Case{"", false}, Case{"anim", false}, Case{"Anim", true}}) {
        SCOPED_TRACE(c.type);
        load(R"(<image fileName="CandleFire1.png" scaleX="1" scaleY="1" type=")" + c.type + R"("/>)");
        EXPECT_EQ(spritesShowing("CandleFire1.png").size(), c.shown ? 1u : 0u);
        leave();
    }
    // The sheet's other frames stay in the shared cache after the level is gone.
    EXPECT_NE(nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("CandleFire12.png"),
              nullptr);
}

// PalmBranch1.png is cached but PalmBranch2.png is not, so the sprite shows its one frame with no
// running action. The image after it is still built.
TEST_F(LevelsParserTest, AnImageWhoseAnimationFramesAreMissingStaysStill) {
    load(
        R"(<image fileName="PalmBranch1.png" scaleX="1" scaleY="1"/><image fileName="Tree.png" scaleX="1" scaleY="1"/>)");
    ASSERT_EQ(spritesShowing("PalmBranch1.png").size(), 1u);
    EXPECT_EQ(spritesShowing("PalmBranch1.png")[0]->numberOfRunningActions(), 0u);
    EXPECT_EQ(spritesShowing("Tree.png").size(), 1u);
}

// ---- what follows the elements ----

TEST_F(LevelsParserTest, OnTheTabletEveryNodeButTheBackgroundMovesOnceAfterAllIsBuilt) {
    struct Case {
        UserInterfaceIdiom idiom;
        float scale;
        float pointsPerMetre;
    };
    for (const Case& c : {Case{UserInterfaceIdiom::Phone, 1, 32},
                          Case{UserInterfaceIdiom::Pad, kTabletFactor, 32 * kTabletFactor}}) {
        SCOPED_TRACE(c.scale);
        test::ScopedIdiom idiom(c.idiom);
        host_.number = 3;
        load(R"(<image fileName="Tree.png" x="100" y="50" scaleX="1" scaleY="1"/>
                <body name="wall" shapeForm="Box" x="128" y="64" width="10" height="10" userData="Box.png"/>
                <distanceJoint type="chain" x1="300" y1="300" x2="300" y2="200"/>)");
        const auto near = [](platform::CGPoint actual, platform::CGPoint expected) {
            EXPECT_NEAR(actual.x, expected.x, 1e-3);
            EXPECT_NEAR(actual.y, expected.y, 1e-3);
        };
        // Expected points are the phone values times c.scale. For example, the wall at (128, 64)
        // level units is (2, 1) m and is drawn at (64, 32) on the phone.
        near(level_->getChildByTag(LevelsParser::kBackgroundTag)->position(), {240 * c.scale, 160 * c.scale});
        near(spritesShowing("Tree.png").at(0)->position(), {100 * c.scale, 50 * c.scale});
        near(spritesShowing("TutorialText3.png").at(0)->position(), {207 * c.scale, 257 * c.scale});
        // Sprites on bodies and joints were put back by the world update that follows.
        near(BodyInfo::of(body("wall"))->sprite->position(), {2 * c.pointsPerMetre, 1 * c.pointsPerMetre});
        // The world holds one joint, the chain, and its node sits at anchor A converted to points.
        b2Joint* chain = world()->GetJointList();
        near(JointInfo::of(chain)->chainNode->position(),
             {chain->GetAnchorA().x * c.pointsPerMetre, chain->GetAnchorA().y * c.pointsPerMetre});
        leave();
    }
}

// Captions appear only for Rome 3 and Rome 4, each at a fixed position with scale 0.8 and z 0. Any
// other level, including number 3 or 4 of another civilization, has none. An empty level is enough
// because captions do not come from the file.
TEST_F(LevelsParserTest, TutorialCaptionsOnlyInRomesThirdAndFourthLevels) {
    struct Case {
        std::string civilization;
        int number;
        std::string frame;
        platform::CGPoint position;
        float scale;
    };
    const Case cases[] = {
        {"Rome", 3, "TutorialText3.png", {207, 257}, 0.8f},
        {"Rome", 4, "TutorialText4.png", {328.975f, 85.9f}, 0.8f},
        {"Rome", 5, "", {}, 0},
        {"Vikings", 3, "", {}, 0},
        {"Inca", 4, "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.civilization + std::to_string(c.number));
        host_.levelCivilization = c.civilization;
        host_.number = c.number;
        load("");
        const std::size_t captions =
            spritesShowing("TutorialText3.png").size() + spritesShowing("TutorialText4.png").size();
        ASSERT_EQ(captions, c.frame.empty() ? 0u : 1u);
        if (!c.frame.empty()) {
            nimbrel2d::CCSprite* caption = spritesShowing(c.frame).at(0);
            EXPECT_EQ(caption->position(), c.position);
            EXPECT_FLOAT_EQ(caption->scaleX(), c.scale);
            EXPECT_EQ(caption->zOrder(), 0);
        }
        leave();
    }
}

// weatherForLevel depends only on civilization and number. It gives rain for the listed Rome and
// Inca levels, snow for Vikings 1 and 20, and an empty string for the other levels listed,
// including every Bonus case.
TEST(LevelsParserWeather, RainAndSnowByCivilizationAndNumber) {
    struct Case {
        const char* civilization;
        int number;
        std::string_view weather;
    };
    const Case cases[] = {
        {"Rome", 7, "rain"},     {"Rome", 14, "rain"}, {"Rome", 19, "rain"}, {"Rome", 8, ""},
        {"Inca", 4, "rain"},     {"Inca", 15, "rain"}, {"Inca", 7, ""},      {"Vikings", 1, "snow"},
        {"Vikings", 20, "snow"}, {"Bonus", 7, ""},     {"Bonus", 4, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelsParser::weatherForLevel(c.civilization, c.number), c.weather)
            << c.civilization << " " << c.number;
    }
}

// A level script whose factory counts its calls in the static made, so a test can see that
// attachScript made exactly one. Its initLevel and update do nothing.
class CountingScript : public LevelScript {
public:
    PF_FACTORY(CountingScript, node);
    static inline int made = 0;
    static platform::Ref<LevelScript> make() {
        ++made;
        return CountingScript::node();
    }
    void initLevel() override {}
    void update() override {}
};

TEST_F(LevelsParserTest, ScriptsAreChosenByEntryNameAndLoggedWhenMade) {
    load("");
    // Entries are keyed by the full entry name, suffix included, so RomeLevel8 alone does not
    // match.
    const LevelsParser::ScriptTable scripts = {{"RomeLevel8_480", &CountingScript::make}};
    struct Case {
        std::string name;
        bool scripted;
    };
    // The matching case comes last: level_ is reused without leave(), so once a script is attached
    // it would stay for any later case.
    for (const Case& c :
         {Case{"RomeLevel9_480", false}, Case{"RomeLevel8", false}, Case{"RomeLevel8_480", true}}) {
        SCOPED_TRACE(c.name);
        CountingScript::made = 0;
        // attachScript runs inside linesLoggedBy so the lines it logs can be searched for the
        // entry name. Exactly one line names it when a script is made, and none otherwise.
        std::vector<std::string> lines =
            testsupport::linesLoggedBy([&] { LevelsParser::attachScript(*level_, c.name, scripts); });
        EXPECT_EQ(level_->specialLevel() != nullptr, c.scripted);
        EXPECT_EQ(CountingScript::made, c.scripted ? 1 : 0);
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& line) { return line.find(c.name) != std::string::npos; }),
            c.scripted ? 1 : 0);
    }
}

}  // namespace
