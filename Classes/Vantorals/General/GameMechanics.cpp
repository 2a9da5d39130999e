/*
 * Implements the game-wide state service as static functions over one RunState that lives for the
 * whole process and is reached through state(). Selection and flags are plain reads and writes of
 * that state. Progress readers and writers build a fresh SavedProgress over the standard
 * preferences on every call, so nothing saved is cached here. Completion, the gift and the
 * counters go through Achievements, which posts to the social service from setSocialService, or to
 * a null service when none is set. Sound passes through the state's SoundFrontEnd, gated by the
 * saved sound switch, and graphics through its SpriteSheetSets.
 */
#include "Classes/Vantorals/General/GameMechanics.h"

#include <algorithm>
#include <vector>

#include "Classes/Vantorals/General/Achievements.h"
#include "Classes/Vantorals/General/LevelOrder.h"
#include "Classes/Vantorals/General/SavedProgress.h"
#include "Classes/Vantorals/General/SocialService.h"
#include "Classes/Vantorals/General/SoundFrontEnd.h"
#include "Classes/Vantorals/General/SpriteSheetSets.h"
#include "libs/NimbrelSound/CDSoundEngine.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogLevel.h"
#include "platform/foundation/Preferences.h"

namespace vantorals {

namespace {

/// Everything the service keeps for the run, as a fresh launch has it.
struct RunState {
    // These initializers are the values both a first call and end() give; levelCivilization also
    // chooses the sheets loadGameGraphics() loads.
    std::string levelCivilization = "Rome";
    int levelNumber = 1;
    std::string civilizationRoom = "Rome";
    std::string levelName = "TestLevel03";
    bool levelIsLoading = false;
    bool levelGraphicsMustBeRemoved = true;
    bool vikingsRoomMustBeUnlocked = false;
    bool incaRoomMustBeUnlocked = false;
    bool gameCenterWasInit = false;
    // Held by value, so end() assigns fresh ones over them and the old contents go.
    SpriteSheetSets sheets;
    SoundFrontEnd sound;
    // Not owned. Null makes achievements() fall back to a service that posts nothing.
    SocialService* social = nullptr;
};

// Built on the first call of any GameMechanics function; C++ makes that static initialisation
// thread-safe.
RunState& state() {
    // Never destroyed: at exit the graphics it may hold must not outlive the engine's caches.
    static RunState* const run = new RunState;
    return *run;
}

/// The progress in the standard preferences, looked up on each use: tests and the application may
/// replace the standard preferences between calls.
SavedProgress progress() { return SavedProgress(platform::Preferences::standard()); }

// A new Achievements on each call, bound to whatever service is set now, so a later
// setSocialService takes effect at the next post.
Achievements achievements() {
    // Function-local static, so the reference Achievements holds stays valid after this returns.
    static NullSocialService nothing;
    return Achievements(state().social ? *state().social : nothing);
}

void count(Achievements::Counter counter) {
    SavedProgress saved = progress();
    achievements().count(saved, counter);
}

}  // namespace

// On a first run it writes the default save, switches included, so the music volume set below
// reads a defined music switch.
void GameMechanics::init() {
    SavedProgress saved = progress();
    if (saved.isFirstRun()) saved.initSaveData(true);
    // Debug trace of one saved key; prints "(none)" when the key is absent.
    platform::logAt(
        platform::LogLevel::Debug, "Rome1_isCompleted = %s",
        platform::Preferences::standard().stringForKey("Rome1_isCompleted").value_or("(none)").c_str());
    updateMusicVolume();
}

// Assigns over the same RunState object, so every field returns to its initializer and the social
// pointer to null; preferences are not touched.
void GameMechanics::end() { state() = RunState(); }

void GameMechanics::setSocialService(SocialService* service) { state().social = service; }

// Returns a reference into the state; after end() the same reference reads the reset value.
const std::string& GameMechanics::levelCivilization() { return state().levelCivilization; }
void GameMechanics::setLevelCivilization(const std::string& civilization) {
    state().levelCivilization = civilization;
}
int GameMechanics::levelNumber() { return state().levelNumber; }
void GameMechanics::setLevelNumber(int number) { state().levelNumber = number; }
const std::string& GameMechanics::civilizationRoom() { return state().civilizationRoom; }
void GameMechanics::setCivilizationRoom(const std::string& civilization) {
    state().civilizationRoom = civilization;
}
const std::string& GameMechanics::levelName() { return state().levelName; }
void GameMechanics::setLevelName(const std::string& name) { state().levelName = name; }
bool GameMechanics::levelIsLoading() { return state().levelIsLoading; }
void GameMechanics::setLevelIsLoading(bool loading) { state().levelIsLoading = loading; }
bool GameMechanics::levelGraphicsMustBeRemoved() { return state().levelGraphicsMustBeRemoved; }
void GameMechanics::setLevelGraphicsMustBeRemoved(bool remove) {
    state().levelGraphicsMustBeRemoved = remove;
}
bool GameMechanics::vikingsRoomMustBeUnlocked() { return state().vikingsRoomMustBeUnlocked; }
void GameMechanics::setVikingsRoomMustBeUnlocked(bool unlock) { state().vikingsRoomMustBeUnlocked = unlock; }
bool GameMechanics::incaRoomMustBeUnlocked() { return state().incaRoomMustBeUnlocked; }
void GameMechanics::setIncaRoomMustBeUnlocked(bool unlock) { state().incaRoomMustBeUnlocked = unlock; }
bool GameMechanics::gameCenterWasInit() { return state().gameCenterWasInit; }
void GameMechanics::setGameCenterWasInit(bool started) { state().gameCenterWasInit = started; }

// LevelOrder answers the lookup; a miss only adds a log line, and nullopt goes back to the caller
// unchanged.
std::optional<std::string> GameMechanics::getParsedLevelName(const std::string& civilization, int number) {
    std::optional<std::string> stem = LevelOrder::levelStem(civilization, number);
    if (!stem) platform::logMessage("GameMechanics: %s has no level %d", civilization.c_str(), number);
    return stem;
}

std::string GameMechanics::changeNameTo480(const std::string& fileName) {
    std::string renamed;
    for (char c : fileName) {
        if (c == '.')
            renamed += "@480.";
        else
            renamed += c;
    }
    return renamed;
}

std::string GameMechanics::getName(const std::string& fileName) { return changeNameTo480(fileName); }

// Each reader builds a SavedProgress over the current standard preferences and answers from it.
bool GameMechanics::getLevelIsOpen(const std::string& civilization, int number) {
    return progress().levelIsOpen(civilization, number);
}
bool GameMechanics::getLevelIsCompleted(const std::string& civilization, int number) {
    return progress().levelIsCompleted(civilization, number);
}
int GameMechanics::getLevelFinalScore(const std::string& civilization, int number) {
    return progress().levelFinalScore(civilization, number);
}
int GameMechanics::getLevelDiamondsCollected(const std::string& civilization, int number) {
    return progress().levelDiamondsCollected(civilization, number);
}
bool GameMechanics::getCivilizationIsOpen(const std::string& civilization) {
    return progress().civilizationIsOpen(civilization);
}
int GameMechanics::getCivilizationLevelsCompleted(const std::string& civilization) {
    return progress().civilizationLevelsCompleted(civilization);
}
int GameMechanics::getCivilizationDiamondsCollected(const std::string& civilization) {
    return progress().civilizationDiamondsCollected(civilization);
}
int GameMechanics::getCivilizationScore(const std::string& civilization) {
    return progress().civilizationScore(civilization);
}
int GameMechanics::getTotalDiamondsCollected() { return progress().totalDiamondsCollected(); }
int GameMechanics::getTotalScore() { return progress().totalScore(); }
bool GameMechanics::giftWasReceived() { return progress().giftWasReceived(); }
bool GameMechanics::isSoundOn() { return progress().isSoundOn(); }
bool GameMechanics::isMusicOn() { return progress().isMusicOn(); }

void GameMechanics::initSaveData(bool firstRun) { progress().initSaveData(firstRun); }
void GameMechanics::resetProgress() { initSaveData(false); }

void GameMechanics::levelIsCompleted(const std::string& civilization, int number, int finalScore,
                                     int diamonds) {
    // Both are made once, so the leaderboard values below read the very save recordCompletion just
    // wrote.
    SavedProgress saved = progress();
    Achievements posts = achievements();
    // Only this result gates the leaderboards. For example, Rome level 3 won with time score 999
    // and 2 diamonds arrives as 2999; if recordCompletion returns true, Rome and "Total" get the
    // new sums.
    if (saved.recordCompletion(civilization, number, finalScore, diamonds)) {
        const std::vector<std::string>& names = LevelOrder::civilizationNames();
        // A civilization outside LevelOrder's list still reaches "Total" but gets no leaderboard
        // of its own.
        if (std::find(names.begin(), names.end(), civilization) != names.end())
            posts.postLeaderboard(civilization, saved.civilizationScore(civilization));
        posts.postLeaderboard("Total", saved.totalScore());
    }
    // Runs on every call, whether or not the score was recorded as new.
    posts.postCompletionAchievements(saved);
}

void GameMechanics::levelIsSkipped(const std::string& civilization, int number) {
    progress().openNextLevel(civilization, number);
}
void GameMechanics::unlockCivilizationRoom(const std::string& civilization) {
    progress().unlockCivilizationRoom(civilization);
}
void GameMechanics::setGiftWasReceived(bool received) {
    // Posts only when received is true, and posts before the switch is saved; clearing the gift
    // posts nothing.
    if (received) achievements().post("Explorer");
    progress().setGiftWasReceived(received);
}
// Leaves the music volume alone: it may be lowered while the social interface is shown.
void GameMechanics::changeIsSoundOn() { progress().setIsSoundOn(!isSoundOn()); }
void GameMechanics::changeIsMusicOn() {
    // The switch is saved first because updateMusicVolume reads it back.
    progress().setIsMusicOn(!isMusicOn());
    updateMusicVolume();
}
void GameMechanics::setIsSoundOn(bool on) {
    // The volume is recomputed from the music switch, not from the sound switch just written.
    progress().setIsSoundOn(on);
    updateMusicVolume();
}
void GameMechanics::openAllLevels() { progress().openAllLevels(); }
void GameMechanics::cleanSaveData() { progress().cleanSaveData(); }

// Each event becomes one counter step through count() and the current social service.
void GameMechanics::chainWasCut() { count(Achievements::Counter::ChainsCut); }
void GameMechanics::wasDroppedCorrectBall() { count(Achievements::Counter::DroppedCorrectBalls); }
void GameMechanics::wasDroppedWrongBall() { count(Achievements::Counter::DroppedWrongBalls); }
void GameMechanics::addShotACrossbow() { count(Achievements::Counter::ShotACrossbow); }
void GameMechanics::addShotACannon() { count(Achievements::Counter::ShotACannon); }

void GameMechanics::postAchievement(const std::string& phoneId, const std::string& tabletId,
                                    const std::string& description) {
    achievements().postAchievement(phoneId, tabletId, description);
}

ALuint GameMechanics::playSound(const std::string& name) {
    // Reads the saved switch on every call. A muted call never reaches the front end, so no Cut,
    // Diamond or BallInAmphora variant advances.
    if (!isSoundOn()) return nimbrelsound::CDSoundMuted;
    return state().sound.playSound(name);
}
void GameMechanics::playMusic(const std::string& file) { state().sound.playMusic(file); }
void GameMechanics::playMusic(const std::string& file, bool loop) { state().sound.playMusic(file, loop); }
const std::string& GameMechanics::currentMusic() { return state().sound.currentMusic(); }
void GameMechanics::changeMusicVolume(float volume) {
    // While music is off, the requested volume is dropped rather than remembered; the next
    // updateMusicVolume sets 1 or 0 again.
    if (isMusicOn()) SoundFrontEnd::setMusicVolume(volume);
}
void GameMechanics::updateMusicVolume() { SoundFrontEnd::setMusicVolume(isMusicOn() ? 1.0f : 0.0f); }

void GameMechanics::initLoadGraphicsAndSounds() { state().sheets.initLoadGraphicsAndSounds(); }
void GameMechanics::loadMenuGraphics() { state().sheets.loadMenuGraphics(); }
void GameMechanics::removeMenuGraphics() { state().sheets.removeMenuGraphics(); }
void GameMechanics::loadLevelMapGraphics() { state().sheets.loadLevelMapGraphics(); }
void GameMechanics::removeLevelMapGraphics() { state().sheets.removeLevelMapGraphics(); }
// Uses the civilization held at call time, so setLevelCivilization must come first.
void GameMechanics::loadGameGraphics() { state().sheets.loadGameGraphics(state().levelCivilization); }
void GameMechanics::removeGameGraphics() { state().sheets.removeGameGraphics(); }
// Static on SpriteSheetSets: acts on the engine's caches, not on the sets held in the state.
void GameMechanics::purgeAllGraphicsFromCache() { SpriteSheetSets::purgeAllGraphicsFromCache(); }
void GameMechanics::loadAnimSpriteSheetInCache(const std::string& name) {
    SpriteSheetSets::loadAnimSpriteSheetInCache(name);
}
void GameMechanics::removeAnimSpriteSheetFromCache(const std::string& name) {
    SpriteSheetSets::removeAnimSpriteSheetFromCache(name);
}
nimbrel2d::CCLayer* GameMechanics::cachedGameGraphics() { return state().sheets.cachedGameGraphics(); }

}  // namespace vantorals
