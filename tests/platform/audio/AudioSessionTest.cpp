/*
 * Checks the shared AudioSession. Its activation can be made to fail a set number of times, and an
 * interruption pauses a playing player and passes its begin and end, in order, to the session's
 * delegate and then to the player's delegate. Recorder logs every callback as a string, so the
 * whole order is compared at once. The fixture clears the session delegate on destruction, because
 * the session outlives the test and the Recorder lives on the stack.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Ref.h"
#include "tests/audiosupport/SoundCapture.h"
#include "tests/support/TempFolder.h"

using platform::AudioSession;

namespace {

class Recorder : public platform::AudioSessionDelegate, public platform::AudioPlayerDelegate {
public:
    void beginInterruption() override { events.push_back("session begin"); }
    void endInterruptionWithFlags(unsigned flags) override {
        events.push_back("session end " + std::to_string(flags));
    }
    void audioPlayerBeginInterruption(platform::AudioPlayer*) override { events.push_back("player begin"); }
    void audioPlayerEndInterruption(platform::AudioPlayer*) override { events.push_back("player end"); }
    std::vector<std::string> events;
};

class AudioSessionTest : public testing::Test {
protected:
    ~AudioSessionTest() override { session.setDelegate(nullptr); }
    AudioSession& session = AudioSession::sharedInstance();
};

// After failActivations(2), the next two activations return false and leave the session inactive.
// The third succeeds, and deactivating then succeeds.
TEST_F(AudioSessionTest, ActivationFailsAsOftenAsAsked) {
    session.failActivations(2);
    EXPECT_FALSE(session.setActive(true));
    EXPECT_FALSE(session.setActive(true));
    EXPECT_FALSE(session.isActive());
    EXPECT_TRUE(session.setActive(true));
    EXPECT_TRUE(session.isActive());
    EXPECT_TRUE(session.setActive(false));
    EXPECT_FALSE(session.isActive());
}

TEST_F(AudioSessionTest, InterruptionPausesPlayingPlayersAndTellsThemWhenItEnds) {
    testsupport::TempFolder folder;
    const std::string path = folder.path() / "music.wav";
    ASSERT_TRUE(testsupport::writeTone(path, {.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, .seconds = 2}));
    Recorder recorder;
    session.setDelegate(&recorder);
    platform::Ref<platform::AudioPlayer> playing, idle;
    {
        platform::AutoreleasePool pool;
        std::string error;
        playing = platform::AudioPlayer::audioPlayerWithContentsOfFile(path, &error);
        idle = platform::AudioPlayer::audioPlayerWithContentsOfFile(path, &error);
    }
    ASSERT_TRUE(playing && idle);
    // Both players share the recorder, but idle never plays, so the log has one player begin and
    // one player end.
    playing->setDelegate(&recorder);
    idle->setDelegate(&recorder);
    playing->play();

    session.beginInterruption();
    EXPECT_FALSE(playing->isPlaying());
    session.endInterruption(platform::AudioSessionInterruptionFlagShouldResume);
    // The should-resume flag reaches the session delegate as 1, yet the player stays paused:
    // ending the interruption does not restart it.
    EXPECT_FALSE(playing->isPlaying());
    EXPECT_EQ((std::vector<std::string>{"session begin", "player begin", "session end 1", "player end"}),
              recorder.events);
}

}  // namespace
