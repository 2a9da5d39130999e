#pragma once

#include <functional>
#include <string>

namespace platform {
class Preferences;
}

namespace vantorals {

/// The player's progress and switches as saved in the preferences. A level's keys are the
/// civilization's name, the level number and a suffix ("Rome1_isCompleted"); a room's key is the
/// civilization's name and "IsOpen". Missing values read as false or 0. Every writer hands the file
/// to the preferences' writer thread before it returns, except the counters, which the next saving
/// writer takes along.
class SavedProgress {
public:
    /// Levels 1 to this number have keys in every civilization (the bonus room uses 10 of them).
    static constexpr int kLevelsPerCivilization = 20;

    explicit SavedProgress(platform::Preferences& preferences) : preferences_(preferences) {}

    static std::string levelKey(const std::string& civilization, int number, const std::string& suffix);

    /// True when nothing was ever saved (no value under "Rome1_isCompleted").
    bool isFirstRun();
    /// Every level closed, unplayed and scoreless except level 1 of each civilization, which is
    /// open; both rooms closed; counters 0. The sound, music and gift switches are set (on, on, not
    /// received) only on a first run.
    void initSaveData(bool firstRun);

    bool levelIsOpen(const std::string& civilization, int number);
    bool levelIsCompleted(const std::string& civilization, int number);
    int levelFinalScore(const std::string& civilization, int number);
    int levelDiamondsCollected(const std::string& civilization, int number);
    bool civilizationIsOpen(const std::string& civilization);
    int civilizationLevelsCompleted(const std::string& civilization);
    /// Sums over the completed levels of the civilization, and over all four.
    int civilizationDiamondsCollected(const std::string& civilization);
    int civilizationScore(const std::string& civilization);
    int totalDiamondsCollected();
    int totalScore();

    /// Saves a won level: the first completion marks it completed with its score and diamonds and
    /// opens the next level (up to level 20); a replay keeps the better score and the better
    /// diamond count. True when the score improved (always on the first completion).
    bool recordCompletion(const std::string& civilization, int number, int finalScore, int diamonds);
    /// Opens the level after a skipped one.
    void openNextLevel(const std::string& civilization, int number);
    void unlockCivilizationRoom(const std::string& civilization);
    /// Every level of every civilization completed and open with no score or diamonds; both rooms
    /// open.
    void openAllLevels();
    /// Removes every key of the saved progress and switches.
    void cleanSaveData();

    bool giftWasReceived();
    void setGiftWasReceived(bool received);
    bool isSoundOn();
    void setIsSoundOn(bool on);
    bool isMusicOn();
    void setIsMusicOn(bool on);

    /// Adds one to a counter unless that would pass `cap`; answers the count it reached (the saved
    /// one plus one, even when that passes the cap and nothing was saved).
    int incrementCounter(const std::string& key, int cap);

    /// Called on the main loop after a save that failed (the preferences keep the changes for the
    /// next save and the end of the run); an empty function: nothing.
    static void setSaveFailedHandler(std::function<void()> handler);

private:
    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, int value);
    bool readBool(const std::string& key);
    int readInteger(const std::string& key);
    void save();
    template <class Sum>
    int sumOverCompleted(const std::string& civilization, Sum levelValue);

    platform::Preferences& preferences_;
};

}  // namespace vantorals
