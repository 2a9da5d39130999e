/*
 * Tests TouchButton through a scripted level. ButtonScript, registered for the fixture's loader,
 * puts a button on the "touchButtonPos1" marker, and a press of that button moves "platform1".
 * kButtonLevel supplies the marker, the platform and the four button pictures by name. Tests press
 * the button by activating the menu item inside it, then step the physics to watch the platform.
 * One test calls TouchButton::buttonWithType directly to check which types and frames yield a
 * button.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/SpecialLevels/BasicSpecialLevel.h"
#include "Classes/Vantorals/SpecialLevels/TouchButton.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "tests/Classes/ScriptFixture.h"
#include "tests/support/LogCapture.h"

using namespace vantorals;

namespace {

/// A button on a marker that sends "platform1" 80 points right and back.
class ButtonScript : public BasicSpecialLevel {
public:
    PF_FACTORY(ButtonScript, node);
    void initLevel() override {
        b2Body* platform = getBodyByName("platform1");
        // The mover runs horizontally at 3 units per second towards a point 2.5 units right of
        // where the platform starts. With no platform the body is null and the target falls back
        // to 0.
        addMovedBody({MovedBodyStruct::kHorizontal, platform, 3.0f, 0,
                      platform ? platform->GetPosition().x + 2.5f : 0},
                     "platform1");
        // The button is stored so tests can reach its menu item, and it stays null when the level
        // cannot make it. Each press calls moveBody, which the tests show turns back a move under
        // way.
        button = addTouchButtonOn("leftRight", "touchButtonPos1", menu_selector(ButtonScript::onButtonPress));
    }
    void onButtonPress(platform::Object*) { moveBody("platform1"); }
    TouchButton* button = nullptr;
};

const test::ScriptLevel kButtonLevel{
    "RomeLevel5",
    {{"platform1",
      R"(<body name="platform1" type="kinematic" shapeForm="Box" x="400" y="300" width="100" height="20"/>)"},
     {"touchButtonPos1",
      R"(<body name="touchButtonPos1" shapeForm="Box" x="640" y="128" width="10" height="10"
                              isSensor="true"/>)"},
     {"Button1_Empty.png", ""},
     {"Button1_Empty_Pressed.png", ""},
     {"ButtonLeftRightSign.png", ""},
     {"ButtonLeftRightSign_Pressed.png", ""}},
    R"(<body shapeForm="Box" x="60" y="20" width="100" height="20"/>
       <vantoral color="red" x="60" y="60" width="30" density="1"/>)"};

class TouchButtonTest : public test::ScriptTest {
protected:
    // Resumes the shared director first, so a test that pauses it and then fails midway cannot
    // leave later tests paused.
    void TearDown() override {
        nimbrel2d::CCDirector::sharedDirector()->resume();
        ScriptTest::TearDown();
    }

    // Loads kButtonLevel with no name left out and returns its special level as a ButtonScript. It
    // returns null if the level built some other script.
    ButtonScript* loadButtonLevel() {
        static const LevelsParser::ScriptTable scripts = {{"RomeLevel5_480", &makeScript<ButtonScript>}};
        load(kButtonLevel, "", &scripts);
        return dynamic_cast<ButtonScript*>(level_->specialLevel());
    }

    // Relies on the button's layout: its first child is a CCMenu, and that menu's first child is
    // the item. Activating the item is how these tests press the button.
    static nimbrel2d::CCMenuItem* itemOf(TouchButton* button) {
        auto* menu = static_cast<nimbrel2d::CCMenu*>(button->children()->objectAtIndex(0));
        return static_cast<nimbrel2d::CCMenuItem*>(menu->children()->objectAtIndex(0));
    }
};

TEST_F(TouchButtonTest, AButtonStandsOnItsMarkerAndIsLaidOutForTheTablet) {
    for (platform::UserInterfaceIdiom idiom :
         {platform::UserInterfaceIdiom::Phone, platform::UserInterfaceIdiom::Pad}) {
        // Each idiom holds only for its own pass, so the level is loaded once per device and the
        // expected position is scaled for that device.
        test::ScopedIdiom device{idiom};
        ButtonScript* script = loadButtonLevel();
        ASSERT_TRUE(script && script->button);
        EXPECT_EQ(script->button->zOrder(), 300);
        // The marker lies at (320, 64) points of the authored screen.
        EXPECT_EQ(script->button->position(), oMacros::m_ccp_SCALE_POS_POINT({320, 64}));
    }
}

TEST_F(TouchButtonTest, PressesSendThePlatformAndAPressMidMoveTurnsItBack) {
    ButtonScript* script = loadButtonLevel();
    ASSERT_TRUE(script && script->button);
    b2Body* platform = body("platform1");
    const b2Vec2 start = platform->GetPosition();
    itemOf(script->button)->activate();
    // The first press starts the platform at the mover's speed of 3 along x.
    EXPECT_EQ(platform->GetLinearVelocity(), b2Vec2(3, 0));
    step(10);
    // A press during the move turns the platform back at the same speed.
    itemOf(script->button)->activate();
    EXPECT_EQ(platform->GetLinearVelocity(), b2Vec2(-3, 0));
    // The way back gets 60 steps against 10 out. The platform ending exactly at its start
    // therefore means the mover stops there rather than overshooting.
    step(60);
    EXPECT_EQ(platform->GetPosition(), start);
}

TEST_F(TouchButtonTest, APressWhileTheGameIsPausedDoesNothing) {
    ButtonScript* script = loadButtonLevel();
    ASSERT_TRUE(script && script->button);
    // While the director is paused a press leaves the platform still. After resuming, the same
    // press starts it, so only presses made during the pause are dropped.
    nimbrel2d::CCDirector::sharedDirector()->pause();
    itemOf(script->button)->activate();
    EXPECT_EQ(body("platform1")->GetLinearVelocity(), b2Vec2_zero);
    nimbrel2d::CCDirector::sharedDirector()->resume();
    itemOf(script->button)->activate();
    EXPECT_EQ(body("platform1")->GetLinearVelocity(), b2Vec2(3, 0));
}

TEST_F(TouchButtonTest, OnlyTheTwoTypesWithTheirPicturesMakeAButton) {
    // Only three of the four frames are added at first, leaving the left-right sign's pressed
    // picture missing.
    addDistinctFrame("Button1_Empty.png");
    addDistinctFrame("Button1_Empty_Pressed.png");
    addDistinctFrame("ButtonLeftRightSign.png");
    struct Case {
        const char* type;
        bool made;
    };
    for (const Case& c : {Case{"leftRight", false}, Case{"upDown", false}, Case{"sideways", false}}) {
        SCOPED_TRACE(c.type);
        testsupport::LogCapture log;
        // Each of these attempts is expected to fail and to log exactly one line.
        EXPECT_EQ(TouchButton::buttonWithType(c.type, nullptr, nullptr) != nullptr, c.made);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // Adding the fourth frame lets both types succeed, so "upDown" also needs this frame, while
    // "sideways" is never accepted.
    addDistinctFrame("ButtonLeftRightSign_Pressed.png");
    for (const Case& c : {Case{"leftRight", true}, Case{"upDown", true}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(TouchButton::buttonWithType(c.type, nullptr, nullptr) != nullptr, c.made);
    }
}

TEST_F(TouchButtonTest, AButtonScriptPlaysOnWithAnyOfItsNamesMissing) {
    // The marker, the platform and the button's pictures.
    static const LevelsParser::ScriptTable scripts = {{"RomeLevel5_480", &makeScript<ButtonScript>}};
    // Each pass loads the level with one name left out, presses the button if there is one and
    // steps 30 frames. The script must survive every case.
    for (const test::ScriptName& name : kButtonLevel.names) {
        SCOPED_TRACE(name.name);
        testsupport::LogCapture log;
        load(kButtonLevel, name.name, &scripts);
        auto* script = dynamic_cast<ButtonScript*>(level_->specialLevel());
        ASSERT_TRUE(script);
        if (script->button) itemOf(script->button)->activate();
        step(30);
        // Only leaving out the platform still yields a button; a missing marker or picture leaves
        // button null.
        EXPECT_EQ(script->button != nullptr, name.name == "platform1");
    }
}

}  // namespace
