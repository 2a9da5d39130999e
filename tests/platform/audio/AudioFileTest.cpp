/*
 * Checks AudioFile against sound files written by the test support. It covers the format reported
 * for several encodings, raw stored bytes versus decoded 16-bit frames, MP3 decoding, and refusal
 * of a path that is not a sound file or does not exist. Each test writes its files into its own
 * TempFolder.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <vector>

#include "platform/audio/AudioFile.h"
#include "tests/audiosupport/SoundCapture.h"
#include "tests/support/TempFolder.h"

using platform::AudioFile;

namespace {

// One encoding to write, with the format AudioFile must report for it.
struct FormatCase {
    const char* name;
    int format;
    int channels;
    int bitsPerChannel;
    bool linearPCM;
    bool bigEndian;
};

// Float WAV counts as linear PCM at 32 bits, while RIFX and AIFF report big-endian storage. The
// MP3 row reports 0 bits and is the only one that is not linear PCM.
TEST(AudioFileTest, DescribesHowSamplesAreStored) {
    const FormatCase cases[] = {
        {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8, true, false},
        {"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 16, true, false},
        {"s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 24, true, false},
        {"rifx.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1, 16, true, true},
        {"s16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 16, true, true},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 32, true, false},
        {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 0, false, false},
    };
    testsupport::TempFolder folder;
    for (const FormatCase& c : cases) {
        const std::string path = folder.path() / c.name;
        ASSERT_TRUE(testsupport::writeTone(path, {.format = c.format, .channels = c.channels, .rate = 22050}))
            << c.name;
        const auto file = AudioFile::open(path);
        ASSERT_TRUE(file) << c.name;
        EXPECT_EQ(c.channels, file->format().channels) << c.name;
        EXPECT_EQ(22050, file->format().sampleRate) << c.name;
        EXPECT_EQ(c.bitsPerChannel, file->format().bitsPerChannel) << c.name;
        EXPECT_EQ(c.linearPCM, file->format().linearPCM) << c.name;
        EXPECT_EQ(c.bigEndian, file->format().bigEndian) << c.name;
    }
}

TEST(AudioFileTest, ReadsStoredBytesAndDecodedFrames) {
    testsupport::TempFolder folder;
    const std::string path = folder.path() / "tone.wav";
    ASSERT_TRUE(testsupport::writeTone(path, {.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, .seconds = 0.1}));
    auto file = AudioFile::open(path);
    ASSERT_TRUE(file);
    const int64_t frames = file->lengthInFrames();
    // 2205 frames for 0.1 second means the tone is written at 22050 frames a second.
    EXPECT_EQ(2205, frames);
    // Ten spare samples show the read stops at the end: for mono 16-bit it returns 2 bytes a
    // frame, 4410 in all.
    std::vector<int16_t> stored(frames + 10);
    EXPECT_EQ(size_t(frames * 2), file->readBytes(stored.data(), stored.size() * 2));

    ASSERT_TRUE(file->seekToFrame(0));
    std::vector<int16_t> decoded(frames + 10);
    // Asking for more frames than remain returns only what exists, and one more read at the end
    // returns 0.
    EXPECT_EQ(frames, file->readFrames16(decoded.data(), frames + 10));
    EXPECT_EQ(0, file->readFrames16(decoded.data(), 1));
    stored.resize(frames);
    decoded.resize(frames);
    // For 16-bit PCM the stored bytes and the decoded frames hold the same samples.
    EXPECT_EQ(stored, decoded);
}

TEST(AudioFileTest, DecodesMp3ToSixteenBitFrames) {
    testsupport::TempFolder folder;
    const std::string path = folder.path() / "tone.mp3";
    ASSERT_TRUE(
        testsupport::writeTone(path, {.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, .rate = 44100}));
    auto file = AudioFile::open(path);
    ASSERT_TRUE(file);
    std::vector<int16_t> decoded(file->lengthInFrames());
    // More than 0.2 second of frames must come out, and a peak above 8000 shows the decoder
    // produced the tone rather than silence.
    EXPECT_GT(file->readFrames16(decoded.data(), file->lengthInFrames()), 0.2 * 44100);
    EXPECT_GT(*std::max_element(decoded.begin(), decoded.end()), 8000);
}

TEST(AudioFileTest, RefusesWhatIsNotASoundFile) {
    testsupport::TempFolder folder;
    // Both a file that starts like a WAV but holds no valid sound and a missing path give null.
    EXPECT_EQ(nullptr, AudioFile::open(folder.writeText("notes.wav", "RIFF but not really")));
    EXPECT_EQ(nullptr, AudioFile::open(folder.path() / "missing.wav"));
}

}  // namespace
