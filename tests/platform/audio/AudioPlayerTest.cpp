/*
 * Plays generated tones through AudioPlayer and checks duration, looping, volume, pausing and how
 * playback ends. SoundCapture records what reaches the output, and delegates hear how playback
 * ended. The fixture writes files into a TempFolder and creates each player inside an
 * AutoreleasePool, so the test's Ref is the only holder and nulling it closes the output;
 * SoundCapture::lastOutput is read only after that. Waiting runs the main RunLoop until a delegate
 * has heard the end or a time limit passes. Further tests cover files that yield no frames or too
 * few, a decoder stuck on a pipe, and files that cannot be opened.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "platform/audio/AudioPlayer.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"
#include "tests/audiosupport/SoundCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

using platform::AudioPlayer;
using platform::Ref;
using platform::RunLoop;
using testsupport::SoundCapture;

namespace {

// Counts ends and fails the test if any of them is reported as unsuccessful.
class FinishCounter : public platform::AudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(AudioPlayer*, bool successfully) override {
        ++finished;
        EXPECT_TRUE(successfully);
    }
    int finished = 0;
};

class AudioPlayerTest : public testing::Test {
protected:
    // Each call rewrites music.wav and gives the new player the fixture's counter as its delegate.
    // If no player comes back, the failure is already recorded and null is returned.
    Ref<AudioPlayer> playerOfTone(double seconds, double amplitude = 0.5) {
        const std::string path = folder.path() / "music.wav";
        EXPECT_TRUE(testsupport::writeTone(
            path, {.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, .seconds = seconds, .amplitude = amplitude}));
        Ref<AudioPlayer> player = playerOf(path);
        if (player) player->setDelegate(&delegate);
        return player;
    }

    // On failure the error text is printed alongside the failed expectation.
    static Ref<AudioPlayer> playerOf(const std::string& path) {
        std::string error;
        Ref<AudioPlayer> player;
        {
            // The handle alone keeps the player, so dropping it closes the output.
            platform::AutoreleasePool pool;
            player = AudioPlayer::audioPlayerWithContentsOfFile(path, &error);
        }
        EXPECT_TRUE(player) << error;
        return player;
    }

    testsupport::TempFolder folder;
    FinishCounter delegate;
};

TEST_F(AudioPlayerTest, PlaysToTheEndAndAnnouncesFinishedOnce) {
    Ref<AudioPlayer> player = playerOfTone(0.2);
    ASSERT_TRUE(player);
    EXPECT_NEAR(0.2, player->duration(), 0.001);
    player->play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return delegate.finished > 0; }, 5.0));
    // A further 0.2 second of running shows that the end is reported only once.
    RunLoop::main().runFor(0.2);
    EXPECT_EQ(1, delegate.finished);
    EXPECT_FALSE(player->isPlaying());
    // Dropping the only reference closes the output before SoundCapture reads it. The captured
    // sound must be within 0.02 second of the tone's 0.2 second.
    player = nullptr;
    EXPECT_NEAR(0.2 * SoundCapture::kRate, testsupport::audibleFrames(SoundCapture::lastOutput()),
                0.02 * SoundCapture::kRate);
}

TEST_F(AudioPlayerTest, LoopsPlayTheFileAgainBeforeFinishing) {
    Ref<AudioPlayer> player = playerOfTone(0.15);
    ASSERT_TRUE(player);
    // Two loops mean three plays in all, about 0.45 second of sound, with a single finish report
    // at the very end.
    player->setNumberOfLoops(2);
    player->play();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return delegate.finished > 0; }, 5.0));
    EXPECT_EQ(1, delegate.finished);
    player = nullptr;
    EXPECT_NEAR(3 * 0.15 * SoundCapture::kRate, testsupport::audibleFrames(SoundCapture::lastOutput()),
                0.03 * SoundCapture::kRate);
}

TEST_F(AudioPlayerTest, EndlessLoopKeepsPlayingPastTheEnd) {
    Ref<AudioPlayer> player = playerOfTone(0.1);
    ASSERT_TRUE(player);
    // -1 means loop without end: after five lengths of the file the player still plays and nothing
    // has finished.
    player->setNumberOfLoops(-1);
    player->play();
    RunLoop::main().runFor(0.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(0, delegate.finished);
}

// The same tone is played at volume 1 and then at 0.25, and the second peak must be a quarter of
// the first, within 0.03. The condition finished > i works because the one counter carries over
// from the first run.
TEST_F(AudioPlayerTest, VolumeScalesWhatIsHeard) {
    int peaks[2] = {};
    for (int i = 0; i < 2; ++i) {
        Ref<AudioPlayer> player = playerOfTone(0.2);
        ASSERT_TRUE(player);
        player->setVolume(i == 0 ? 1.0f : 0.25f);
        player->play();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return delegate.finished > i; }, 5.0));
        player = nullptr;
        peaks[i] = testsupport::peakLevel(SoundCapture::lastOutput());
    }
    // A first peak above 1000 makes the ratio compare real sound rather than noise.
    ASSERT_GT(peaks[0], 1000);
    EXPECT_NEAR(0.25, double(peaks[1]) / peaks[0], 0.03);
}

// Paused right after play, the 0.3 second tone must not finish within 0.5 second; playing again
// then runs it to its end.
TEST_F(AudioPlayerTest, PausedPlayerIsSilentUntilPlayedAgain) {
    Ref<AudioPlayer> player = playerOfTone(0.3);
    ASSERT_TRUE(player);
    player->play();
    player->pause();
    RunLoop::main().runFor(0.5);
    EXPECT_EQ(0, delegate.finished);
    player->play();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return delegate.finished > 0; }, 5.0));
}

/// Hears how a player ended.
class EndListener : public platform::AudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(AudioPlayer*, bool successfully) override {
        ended = successfully ? 1 : -1;
    }
    int ended = 0;  // 1: successfully, -1: not
};

TEST_F(AudioPlayerTest, AFileThatYieldsNoFramesEndsUnsuccessfullyEvenWhenLoopingForEver) {
    // Cut inside its first frame, the file reads nothing: quietly, or once with an error.
    for (const std::uintmax_t bytes : {90u, 100u}) {
        // With either cut and endless loops, the player must report one unsuccessful end and stop,
        // rather than restart an empty file for ever.
        SCOPED_TRACE(bytes);
        const std::string path = folder.path() / ("cut" + std::to_string(bytes) + ".flac");
        ASSERT_TRUE(testsupport::writeCutTone(
            path, {.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16, .seconds = 1}, bytes));
        Ref<AudioPlayer> player = playerOf(path);
        ASSERT_TRUE(player);
        EXPECT_GT(player->duration(), 0) << "the header still promises a second";
        EndListener listener;
        player->setDelegate(&listener);
        player->setNumberOfLoops(-1);
        player->play();
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return listener.ended != 0; }, 30.0));
        EXPECT_EQ(-1, listener.ended);
        EXPECT_FALSE(player->isPlaying());
        // The volume can still be set and read back on a player that stopped this way.
        player->setVolume(0.5f);
        EXPECT_EQ(0.5f, player->volume());
    }
}

// A prepared player fills its buffers at once; the moment given to it lets a file that fits in
// them reach its end before the loops are set, as a channel sets them after loading its file.
TEST_F(AudioPlayerTest, LoopsSetAfterPreparingCountForAFileAlreadyReadToItsEnd) {
    Ref<AudioPlayer> player = playerOfTone(0.1);
    ASSERT_TRUE(player);
    player->prepareToPlay();
    // The 0.2 second lets preparation read the whole 0.1 second file before the endless loop count
    // is set; the player must still loop rather than finish.
    RunLoop::main().runFor(0.2);
    player->setNumberOfLoops(-1);
    player->play();
    RunLoop::main().runFor(0.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(0, delegate.finished);
}

// The cut file of 90 bytes again, but prepared first: hitting its end during preparation must
// still count as unsuccessful once endless loops are set.
TEST_F(AudioPlayerTest, ACutFilePreparedBeforeItsLoopsAreSetEndsUnsuccessfully) {
    const std::string path = folder.path() / "cut.flac";
    ASSERT_TRUE(
        testsupport::writeCutTone(path, {.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16, .seconds = 1}, 90));
    EndListener listener;
    Ref<AudioPlayer> player = playerOf(path);
    ASSERT_TRUE(player);
    player->setDelegate(&listener);
    player->prepareToPlay();
    RunLoop::main().runFor(0.2);
    player->setNumberOfLoops(-1);
    player->play();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return listener.ended != 0; }, 30.0));
    EXPECT_EQ(-1, listener.ended);
}

TEST_F(AudioPlayerTest, AFileEndingShortOfItsHeadersLengthEndsUnsuccessfullyWhateverItsLoops) {
    // Cut halfway, the MP3 decodes its first half and then ends without an error.
    const std::string path = folder.path() / "cut.mp3";
    ASSERT_TRUE(
        testsupport::writeTone(path, {.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, .seconds = 1}));
    // Halving the file keeps the header's length, so decoding stops short of what the header
    // promises.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    // Whether the player plays once, loops twice or loops for ever, it must give one unsuccessful
    // end and stop.
    for (const int loops : {0, 2, -1}) {
        SCOPED_TRACE(loops);
        EndListener listener;
        Ref<AudioPlayer> player = playerOf(path);
        ASSERT_TRUE(player);
        player->setDelegate(&listener);
        player->setNumberOfLoops(loops);
        player->play();
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return listener.ended != 0; }, 30.0));
        EXPECT_EQ(-1, listener.ended);
        EXPECT_FALSE(player->isPlaying());
    }
}

// The file comes through a pipe that holds back most of it, so the player's thread sits in the
// decoder until the pipe is closed; the controls must answer all the same.
TEST_F(AudioPlayerTest, ControlsAnswerWhileTheDecoderWaitsForData) {
    const std::string tone = folder.path() / "tone.wav";
    ASSERT_TRUE(testsupport::writeTone(tone, {.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, .seconds = 1.0}));
    std::ifstream in(tone, std::ios::binary);
    // The whole tone is held in memory so it can be fed into the pipe in parts.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string pipe = folder.path() / "slow.wav";
    // mkfifo creates a named pipe at the path the player will open as its file.
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    // Opened for reading and writing, so opening does not wait for the player's end.
    const int writer = open(pipe.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    // The header and about two buffers of sound: the third read waits.
    const std::size_t first = 16384;
    ASSERT_EQ(ssize_t(first), write(writer, bytes.data(), first));

    Ref<AudioPlayer> player;
    {
        platform::AutoreleasePool pool;
        player = AudioPlayer::audioPlayerWithContentsOfFile(pipe);
    }
    ASSERT_TRUE(player);
    player->play();
    // FIONREAD reports the bytes in the pipe not yet read. The count starts at -1, so a failed
    // call never looks like an empty pipe.
    const auto unread = [&] {
        int count = -1;
        ioctl(writer, FIONREAD, &count);
        return count;
    };
    // Once all 16384 bytes have been taken, the player's thread is blocked waiting for more.
    ASSERT_TRUE(testsupport::waitUntil([&] { return unread() == 0; }));

    // The controls are called on another thread, so a control stuck behind the decoder shows up as
    // a timeout rather than hanging the test. The player must still be playing, at volume 0.25,
    // with no loops.
    auto answers = std::async(std::launch::async, [&] {
        player->setVolume(0.25f);
        return player->isPlaying() && player->volume() == 0.25f && player->numberOfLoops() == 0;
    });
    EXPECT_EQ(std::future_status::ready, answers.wait_for(std::chrono::seconds(20)));
    close(writer);  // the decoder sees the end and lets go
    EXPECT_TRUE(answers.get());
    player = nullptr;
}

// Four channels, a text file and a missing path must each give null and a non-empty error.
TEST_F(AudioPlayerTest, RefusesWhatItCannotPlay) {
    const std::string surround = folder.path() / "surround.wav";
    ASSERT_TRUE(
        testsupport::writeTone(surround, {.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, .channels = 4}));
    const std::string text = folder.writeText("notes.wav", "not a sound");
    for (const std::string& path : {surround, text, std::string(folder.path() / "missing.wav")}) {
        std::string error;
        EXPECT_EQ(nullptr, AudioPlayer::audioPlayerWithContentsOfFile(path, &error)) << path;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
