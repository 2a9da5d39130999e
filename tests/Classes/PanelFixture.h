#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameLevelHost.h"
#include "Classes/Vantorals/General/LevelPhysicsFactory.h"
#include "tests/Classes/ShellFixture.h"
#include "tests/support/TempFolder.h"

namespace vantorals::test {

/// The game's level host, except that a level is built by the test: a red ball resting on a floor,
/// or nothing.
class TestLevelHost : public GameLevelHost {
public:
    bool withBall = true;
    bool buildLevel(GameLevel& level) override;
};

/// A running level of the game with its real panels, under the 1024 x 768 director of ShellTest, over
/// the build's bundle and the game's state service with preferences in a temporary folder. Touches
/// are real: mouse events of the window, through the event pump.
class PanelTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Selects the level and runs a fresh scene of it until it has drawn: a level still to be won,
    /// one red ball resting on a floor without an amphora.
    GameLevel* startLevel(const std::string& civilization, int number);
    /// The same with a level without coloured balls, won in its first frame after `diamonds` were
    /// collected.
    GameLevel* winLevel(const std::string& civilization, int number, int diamonds = 0);
    /// A click at a point of the screen in GL points (y up).
    void tap(platform::CGPoint point);
    /// A drag from one point to another (GL points), in one move.
    void swipe(platform::CGPoint from, platform::CGPoint to);
    /// How many "Button" clicks were heard since the test began.
    int clicks() const;
    /// Whether the node is a sprite showing the frame.
    static bool shows(nimbrel2d::CCNode* node, const char* frame);
    /// The first child of the node of the class, or nullptr.
    template <class T>
    static T* childOf(nimbrel2d::CCNode* node) {
        nimbrel2d::CCArray* kids = node ? node->children() : nullptr;
        for (unsigned i = 0; kids && i < kids->count(); ++i) {
            if (auto* found = dynamic_cast<T*>(kids->objectAtIndex(i))) return found;
        }
        return nullptr;
    }

    TestLevelHost host;
    testsupport::TempFolder state;

private:
    GameLevel* runLevel(const std::string& civilization, int number, int diamonds);
    void pushMouse(std::uint32_t type, platform::CGPoint point);
    unsigned buttonBuffer_ = 0;
    std::string previousPreferences_;
};

}  // namespace vantorals::test
