/*
 * Gives each progress test the game's service over standard preferences in a temporary file, with
 * a recording social service. The constructor points the preferences there, and the destructor
 * ends the game, the sound engine and the preferences. savedValue waits for queued writes and then
 * reads the file afresh. relaunch ends the game and starts it again over the same file.
 */
#include "tests/Classes/ProgressFixture.h"

#include "Classes/Vantorals/General/GameMechanics.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "platform/foundation/FileLocations.h"

namespace vantorals::test {

// path_ is made from folder_, which is declared before it and so already exists.
ProgressTest::ProgressTest() : path_((folder_.path() / "preferences.plist").string()) {
    platform::FileLocations::setPreferencesPath(path_);
    platform::Preferences::resetStandard();
    GameMechanics::setSocialService(&social_);
}

ProgressTest::~ProgressTest() {
    GameMechanics::end();
    nimbrelsound::SimpleAudioEngine::end();
    platform::FileLocations::setPreferencesPath("");
    platform::Preferences::resetStandard();
}

std::optional<std::string> ProgressTest::savedValue(const std::string& key) const {
    // Without this wait the file could still lack a save handed to the writer thread.
    preferences().waitForWrites();
    return platform::Preferences(path_).stringForKey(key);
}

void ProgressTest::relaunch() {
    GameMechanics::end();
    platform::Preferences::resetStandard();
    // Installed again before init so the new run posts to the same recorder.
    GameMechanics::setSocialService(&social_);
    GameMechanics::init();
}

}  // namespace vantorals::test
