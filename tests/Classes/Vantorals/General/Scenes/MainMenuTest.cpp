#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "Classes/Vantorals/General/Scenes/MainMenu.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/CCTransition.h"
#include "tests/Classes/Vantorals/General/Scenes/ScreenFixture.h"

namespace vantorals::test {
namespace {

using platform::CGPoint;

float multiplied(float value) { return oMacros::m_MULTIPLIER_IPHONE_IPAD(value); }
float musicVolume() { return nimbrelsound::SimpleAudioEngine::sharedEngine()->backgroundMusicVolume(); }

/// Where each control stands once shown, on the phone and on the tablet.
CGPoint control(const std::string& name) {
    static const std::map<std::string, std::pair<CGPoint, CGPoint>> kControls = {
        {"play", {{240, 155}, {512, 379}}},    {"options", {{450, 30}, {950, 70}}},
        {"social", {{450, 85}, {950, 186}}},   {"close", {{378, 30}, {806.4f, 110}}},
        {"credits", {{240, 227}, {512, 545}}}, {"sound", {{240, 174}, {512, 433}}},
        {"music", {{240, 121}, {512, 322}}},   {"reset", {{240, 68}, {512, 211}}},
        {"yes", {{237, 99}, {504, 285}}},      {"no", {{237, 53}, {504, 186}}},
    };
    const auto& [phone, tablet] = kControls.at(name);
    return oMacros::isTablet() ? tablet : phone;
}

std::string stateOf(const MainMenu* menu) {
    if (menu->isCredits()) return "credits";
    if (menu->isResetProgress()) return "confirm";
    return menu->isOptions() ? "options" : "main";
}

/// The menu's art is drawn for the tablet, where its controls lie apart; presses are made there.
class MainMenuTest : public ScreenTest {
protected:
    MainMenu* showMenu() { return show<MainMenu>(MainMenu::scene()); }
    /// Presses a control where it is shown and lets every slide end.
    void press(const std::string& name) {
        tap(control(name));
        runFor(1.3);
    }
};

TEST_F(MainMenuTest, EachPressMovesTheMenuBetweenItsStates) {
    struct Press {
        const char* control;
        const char* state;
        int clicks;
    };
    // One walk through every state: each press from the state the previous one left.
    const std::vector<Press> walk = {
        {"close", "main", 0},  // the close button waits below the window
        {"options", "options", 1}, {"reset", "confirm", 1},
        {"credits", "confirm", 0},  // the option controls wait above the window
        {"close", "options", 1},   {"reset", "confirm", 1},
        {"no", "options", 1},      {"reset", "confirm", 1},
        {"yes", "options", 1},     {"credits", "credits", 1},
        {"options", "credits", 0},                           // slid out of the window with the main controls
        {"close", "options", 1},   {"sound", "options", 0},  // switched off before its own click
        {"sound", "options", 1},   {"music", "options", 1},
        {"music", "options", 1},   {"close", "main", 1},
        {"options", "options", 1}, {"close", "main", 1},
        {"social", "main", 1},
    };
    MainMenu* menu = showMenu();
    std::string path = "main";
    for (const Press& press : walk) {
        path += std::string(" ") + press.control;
        SCOPED_TRACE(path);
        silence();
        this->press(press.control);
        EXPECT_EQ(press.state, stateOf(menu));
        EXPECT_EQ(press.clicks, clicks());
    }
}

TEST_F(MainMenuTest, OptionControlsAnswerWhereTheySlidAndMainControlsComeBack) {
    showMenu();
    press("options");
    press("credits");
    MainMenu* menu = runningLayer<MainMenu>();
    EXPECT_EQ("credits", stateOf(menu));
    press("close");
    press("close");
    EXPECT_EQ("main", stateOf(menu));
    press("options");  // Options is home again and answers
    EXPECT_EQ("options", stateOf(menu));
}

TEST_F(MainMenuTest, SwitchesAndResetChangeTheSavedProgress) {
    complete("Rome", 1, 2);
    showMenu();
    press("options");
    press("music");
    EXPECT_FALSE(GameMechanics::isMusicOn());
    EXPECT_FLOAT_EQ(0.0f, musicVolume());
    press("sound");
    EXPECT_FALSE(GameMechanics::isSoundOn());

    press("reset");
    press("close");
    EXPECT_TRUE(GameMechanics::getLevelIsCompleted("Rome", 1));
    press("reset");
    press("no");
    EXPECT_TRUE(GameMechanics::getLevelIsCompleted("Rome", 1));
    press("reset");
    press("yes");
    EXPECT_FALSE(GameMechanics::getLevelIsCompleted("Rome", 1));
    EXPECT_FALSE(GameMechanics::isMusicOn());
    EXPECT_FALSE(GameMechanics::isSoundOn());
}

TEST_F(MainMenuTest, PlayLeavesThroughTheLoadingSceneTowardsTheMap) {
    social_.active = true;
    showMenu();
    tap(control("play"));
    runFrames(1);
    LoadingScene* loading = loadingSceneFadingIn();
    ASSERT_TRUE(loading);
    EXPECT_EQ(ScreenName::MainMenu, loading->oldScene());
    EXPECT_EQ(ScreenName::LevelMap, loading->newScene());
    EXPECT_EQ((std::vector<std::string>{"setting 5 YES", "sign in", "close"}), social_.calls);
}

TEST_F(MainMenuTest, SocialButtonSilencesTheMusicUntilTheInterfaceCloses) {
    showMenu();
    press("social");
    EXPECT_EQ("open profile", social_.calls.back());
    EXPECT_FLOAT_EQ(0.0f, musicVolume());
    social_.deactivateQuilletUI();
    EXPECT_FLOAT_EQ(1.0f, musicVolume());

    social_.refuses = true;
    press("social");
    EXPECT_FLOAT_EQ(1.0f, musicVolume());

    SocialInterface::install(nullptr);  // nothing to open at all
    press("social");
    EXPECT_FLOAT_EQ(1.0f, musicVolume());
}

class CreditsTest : public ScreenOnDevicesTest {
protected:
    MainMenu* openCredits() {
        MainMenu* menu = show<MainMenu>(MainMenu::scene());
        tap(control("options"));
        runFor(2);
        // The upper part of the button: on the phone the tablet's art of the sound switch reaches it.
        tap({control("credits").x, control("credits").y + 30});
        return menu;
    }
    static float y(MainMenu* menu) { return menu->scrollLayer()->position().y; }
    /// Two frames hold exactly one tick of the credits.
    void nextTick() { runFrames(2); }
};

TEST_P(CreditsTest, TickEverySecondFrameAndSettleAtTheLowerLimitThenDriftUp) {
    MainMenu* menu = openCredits();
    std::vector<bool> ticked;
    for (int frame = 0; frame < 9; ++frame) {
        const float before = menu->scrollVelocity();
        runFrames(1);
        ticked.push_back(menu->scrollVelocity() != before);
    }
    // From the first tick on, every second frame ticks and no other.
    const size_t first = size_t(std::find(ticked.begin(), ticked.end(), true) - ticked.begin());
    ASSERT_LT(first, 3u);  // a new timer starts counting at the frame after its first
    for (size_t i = first; i < ticked.size(); ++i)
        EXPECT_EQ((i - first) % 2 == 0, ticked[i]) << "frame " << i;
    // The opening velocity of -10 pulls the text down to the lower limit at once.
    EXPECT_FLOAT_EQ(multiplied(480), y(menu));

    runFor(6);
    EXPECT_GT(menu->scrollVelocity(), 0.85f);
    EXPECT_LT(menu->scrollVelocity(), 1.0f);
    EXPECT_GT(y(menu), multiplied(480) + 50);
}

TEST_P(CreditsTest, DragFollowsTheFingerDownToItsLimitAndReleaseJumpsToTheDriftLimit) {
    MainMenu* menu = openCredits();
    runFor(1.5);  // the option controls have left
    const CGPoint at{200, 200};
    down(at);
    const float start = y(menu);
    move({at.x, at.y - 30});
    EXPECT_FLOAT_EQ(start - 20, y(menu));
    move({at.x, at.y - 3000});
    EXPECT_FLOAT_EQ(multiplied(320), y(menu));
    runFor(0.5);  // ticks while the finger is down leave the layer where it is
    EXPECT_FLOAT_EQ(multiplied(320), y(menu));
    up({at.x, at.y - 3000});
    nextTick();
    EXPECT_FLOAT_EQ(multiplied(480), y(menu));
}

TEST_P(CreditsTest, FlickCarriesOnAtMostTheSpeedLimitDecayingFivePercentATick) {
    MainMenu* menu = openCredits();
    runFor(1.5);
    const CGPoint at{200, 100};
    down(at);
    nextTick();
    move({at.x, at.y + 60});
    nextTick();
    EXPECT_FLOAT_EQ(multiplied(5), menu->scrollVelocity());  // 40 points in one tick, held to the limit
    up({at.x, at.y + 60});
    for (int tick = 0; tick < 3; ++tick) {
        const float velocity = menu->scrollVelocity(), before = y(menu);
        nextTick();
        EXPECT_FLOAT_EQ(velocity * 0.95f, menu->scrollVelocity());
        EXPECT_FLOAT_EQ(before + velocity * 0.95f, y(menu));
    }
}

TEST_P(CreditsTest, NeverScrollPastTheUpperLimit) {
    MainMenu* menu = openCredits();
    runFor(1.5);
    down({200, 0});
    move({200, 5000});
    EXPECT_FLOAT_EQ(multiplied(1090), y(menu));
    up({200, 5000});
    runFor(3);
    EXPECT_FLOAT_EQ(multiplied(1090), y(menu));
}

TEST_P(CreditsTest, ReopeningMakesAFreshScrollLayerWithTheSameStart) {
    MainMenu* menu = openCredits();
    runFor(3);
    nimbrel2d::CCLayer* first = menu->scrollLayer();
    tap(control("close"));
    runFor(2);
    EXPECT_EQ(nullptr, menu->scrollLayer());
    tap({control("credits").x, control("credits").y + 30});
    ASSERT_NE(nullptr, menu->scrollLayer());
    EXPECT_NE(first, menu->scrollLayer());
    EXPECT_FLOAT_EQ(multiplied(320), y(menu));
    EXPECT_FLOAT_EQ(-10, menu->scrollVelocity());
}

INSTANTIATE_TEST_SUITE_P(Devices, CreditsTest, testing::Values(kPhone, kTablet), deviceName);

TEST_F(MainMenuTest, BackgroundCyclesBaseRomeIncaEveryThreeSeconds) {
    MainMenu* menu = show<MainMenu>(MainMenu::scene());
    struct Moment {
        double at;
        int rome, inca;
    };
    // The cycle starts with the screen; each fade takes a second.
    const std::vector<Moment> moments = {{2.9, 0, 0},  {4.1, 255, 0}, {5.9, 255, 0}, {7.1, 255, 255},
                                         {9.1, 0, -1}, {10.1, 0, 0},  {13.1, 255, 0}};
    double now = 0;
    for (const Moment& moment : moments) {
        runFor(moment.at - now);
        now = moment.at;
        SCOPED_TRACE(moment.at);
        EXPECT_EQ(moment.rome, menu->romeBack()->opacity());
        if (moment.inca >= 0) {
            EXPECT_EQ(moment.inca, menu->incaBack()->opacity());
        } else {
            EXPECT_GT(menu->incaBack()->opacity(), 0);  // fading out over the base picture
            EXPECT_LT(menu->incaBack()->opacity(), 255);
        }
    }
}

TEST_F(MainMenuTest, StartsTheSignInOnItsFirstCreationOnly) {
    auto* cache = nimbrel2d::CCTextureCache::sharedTextureCache();
    ASSERT_TRUE(cache->addImage("GameInitLoadingImage.png"));
    show<MainMenu>(MainMenu::scene());
    EXPECT_EQ((std::vector<std::string>{"setting 5 YES", "sign in"}), social_.calls);
    EXPECT_EQ(nullptr, cache->textureForKey("GameInitLoadingImage.png"));

    ASSERT_TRUE(cache->addImage("GameInitLoadingImage.png"));
    show<MainMenu>(MainMenu::scene());
    EXPECT_EQ(2u, social_.calls.size());
    EXPECT_NE(nullptr, cache->textureForKey("GameInitLoadingImage.png"));
}

}  // namespace
}  // namespace vantorals::test
