/*
 * Checks the bundle already written to kBundleDir against the project manifest: sheet property
 * lists and textures, loose pictures, particle lists, sounds read through the game's AudioFile,
 * and copied files. Further tests measure decoded sounds by length and zero-crossing rate per
 * quarter to tell event sounds apart and to check that music loops start and end near silence, and
 * walk every large picture so that only title screens carry words.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/audio/AudioFile.h"
#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "tests/tools/assetgen/ProjectAssets.h"

namespace {

using assettests::decoded;
using assettests::kBundleDir;
using assettests::projectManifest;

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector rather than an
// error.
std::vector<std::uint8_t> bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(BundleContent, EverySheetLoadsAndHoldsEveryFrameOfItsManifest) {
    for (const auto& sheet : projectManifest().sheets) {
        SCOPED_TRACE(sheet.name);
        const auto list = platform::PropertyList::readFile(kBundleDir / (sheet.name + ".plist"));
        ASSERT_TRUE(list);
        EXPECT_EQ((*list)["metadata"]["format"].asInteger(), 2);
        // The texture is found through the name in the list's metadata, not derived from the
        // sheet's name.
        const auto texture =
            platform::decodePng(bytes(kBundleDir / (*list)["metadata"]["textureFileName"].asString()));
        ASSERT_TRUE(texture);
        // Rects seen so far in this sheet, so each new frame is checked against every earlier one.
        std::vector<platform::CGRect> placed;
        for (const auto& frame : sheet.frames) {
            const auto& entry = (*list)["frames"][frame.name];
            ASSERT_TRUE(entry.isDictionary()) << frame.name;
            const auto rect = platform::CGRectFromString(entry["frame"].asString());
            EXPECT_EQ(rect.size.width, float(frame.width)) << frame.name;
            EXPECT_EQ(rect.size.height, float(frame.height)) << frame.name;
            EXPECT_LE(rect.origin.x + rect.size.width, float(texture->width)) << frame.name;
            EXPECT_LE(rect.origin.y + rect.size.height, float(texture->height)) << frame.name;
            for (const auto& other : placed) {
                EXPECT_FALSE(platform::CGRectIntersectsRect(rect, other)) << frame.name << " overlaps";
            }
            placed.push_back(rect);
        }
        // Each manifest frame was found above, so an equal count means the list holds no frames
        // the manifest lacks.
        EXPECT_EQ((*list)["frames"].asDictionary().size(), sheet.frames.size());
    }
}

TEST(BundleContent, EveryLooseFileIsThereAndReadable) {
    for (const auto& image : projectManifest().images) {
        const auto data = bytes(kBundleDir / image.name);
        const auto raster =
            image.name.ends_with(".jpg") ? platform::decodeJpeg(data) : platform::decodePng(data);
        ASSERT_TRUE(raster) << image.name;
        EXPECT_EQ(raster->width, unsigned(image.width)) << image.name;
        EXPECT_EQ(raster->height, unsigned(image.height)) << image.name;
    }
    for (const auto& particle : projectManifest().particles) {
        const auto list = platform::PropertyList::readFile(kBundleDir / particle.name);
        ASSERT_TRUE(list) << particle.name;
        EXPECT_TRUE(std::filesystem::exists(kBundleDir / (*list)["textureFileName"].asString()))
            << particle.name;
    }
    // Through the game's own audio reader: every sound decodes to the end and is heard.
    for (const auto& sound : projectManifest().sounds) {
        const auto file = platform::AudioFile::open(kBundleDir / sound.name);
        ASSERT_TRUE(file) << sound.name;
        // Room for every frame of every channel, matching the frame count readFrames16 is asked
        // for.
        std::vector<std::int16_t> samples(std::size_t(file->lengthInFrames()) * file->format().channels);
        // Fewer frames back than the file reports means decoding stopped early.
        EXPECT_EQ(file->readFrames16(samples.data(), file->lengthInFrames()), file->lengthInFrames())
            << sound.name;
        const auto loudest = std::max_element(samples.begin(), samples.end(), [](auto a, auto b) {
            return std::abs(int(a)) < std::abs(int(b));
        });
        // 3000 is about 9% of the 16-bit full scale of 32767, so a silent or near-silent file
        // fails.
        EXPECT_GT(std::abs(int(*loudest)), 3000) << sound.name;
    }
    for (const auto& copy : projectManifest().copies) {
        EXPECT_EQ(bytes(kBundleDir / copy.name), bytes(copy.source)) << copy.name;
    }
}

/// What an ear tells a sound by, roughly: its length, and how high it sounds in each quarter of it
/// (sign changes a second, where it is not near silence).
struct Hearing {
    double seconds;
    double pitch[4];
};

// Length is the sample count over rate. Each quarter counts sign changes between neighbours whose
// magnitudes together exceed 200, so hiss around zero is ignored, then divides by the quarter's
// length in seconds: a 440 Hz tone crosses zero 880 times a second, so its pitch reads about 880.
// Samples past four whole quarters, and the pair spanning each quarter boundary, are left out.
Hearing hear(const std::vector<std::int16_t>& samples, double rate) {
    Hearing heard{samples.size() / rate, {}};
    const std::size_t quarter = samples.size() / 4;
    for (int q = 0; q < 4; ++q) {
        int crossings = 0;
        for (std::size_t i = q * quarter + 1; i < (q + 1) * quarter; ++i) {
            const int a = samples[i - 1], b = samples[i];
            crossings += (a < 0) != (b < 0) && std::abs(a) + std::abs(b) > 200;
        }
        heard.pitch[q] = crossings / (quarter / rate);
    }
    return heard;
}

// The larger must be at least 1.25 times the smaller: 100 and 124 are close, 100 and 125 apart;
// two zeros count as apart.
bool farApart(double a, double b) { return std::max(a, b) >= 1.25 * std::min(a, b); }

/// Each event a player must tell from the others sounds different: longer or shorter by a quarter,
/// or a quarter higher or lower somewhere along it.
TEST(BundleContent, EventSoundsAreToldApart) {
    const char* const events[] = {"Cut1.mp3",     "BallInAmphora1.mp3", "Mistake.mp3",
                                  "Diamond1.mp3", "LevelCompleted.mp3", "Button.mp3"};
    std::vector<Hearing> heard;
    for (const char* event : events) {
        const auto samples = decoded(event);
        ASSERT_FALSE(samples.empty()) << event;
        heard.push_back(hear(samples, 44100));
    }
    for (std::size_t a = 0; a < heard.size(); ++a) {
        for (std::size_t b = a + 1; b < heard.size(); ++b) {
            bool differ = farApart(heard[a].seconds, heard[b].seconds);
            // A pair differing in length or in any one quarter's pitch is enough.
            for (int q = 0; q < 4; ++q) differ = differ || farApart(heard[a].pitch[q], heard[b].pitch[q]);
            EXPECT_TRUE(differ) << events[a] << " sounds like " << events[b];
        }
    }
}

/// A music loop's end meets its start: both near silence, so the loop plays on without a click, and
/// it lasts the seconds its manifest line gives, to within a note.
TEST(BundleContent, MusicLoopsAreSeamless) {
    int loops = 0;
    for (const auto& sound : projectManifest().sounds) {
        using assetgen::SoundKind;
        // Only these four kinds are treated as loops; every other sound is skipped.
        if (sound.kind != SoundKind::Tune && sound.kind != SoundKind::March &&
            sound.kind != SoundKind::Reel && sound.kind != SoundKind::Pipes)
            continue;
        SCOPED_TRACE(sound.name);
        ++loops;
        const auto samples = decoded(sound.name);
        // More than a second of samples, which also makes front and back safe to read.
        ASSERT_GT(samples.size(), 44100u);
        // The manifest's length within 0.4 seconds: 2 seconds in the manifest accepts 1.6 to 2.4.
        EXPECT_NEAR(samples.size() / 44100.0, sound.seconds, 0.4);
        EXPECT_LT(std::abs(int(samples.front())), 700);
        EXPECT_LT(std::abs(int(samples.back())), 700);
        // 700 is about 2% of full scale; the ends must be quiet and close to each other, so the
        // jump where playback wraps stays small.
        EXPECT_LT(std::abs(int(samples.back()) - int(samples.front())), 700);
    }
    // At least five loops must be found, so the test cannot pass by skipping everything.
    EXPECT_GE(loops, 5);
}

/// Words on a backdrop run behind the chains and balls: only the title screens, which show the
/// game's name, write on a picture that fills the screen.
TEST(BundleContent, FullScreenPicturesAreScenesWithoutWordsButTheTitleScreens) {
    const std::set<std::string> titleScreens = {"Default.png", "GameInitLoadingImage.png",
                                                "LoadingScreen.png", "MarrowfeldSplash.png"};
    std::vector<assetgen::PictureRecipe> pictures = projectManifest().images;
    for (const auto& sheet : projectManifest().sheets) {
        pictures.insert(pictures.end(), sheet.frames.begin(), sheet.frames.end());
    }
    int scenes = 0;
    for (const auto& picture : pictures) {
        // Only pictures at least 1024 by 768 count, and the four title screens are exempt.
        if (picture.width < 1024 || picture.height < 768 || titleScreens.contains(picture.name)) continue;
        // Flat fills and shades of that size are allowed; any other large picture must be a scene.
        if (picture.style == assetgen::Style::Fill || picture.style == assetgen::Style::Shade) continue;
        EXPECT_EQ(picture.style, assetgen::Style::Scene) << picture.name;
        EXPECT_EQ(picture.label, "") << picture.name;
        ++scenes;
    }
    // More than 80 scenes must be checked, so a manifest change that skips them all fails.
    EXPECT_GT(scenes, 80);
}

}  // namespace
