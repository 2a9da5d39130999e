/*
 * Checks how CDGetOpenALAudioData picks a reader by file extension and which inputs it refuses. It
 * checks the format and rate it reports, that wave samples are copied as stored, and that
 * truncated wave files keep only their whole frames. Sounds that decode past kMaximumEffectBytes
 * are refused with a log line. Missing or unreadable files yield an empty optional rather than
 * data.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "libs/NimbrelSound/CDOpenALSupport.h"
#include "tests/audiosupport/SoundCapture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using nimbrelsound::CDGetOpenALAudioData;

namespace {

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;

struct DecodeCase {
    const char* name;
    int format;
    int channels;
    /// 0: refused.
    ALenum expected;
};

TEST(CDOpenALSupportTest, RoutesByExtensionAndRefusesWhatItsReaderCannotTake) {
    const DecodeCase cases[] = {
        // The wave reader: ".wav" in any case, or no extension at all.
        {"mono16.wav", kWav16, 1, AL_FORMAT_MONO16},
        {"stereo16.WAV", kWav16, 2, AL_FORMAT_STEREO16},
        {"mono8.Wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, AL_FORMAT_MONO8},
        {"stereo8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, AL_FORMAT_STEREO8},
        {"deep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 0},
        {"bigendian.wav", kWav16 | SF_ENDIAN_BIG, 1, 0},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 0},
        {"surround.wav", kWav16, 3, 0},
        {"compressed", kMp3, 1, 0},
        // Every other extension: the decoding reader, which gives 16-bit samples of anything.
        {"effect.mp3", kMp3, 1, AL_FORMAT_MONO16},
        {"effect.MP3", kMp3, 2, AL_FORMAT_STEREO16},
        {"deep.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_24, 1, AL_FORMAT_MONO16},
        {"bigendian.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, AL_FORMAT_STEREO16},
        {"mono8.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_S8, 1, AL_FORMAT_MONO16},
        {"surround.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 3, 0},
    };
    testsupport::TempFolder folder;
    for (const DecodeCase& c : cases) {
        const std::string path = folder.path() / c.name;
        ASSERT_TRUE(testsupport::writeTone(path, {.format = c.format, .channels = c.channels, .rate = 22050}))
            << c.name;
        const auto data = CDGetOpenALAudioData(path);
        if (c.expected == 0) {
            EXPECT_FALSE(data) << c.name;
            continue;
        }
        ASSERT_TRUE(data) << c.name;
        EXPECT_EQ(c.expected, data->format) << c.name;
        EXPECT_EQ(22050, data->rateHz) << c.name;
        const bool eightBit = c.expected == AL_FORMAT_MONO8 || c.expected == AL_FORMAT_STEREO8;
        // The generated tones are 0.25 s long. Mono 16-bit at 22050 Hz gives 5512 frames × 2 bytes
        // = 11024 bytes, and stereo doubles that. The tolerance is 15%.
        const size_t expectedBytes = size_t(0.25 * 22050) * c.channels * (eightBit ? 1 : 2);
        // Compressed files may decode a little padding at either end.
        EXPECT_NEAR(double(expectedBytes), double(data->pcm.size()), expectedBytes * 0.15) << c.name;
    }
}

TEST(CDOpenALSupportTest, WaveSamplesAreTakenAsStored) {
    testsupport::TempFolder folder;
    const std::string path = folder.path() / "tone.wav";
    ASSERT_TRUE(testsupport::writeTone(path, {.format = kWav16, .seconds = 0.01, .amplitude = 0.5}));
    const auto data = CDGetOpenALAudioData(path);
    ASSERT_TRUE(data);
    // 0.01 s at 22050 Hz truncates to 220 frames of 2 bytes each.
    ASSERT_EQ(size_t(220 * 2), data->pcm.size());
    const auto* samples = reinterpret_cast<const int16_t*>(data->pcm.data());
    EXPECT_EQ(0, samples[0]);
    // Sample 5 of a 440 Hz sine at half scale must match within 2, so the reader must neither
    // convert nor rescale the samples.
    EXPECT_NEAR(0.5 * 32767 * std::sin(2 * M_PI * 440.0 * 5 / 22050), samples[5], 2);
}

TEST(CDOpenALSupportTest, DecodesWhatIsThereWhateverTheHeaderClaims) {
    testsupport::TempFolder folder;
    const std::string path = folder.path() / "boastful.mp3";
    ASSERT_TRUE(testsupport::writeTone(path, {.format = kMp3, .rate = 44100}));
    // The encoder's "Xing" header counts the frames: claim about two billion of them.
    std::string bytes = folder.read(path);
    const size_t tag = bytes.find("Xing");
    ASSERT_NE(std::string::npos, tag);
    bytes.replace(tag + 8, 4, "\x7f\xff\xff\xff");
    folder.writeText(path, bytes);
    const auto data = CDGetOpenALAudioData(path);
    ASSERT_TRUE(data);
    // Despite the inflated count, the result stays near 0.25 s of mono 16-bit audio at 44100 Hz
    // (22050 bytes), so the decoder must follow the real data rather than the header.
    EXPECT_NEAR(0.25 * 44100 * 2, double(data->pcm.size()), 0.15 * 0.25 * 44100 * 2);
}

TEST(CDOpenALSupportTest, WaveCutInsideAFrameKeepsItsWholeFrames) {
    testsupport::TempFolder folder;
    const std::string path = folder.path() / "cut.wav";
    ASSERT_TRUE(testsupport::writeTone(path, {.format = kWav16, .channels = 2, .seconds = 0.01}));
    std::string bytes = folder.read(path);
    // Dropping 3 bytes leaves the last stereo 16-bit frame partial. Of the 220 four-byte frames,
    // 219 remain (876 bytes).
    bytes.resize(bytes.size() - 3);
    folder.writeText(path, bytes);
    const auto data = CDGetOpenALAudioData(path);
    ASSERT_TRUE(data);
    EXPECT_EQ(size_t(219 * 4), data->pcm.size());
}

TEST(CDOpenALSupportTest, SoundsLongerThanAnEffectCanBeAreRefusedWithALogLine) {
    // Silence compresses to almost nothing, yet decodes to its whole length.
    const int rate = 44100;
    // The length is one second past the limit for stereo 16-bit at 44100 Hz, which is 176400 bytes
    // over. Silence keeps the compressed files small, so the decoded size alone triggers the
    // refusal.
    const double seconds = double(nimbrelsound::kMaximumEffectBytes) / (rate * 2 * 2) + 1;
    const DecodeCase cases[] = {
        {"long.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 0},
        {"long.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 0},
        {"long.wav", kWav16, 2, 0},
    };
    testsupport::TempFolder folder;
    for (const DecodeCase& c : cases) {
        const std::string path = folder.path() / c.name;
        ASSERT_TRUE(testsupport::writeTone(
            path,
            {.format = c.format, .channels = c.channels, .rate = rate, .seconds = seconds, .amplitude = 0}))
            << c.name;
        std::optional<nimbrelsound::CDAudioData> data;
        const auto lines = testsupport::linesLoggedBy([&] { data = CDGetOpenALAudioData(path); });
        EXPECT_FALSE(data) << c.name;
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    }
}

TEST(CDOpenALSupportTest, MissingOrUnreadableFilesGiveNothing) {
    testsupport::TempFolder folder;
    EXPECT_FALSE(CDGetOpenALAudioData(folder.path() / "missing.wav"));
    EXPECT_FALSE(CDGetOpenALAudioData(folder.path() / "missing.mp3"));
    // A text file named .mp3 goes to the decoding reader and must fail there rather than yield
    // data.
    EXPECT_FALSE(CDGetOpenALAudioData(folder.writeText("text.mp3", "no sound here")));
}

}  // namespace
