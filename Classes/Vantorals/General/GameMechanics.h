#pragma once

#include <optional>
#include <string>

#include "Classes/Vantorals/General/PhysicsScale.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"

namespace nimbrel2d {
class CCLayer;
}

namespace vantorals {

class SocialService;

/// The game-wide state service, used through class functions from the main thread only: the
/// player's selection (civilization and level to play, room to show), run-time flags, the game's
/// constants, level lookup, the saved progress and switches in the standard preferences, the
/// scoring of a won level with its leaderboard and achievement posts, the achievement counters, the
/// sound front end and the sprite-sheet sets of the screens.
class GameMechanics {
public:
    GameMechanics() = delete;

    /// Start-up, once before any screen: writes the first-run data when nothing was ever saved and
    /// sets the music volume from the music switch.
    static void init();
    /// Forgets every run-time value (selection, flags, held graphics, sound rotation, the social
    /// service): the state of a fresh launch. Saved progress stays.
    static void end();
    /// Where achievements and leaderboard results go (not owned; nullptr posts nothing).
    static void setSocialService(SocialService* service);

    // Selection and run-time flags.
    /// Civilization of the level to play; "Rome" until set.
    static const std::string& levelCivilization();
    static void setLevelCivilization(const std::string& civilization);
    /// Number of the level to play, counted from 1; 1 until set.
    static int levelNumber();
    static void setLevelNumber(int number);
    /// Civilization whose room is shown; "Rome" until set.
    static const std::string& civilizationRoom();
    static void setCivilizationRoom(const std::string& civilization);
    /// A free level name ("TestLevel03" until set); nothing in the game reads it.
    static const std::string& levelName();
    static void setLevelName(const std::string& name);
    /// A level is being entered; cleared once it has initialised.
    static bool levelIsLoading();
    static void setLevelIsLoading(bool loading);
    /// Read by game objects and scripts at a level's teardown: true unloads their animation sheets.
    /// A restart clears it so the new level keeps them; the teardown sets it back.
    static bool levelGraphicsMustBeRemoved();
    static void setLevelGraphicsMustBeRemoved(bool remove);
    /// Ask the levels map to open a room on its next visit.
    static bool vikingsRoomMustBeUnlocked();
    static void setVikingsRoomMustBeUnlocked(bool unlock);
    static bool incaRoomMustBeUnlocked();
    static void setIncaRoomMustBeUnlocked(bool unlock);
    /// Game Center sign-in was started in this run.
    static bool gameCenterWasInit();
    static void setGameCenterWasInit(bool started);
    /// The layout the game was authored for.
    static constexpr int gameSize() { return 480; }

    // Constants.
    /// The time score a level starts with, counted down by the in-level panel.
    static constexpr int timeScore() { return 999; }
    /// Points per collected diamond.
    static constexpr int diamondScore() { return 1000; }
    /// Total diamonds that open the Vikings and the Inca rooms.
    static constexpr int diamondsToUnlockVikings() { return 20; }
    static constexpr int diamondsToUnlockInca() { return 50; }
    /// Level-file values times this are points of the 480 x 320 layout.
    static constexpr float scaleFactor() { return 0.5f; }
    static constexpr float realScaleFactor() { return 1.0f; }
    /// Points per metre of the authored 480 x 320 screen (game logic and bounds).
    static constexpr float constPhysScale() { return PhysicsScale::kPointsPerMetre; }
    /// Level-file units per metre.
    static constexpr float m_physScale() { return PhysicsScale::kLevelUnitsPerMetre; }
    /// Points per metre for placing sprites on this device.
    static float physScaleForSprites() { return PhysicsScale::spritePointsPerMetre(); }

    // Level lookup and names.
    /// The level-file stem of level n of the civilization (an unknown name uses Rome's order), or
    /// nullopt (logged) when the civilization has no level n.
    static std::optional<std::string> getParsedLevelName(const std::string& civilization, int number);
    /// The 480-layout variant of a file name: every "." becomes "@480.".
    static std::string changeNameTo480(const std::string& fileName);
    /// The file name for the game's layout (always the 480 variant).
    static std::string getName(const std::string& fileName);

