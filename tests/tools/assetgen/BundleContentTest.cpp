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

using assettests::kBundleDir;
using assettests::projectManifest;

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
        const auto texture =
            platform::decodePng(bytes(kBundleDir / (*list)["metadata"]["textureFileName"].asString()));
        ASSERT_TRUE(texture);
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
        std::vector<std::int16_t> samples(std::size_t(file->lengthInFrames()) * file->format().channels);
        EXPECT_EQ(file->readFrames16(samples.data(), file->lengthInFrames()), file->lengthInFrames())
            << sound.name;
        const auto loudest = std::max_element(samples.begin(), samples.end(), [](auto a, auto b) {
            return std::abs(int(a)) < std::abs(int(b));
        });
        EXPECT_GT(std::abs(int(*loudest)), 3000) << sound.name;
    }
    for (const auto& copy : projectManifest().copies) {
        EXPECT_EQ(bytes(kBundleDir / copy.name), bytes(copy.source)) << copy.name;
    }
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
        if (picture.width < 1024 || picture.height < 768 || titleScreens.contains(picture.name)) continue;
        if (picture.style == assetgen::Style::Fill || picture.style == assetgen::Style::Shade) continue;
        EXPECT_EQ(picture.style, assetgen::Style::Scene) << picture.name;
        EXPECT_EQ(picture.label, "") << picture.name;
        ++scenes;
    }
    EXPECT_GT(scenes, 80);
}

}  // namespace
