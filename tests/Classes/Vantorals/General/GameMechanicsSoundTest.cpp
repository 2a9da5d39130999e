/*
 * Plays GameMechanics sounds and music against a temporary bundle of generated tones, then reads
 * back through OpenAL which effect a source was given. Effects with numbered variants rotate
 * through them on each call, and turning sound off mutes playback without advancing the rotation.
 * playMusic leaves the music alone when the same file is already current. SetUp writes the bundle
 * first and then calls init().
 */
#include <AL/al.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "libs/NimbrelSound/CDAudioManager.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "tests/Classes/ProgressFixture.h"
#include "tests/audiosupport/SoundCapture.h"
#include "tests/support/ScopedBundlePath.h"

namespace vantorals::test {
namespace {

using nimbrelsound::SimpleAudioEngine;
using Strings = std::vector<std::string>;

/// A bundle whose effects each last their own number of hundredths of a second, so the buffer a
/// source plays tells which file it came from.
class GameMechanicsSoundTest : public ProgressTest {
protected:
    // Each entry's position sets its length: entry i lasts (i + 1) hundredths of a second, so Cut1
    // lasts 0.01 s and Mistake 0.08 s.
    const Strings effects_ = {"Cut1",     "Cut2",           "Cut3",           "Diamond1",
                              "Diamond2", "BallInAmphora1", "BallInAmphora2", "Mistake"};

    void SetUp() override {
        for (size_t i = 0; i < effects_.size(); ++i) {
            // Named like the game's files; the reader goes by the contents.
            ASSERT_TRUE(testsupport::writeTone((bundle_.path() / (effects_[i] + ".mp3")).string(),
                                               {.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                                .rate = 10000,
                                                .seconds = 0.01 * double(i + 1)}));
        }
        // The music files are one-second tones at the writer's default rate, and their contents
        // are never checked.
        for (const char* music : {"RomeMusic.mp3", "IncaMusic.mp3"}) {
            ASSERT_TRUE(testsupport::writeTone((bundle_.path() / music).string(),
                                               {.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, .seconds = 1}));
        }
        GameMechanics::init();
    }

    /// The effect file a source plays, by its buffer's length; "" when none plays.
    std::string playing(ALuint source) const {
        ALint buffer = 0, bytes = 0;
        alGetSourcei(source, AL_BUFFER, &buffer);
        // An OpenAL error or an empty buffer id means nothing plays, which is reported as "".
        if (alGetError() != AL_NO_ERROR || buffer == 0) return "";
        alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &bytes);
        // For example, Diamond1 is entry 3: 0.04 s at 10000 Hz is 400 two-byte samples, or 800
        // bytes, and 800 / 2 / 100 = 4 picks effects_[3]. Lengths outside the list give "?".
        const size_t hundredths = static_cast<size_t>(bytes / 2 / 100);  // 16-bit mono at 10000 Hz
        return hundredths >= 1 && hundredths <= effects_.size() ? effects_[hundredths - 1] : "?";
    }
    // Returns the name heard, so the tests compare names rather than source ids.
    std::string play(const std::string& name) const { return playing(GameMechanics::playSound(name)); }

    testsupport::TempFolder bundle_;
    testsupport::ScopedBundlePath bundlePath_{bundle_.path().string()};
};

TEST_F(GameMechanicsSoundTest, VariantsRotateAndOthersPlayAsNamed) {
    // Cut has three variants and wraps back to Cut1 on the fourth call, while Diamond and
    // BallInAmphora have two each. Mistake has no variants and plays as named.
    const Strings heard = {play("Cut"),           play("Cut"),           play("Cut"),
                           play("Cut"),           play("Diamond"),       play("Diamond"),
                           play("Diamond"),       play("BallInAmphora"), play("BallInAmphora"),
                           play("BallInAmphora"), play("Mistake")};
    const Strings expected = {"Cut1",           "Cut2",           "Cut3",     "Cut1",
                              "Diamond1",       "Diamond2",       "Diamond1", "BallInAmphora1",
                              "BallInAmphora2", "BallInAmphora1", "Mistake"};
    EXPECT_EQ(expected, heard);
    // A missing file returns the muted sentinel instead of a source.
    EXPECT_EQ(nimbrelsound::CDSoundMuted, GameMechanics::playSound("Missing"));
}

TEST_F(GameMechanicsSoundTest, WithSoundOffNothingPlaysAndNoVariantAdvances) {
    EXPECT_EQ("Cut1", play("Cut"));
    GameMechanics::changeIsSoundOn();
    // While sound is off both calls return the muted sentinel. Turning sound back on resumes at
    // Cut2 and Diamond1, which shows the muted calls did not move the rotation.
    EXPECT_EQ(nimbrelsound::CDSoundMuted, GameMechanics::playSound("Cut"));
    EXPECT_EQ(nimbrelsound::CDSoundMuted, GameMechanics::playSound("Diamond"));
    GameMechanics::changeIsSoundOn();
    EXPECT_EQ("Cut2", play("Cut"));
    EXPECT_EQ("Diamond1", play("Diamond"));
}

TEST_F(GameMechanicsSoundTest, MusicAlreadyCurrentIsNotRestarted) {
    SimpleAudioEngine* audio = SimpleAudioEngine::sharedEngine();
    // The music source is fetched once, before any playing, and the later checks show the same
    // object is reused for the next file.
    nimbrelsound::CDLongAudioSource* music = nimbrelsound::CDAudioManager::sharedManager()->backgroundMusic();
    GameMechanics::playMusic("RomeMusic.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ("RomeMusic.mp3", GameMechanics::currentMusic());
    // With no loop argument the music gets -1 loops, while passing false gives 0.
    EXPECT_EQ(-1, music->numberOfLoops());

    // After a pause, asking again for the current music does not resume it, with or without the
    // loop flag.
    audio->pauseBackgroundMusic();
    GameMechanics::playMusic("RomeMusic.mp3");
    GameMechanics::playMusic("RomeMusic.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "the same music was left as it was";

    GameMechanics::playMusic("IncaMusic.mp3", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ("IncaMusic.mp3", GameMechanics::currentMusic());
    EXPECT_EQ(0, music->numberOfLoops());
    EXPECT_NE(std::string::npos, music->audioSourceFilePath().find("IncaMusic.mp3"));
}

}  // namespace
}  // namespace vantorals::test