    // Saved progress (readers). Missing values read as false or 0.
    static bool getLevelIsOpen(const std::string& civilization, int number);
    static bool getLevelIsCompleted(const std::string& civilization, int number);
    static int getLevelFinalScore(const std::string& civilization, int number);
    static int getLevelDiamondsCollected(const std::string& civilization, int number);
    static bool getCivilizationIsOpen(const std::string& civilization);
    /// How many of the civilization's levels were completed.
    static int getCivilizationLevelsCompleted(const std::string& civilization);
    /// Sums of the best diamond counts and best scores over the completed levels.
    static int getCivilizationDiamondsCollected(const std::string& civilization);
    static int getCivilizationScore(const std::string& civilization);
    static int getTotalDiamondsCollected();
    static int getTotalScore();
    static bool giftWasReceived();
    static bool isSoundOn();
    static bool isMusicOn();

    // Saved progress (writers); each saves the preferences before it returns.
    /// Progress, rooms and counters as on a fresh install; the switches too on a first run.
    static void initSaveData(bool firstRun);
    /// Progress, rooms and counters reset; the sound, music and gift switches stay.
    static void resetProgress();
    /// A won level, finalScore = time score + 1000 per diamond: saves it (the first completion opens
    /// the next level), posts the civilization's and the total leaderboard when the score improved,
    /// and posts every completion achievement whose condition holds.
    static void levelIsCompleted(const std::string& civilization, int number, int finalScore, int diamonds);
    /// A skipped level: opens the next one, nothing else.
    static void levelIsSkipped(const std::string& civilization, int number);
    static void unlockCivilizationRoom(const std::string& civilization);
    /// Receiving the gift first earns the achievement "Explorer".
    static void setGiftWasReceived(bool received);
    static void changeIsSoundOn();
    /// Toggles music and sets its volume accordingly.
    static void changeIsMusicOn();
    static void setIsSoundOn(bool on);
    /// Every level completed and open (scoreless), both rooms open.
    static void openAllLevels();
    /// Removes every saved key of the progress and switches.
    static void cleanSaveData();

    // Counters: each saves one more event unless that passes its cap and may earn an achievement.
    // They do not save the preferences themselves; the next saving writer does.
    static void chainWasCut();
    static void wasDroppedCorrectBall();
    static void wasDroppedWrongBall();
    static void addShotACrossbow();
    static void addShotACannon();

    /// Posts an obtained achievement under the tablet id (the phone id is not used).
    static void postAchievement(const std::string& phoneId, const std::string& tabletId,
                                const std::string& description);

    // Sound front end.
    /// Nothing while sound is off (CDSoundMuted). Otherwise plays NAME + ".mp3", rotating "Cut"
    /// through Cut1-Cut3 and "Diamond" and "BallInAmphora" through their 1 and 2; a variant
    /// advances only when played. Answers the OpenAL source playing, or CDSoundMuted or
    /// CDSoundNoSource.
    static ALuint playSound(const std::string& name);
    /// Starts the music file (looped unless told) unless it is the one already current.
    static void playMusic(const std::string& file);
    static void playMusic(const std::string& file, bool loop);
    /// The file of the current music, or "".
    static const std::string& currentMusic();
    /// Sets the music volume, only while music is on.
    static void changeMusicVolume(float volume);
    /// Music volume 1 while music is on, else 0.
    static void updateMusicVolume();

    // Sprite-sheet sets of the screens.
    static void initLoadGraphicsAndSounds();
    static void loadMenuGraphics();
    static void removeMenuGraphics();
    static void loadLevelMapGraphics();
    static void removeLevelMapGraphics();
    /// The sheets of a level of levelCivilization(), and the chain, rope and darkness textures.
    static void loadGameGraphics();
    static void removeGameGraphics();
    static void purgeAllGraphicsFromCache();
    /// Adds the frames of NAME + "Animation.plist".
    static void loadAnimSpriteSheetInCache(const std::string& name);
    /// Removes those frames and the texture NAME + "Animation.png".
    static void removeAnimSpriteSheetFromCache(const std::string& name);
    /// The layer whose sprites keep the level textures loaded, or nullptr outside a level.
    static nimbrel2d::CCLayer* cachedGameGraphics();
};

static_assert(GameMechanics::m_physScale() == GameMechanics::constPhysScale() / GameMechanics::scaleFactor());

}  // namespace vantorals
