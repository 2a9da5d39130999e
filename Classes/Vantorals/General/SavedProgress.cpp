/*
 * Keeps the player's progress and switches as plain keys in the platform preferences, building
 * each level key from civilization, number and suffix. Readers go straight to the preferences and
 * clamp integers, and the civilization and total sums add up only completed levels. Every writer
 * of progress or a switch ends with save(), which hands the file to the preferences' background
 * writer and reports a failed write through one handler shared by all instances. incrementCounter
 * is the exception: it only sets the value, which reaches disk with the next saving call.
 */
#include "Classes/Vantorals/General/SavedProgress.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "Classes/Vantorals/General/LevelOrder.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Preferences.h"

namespace vantorals {

namespace {

const char* const kCounterKeys[] = {"chainsCut",     "droppedCorrectBalls", "droppedWrongBalls",
                                    "shotACrossbow", "shotACannon",         "shotABow"};
// Used only by cleanSaveData to remove every level key; the other methods spell the same suffixes
// out, so a new suffix has to be added in both places.
const char* const kLevelSuffixes[] = {"_isOpen", "_isCompleted", "_finalScore", "_diamondsCollected"};
const char* const kSwitchKeys[] = {"isMusicOn", "isSoundOn", "GiftWasReceived"};
// Rooms that initSaveData closes and openAllLevels opens; their keys have the same form that
// unlockCivilizationRoom and civilizationIsOpen build, civilization name plus "IsOpen".
const char* const kClosedRooms[] = {"VikingsIsOpen", "IncaIsOpen"};

// Far above any score a level can give, and low enough that sums over every level stay in an int
// whatever a damaged or edited file holds.
constexpr std::int64_t kLargestSavedNumber = 10'000'000;

}  // namespace

// Plain concatenation with no separator: ("Rome", 12, "_isOpen") gives "Rome12_isOpen".
std::string SavedProgress::levelKey(const std::string& civilization, int number, const std::string& suffix) {
    return civilization + std::to_string(number) + suffix;
}

bool SavedProgress::isFirstRun() { return !preferences_.stringForKey("Rome1_isCompleted"); }

// Levels, rooms and counters are reset whether or not this is a first run; only the three switches
// depend on firstRun, so a reset keeps the player's sound and music choices.
void SavedProgress::initSaveData(bool firstRun) {
    for (const std::string& civilization : LevelOrder::civilizationNames()) {
        for (int n = 1; n <= kLevelsPerCivilization; ++n) {
            setBool(levelKey(civilization, n, "_isCompleted"), false);
            setInteger(levelKey(civilization, n, "_finalScore"), 0);
            setInteger(levelKey(civilization, n, "_diamondsCollected"), 0);
            setBool(levelKey(civilization, n, "_isOpen"), n == 1);
        }
    }
    for (const char* room : kClosedRooms) setBool(room, false);
    if (firstRun) {
        setBool("isMusicOn", true);
        setBool("isSoundOn", true);
        setBool("GiftWasReceived", false);
    }
    for (const char* counter : kCounterKeys) setInteger(counter, 0);
    // A single save for the whole batch, because setBool and setInteger do not save on their own.
    save();
}

bool SavedProgress::levelIsOpen(const std::string& civilization, int number) {
    return readBool(levelKey(civilization, number, "_isOpen"));
}

bool SavedProgress::levelIsCompleted(const std::string& civilization, int number) {
    return readBool(levelKey(civilization, number, "_isCompleted"));
}

int SavedProgress::levelFinalScore(const std::string& civilization, int number) {
    return readInteger(levelKey(civilization, number, "_finalScore"));
}

int SavedProgress::levelDiamondsCollected(const std::string& civilization, int number) {
    return readInteger(levelKey(civilization, number, "_diamondsCollected"));
}

bool SavedProgress::civilizationIsOpen(const std::string& civilization) {
    return readBool(civilization + "IsOpen");
}

int SavedProgress::civilizationLevelsCompleted(const std::string& civilization) {
    return sumOverCompleted(civilization, [](SavedProgress&, const std::string&, int) { return 1; });
}

int SavedProgress::civilizationDiamondsCollected(const std::string& civilization) {
    return sumOverCompleted(civilization, [](SavedProgress& progress, const std::string& civ, int n) {
        return progress.levelDiamondsCollected(civ, n);
    });
}

int SavedProgress::civilizationScore(const std::string& civilization) {
    return sumOverCompleted(civilization, [](SavedProgress& progress, const std::string& civ, int n) {
        return progress.levelFinalScore(civ, n);
    });
}

// Each level value is clamped to 10,000,000 when read, so one civilization of 20 levels sums to at
// most 200,000,000.
int SavedProgress::totalDiamondsCollected() {
    int total = 0;
    for (const std::string& civilization : LevelOrder::civilizationNames())
        total += civilizationDiamondsCollected(civilization);
    return total;
}

int SavedProgress::totalScore() {
    int total = 0;
    for (const std::string& civilization : LevelOrder::civilizationNames())
        total += civilizationScore(civilization);
    return total;
}

template <class Sum>
int SavedProgress::sumOverCompleted(const std::string& civilization, Sum levelValue) {
    int sum = 0;
    for (int n = 1; n <= kLevelsPerCivilization; ++n) {
        if (levelIsCompleted(civilization, n)) sum += levelValue(*this, civilization, n);
    }
    return sum;
}

bool SavedProgress::recordCompletion(const std::string& civilization, int number, int finalScore,
                                     int diamonds) {
    bool improved = false;
    // On a replay only a strictly higher value is written: a saved 500 against a new 450 stays 500
    // and the call answers false. A higher diamond count is stored but does not set improved.
    if (levelIsCompleted(civilization, number)) {
        if (levelFinalScore(civilization, number) < finalScore) {
            setInteger(levelKey(civilization, number, "_finalScore"), finalScore);
            improved = true;
        }
        if (levelDiamondsCollected(civilization, number) < diamonds)
            setInteger(levelKey(civilization, number, "_diamondsCollected"), diamonds);
    } else {
        setBool(levelKey(civilization, number, "_isCompleted"), true);
        setInteger(levelKey(civilization, number, "_finalScore"), finalScore);
        setInteger(levelKey(civilization, number, "_diamondsCollected"), diamonds);
        // When number equals kLevelsPerCivilization, no key for a following level is written.
        if (number < kLevelsPerCivilization) setBool(levelKey(civilization, number + 1, "_isOpen"), true);
        improved = true;
    }
    save();
    return improved;
}

void SavedProgress::openNextLevel(const std::string& civilization, int number) {
    setBool(levelKey(civilization, number + 1, "_isOpen"), true);
    save();
}

void SavedProgress::unlockCivilizationRoom(const std::string& civilization) {
    const std::string key = civilization + "IsOpen";
    setBool(key, true);
    if (key == "VikingsIsOpen") platform::logDebug("VIKINGS IS OPEN");
    save();
}

// Scores and diamonds are set to 0, so civilizationLevelsCompleted gives 20 while
// civilizationScore and civilizationDiamondsCollected give 0.
void SavedProgress::openAllLevels() {
    for (const std::string& civilization : LevelOrder::civilizationNames()) {
        for (int n = 1; n <= kLevelsPerCivilization; ++n) {
            setBool(levelKey(civilization, n, "_isCompleted"), true);
            setBool(levelKey(civilization, n, "_isOpen"), true);
            setInteger(levelKey(civilization, n, "_finalScore"), 0);
            setInteger(levelKey(civilization, n, "_diamondsCollected"), 0);
        }
    }
    for (const char* room : kClosedRooms) setBool(room, true);
    save();
}

// Keys are removed, not reset, so every reader then falls back to false or 0, including the sound
// and music switches.
void SavedProgress::cleanSaveData() {
    for (const std::string& civilization : LevelOrder::civilizationNames()) {
        for (int n = 1; n <= kLevelsPerCivilization; ++n) {
            for (const char* suffix : kLevelSuffixes)
                preferences_.removeObjectForKey(levelKey(civilization, n, suffix));
        }
    }
    for (const char* room : kClosedRooms) preferences_.removeObjectForKey(room);
    for (const char* key : kSwitchKeys) preferences_.removeObjectForKey(key);
    for (const char* counter : kCounterKeys) preferences_.removeObjectForKey(counter);
    save();
}

bool SavedProgress::giftWasReceived() { return readBool("GiftWasReceived"); }

void SavedProgress::setGiftWasReceived(bool received) {
    setBool("GiftWasReceived", received);
    save();
}

bool SavedProgress::isSoundOn() { return readBool("isSoundOn"); }

void SavedProgress::setIsSoundOn(bool on) {
    setBool("isSoundOn", on);
    save();
}

bool SavedProgress::isMusicOn() { return readBool("isMusicOn"); }

void SavedProgress::setIsMusicOn(bool on) {
    setBool("isMusicOn", on);
    save();
}

// With cap 3, a saved 3 gives reached 4: nothing is written and 4 is returned. A saved 2 becomes
// 3, and 3 is returned.
int SavedProgress::incrementCounter(const std::string& key, int cap) {
    const int reached = readInteger(key) + 1;
    if (reached <= cap) setInteger(key, reached);
    return reached;
}

void SavedProgress::setBool(const std::string& key, bool value) { preferences_.setObject(key, value); }
void SavedProgress::setInteger(const std::string& key, int value) { preferences_.setObject(key, value); }
bool SavedProgress::readBool(const std::string& key) { return preferences_.boolForKey(key); }
// Clamps before narrowing: a saved 3,000,000,000 reads as 10,000,000 and -5,000,000,000 as
// -10,000,000, so the cast to int cannot overflow.
int SavedProgress::readInteger(const std::string& key) {
    return static_cast<int>(
        std::clamp(preferences_.integerForKey(key), -kLargestSavedNumber, kLargestSavedNumber));
}
namespace {
std::function<void()> saveFailed;
}  // namespace

void SavedProgress::setSaveFailedHandler(std::function<void()> handler) { saveFailed = std::move(handler); }

// The file is written on the preferences' writer thread: the frame that wins a level does not wait
// for the disk. The writer is drained when the game quits (the delegate's synchronize).
void SavedProgress::save() {
    // The lambda captures nothing and reads saveFailed only when the result arrives, so it calls
    // the handler set at that moment; an empty function is skipped.
    preferences_.synchronizeInBackground([](bool saved) {
        if (!saved && saveFailed) saveFailed();
    });
}

}  // namespace vantorals
