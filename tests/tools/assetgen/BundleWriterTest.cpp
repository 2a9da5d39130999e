/*
 * Builds a tiny assets folder in a temporary directory, runs it through Manifest::load, Typeface,
 * Painter and BundleWriter into a second temporary folder, then opens the output with the platform
 * decoders, libsndfile and minizip. SetUp writes the assets; write reloads the manifest on each
 * call, so a test may edit the assets between writes. Tests cover sheets, animation steps, loose
 * pictures, particles, sounds, copies, the theme archive, shaped and worded pictures, repeatable
 * output and removal of files no longer named.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unzip.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "tests/support/TempFolder.h"
#include "tools/assetgen/BundleWriter.h"
#include "tools/assetgen/Typeface.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

// Both a copy source and the typeface, so these tests need this system font installed.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Stored in the theme archive and compared byte for byte with its entry there.
const char* const kMasterSkin = R"({"tablebackgroundcolor":"102030","items":[]})";

/// Each entry of a zip archive, in archive order, with its unpacked bytes.
std::vector<std::pair<std::string, std::string>> zipEntries(const fs::path& archive) {
    std::vector<std::pair<std::string, std::string>> entries;
    // An archive that cannot be opened gives no entries.
    unzFile zip = unzOpen(archive.c_str());
    if (!zip) return entries;
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
        unz_file_info info;
        char name[512];
        unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        std::string contents;
        unzOpenCurrentFile(zip);
        char block[4096];
        // Reads until the library returns 0 at the entry's end or a negative error.
        for (int read; (read = unzReadCurrentFile(zip, block, sizeof block)) > 0;)
            contents.append(block, read);
        unzCloseCurrentFile(zip);
        entries.emplace_back(name, contents);
    }
    unzClose(zip);
    return entries;
}

std::vector<std::uint8_t> fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Two steps of every scenery and figure, small, a marked ball and amphora, and an open and a
/// closed room.
std::string sceneriesAndFigures() {
    // Manifest lines read name, size, style, colour and an optional quoted label.
    std::string lines =
        "Marked.png 32x32 ball red \"ring\"\nVessel.png 64x56 vessel blue \"cross\"\n"
        "Room.png 96x80 room rome \"Rome\"\nClosed.png 96x80 locked-room inca \"Inca\"\n";
    for (const char* scenery :
         {"rome", "vikings", "inca", "night", "menu", "map", "credits", "intro", "rome-conquered",
          "vikings-conquered", "night-conquered", "panorama", "ending", "characters"}) {
        // A brace range makes numbered names, as Step{1..3} in SetUp yields the Step1 to Step3
        // frames checked below.
        lines += std::string(scenery) + "{1..2}.png 96x64 scene " + scenery + "\n";
    }
    for (const char* figure : {"butterfly", "lantern", "spider", "ant",   "leaf",    "flag",       "torch",
                               "flame",     "rocket",  "sun",    "water", "cannon",  "trampoline", "balloon",
                               "ring",      "clock",   "wheel",  "oar",   "target",  "statue",     "branches",
                               "volcano",   "bow",     "shield", "brick", "padlock", "monkey",     "hand"}) {
        lines += std::string(figure) + "{1..2}.png 48x40 " + figure + " green\n";
    }
    return lines;
}

/// A small assets folder with one of everything, and the bundle written from it.
class BundleWriterTest : public testing::Test {
protected:
    // Writes every manifest the writer reads: sheets, loose images, particles, sounds, copied
    // files and themes, plus the skins folder a theme packs.
    void SetUp() override {
        assets_.writeText("sheets.txt",
                          "sheet Sheet\nBall.png 43x43 ball red\nPlay.png 120x60 button green \"Play\"\n"
                          "Step{1..3}.png 32x32 anim blue\n");
        // Options after an empty label shape a picture: the tests below expect turned to swap
        // Turned's sides, round to clear outside a circle, hole=20,24,10 to clear around 20,24,
        // and words= to place the panel's text at 100,150 in a 100 by 50 box.
        assets_.writeText("images.txt",
                          "Back.jpg 64x48 background rome \"Rome 1\"\nDrop.png 16x16 glow cyan\n"
                          "Upright.png 64x48 background rome\nTurned.png 48x64 background rome \"\" turned\n"
                          "Round.png 64x48 fill red \"\" round\nHoled.png 64x48 fill red \"\" hole=20,24,10\n"
                          "Worded.png 200x200 panel black \"OOOO\" words=100,150,100x50\n" +
                              sceneriesAndFigures());
        assets_.writeText("particles.txt", "Fountain.plist fountain cyan Drop.png\n");
        // Lengths of 0.2 and 2 seconds are the durations checked after encoding.
        assets_.writeText("sounds.txt", "Cut1.mp3 noise 0.2 3000\nLoop.mp3 tune 2 262\n");
        // Each copy line names the bundle file, then its source: an absolute path, or one under
        // the assets folder.
        assets_.writeText("files.txt", std::string("Newland.ttf ") + kFont + "\nLevels.xml Levels.xml\n");
        assets_.writeText("Levels.xml", "<levels/>\n");
        assets_.writeText("themes.txt", "theme blue skins\nimages/badge.png 30x30 gem red\n");
        assets_.writeText("skins/master.ctd", kMasterSkin);
        assets_.writeText("skins/pulltab/bottom/overlay_position.ctd", "{}");
        // Not a .ctd file, and absent from the listing the theme test expects.
        assets_.writeText("skins/notes.txt", "not a skin");
    }

    // Loads the manifest afresh on every call, so edits to the assets between writes take effect;
    // returns the bundle's folder under output_.
    fs::path write(const std::string& name) {
        const auto manifest = assetgen::Manifest::load(assets_.path());
        const assetgen::Typeface typeface(kFont);
        const assetgen::Painter painter(typeface);
        const assetgen::BundleWriter writer(manifest, painter);
        const auto bundle = output_.path() / name;
        writer.write(bundle);
        return bundle;
    }

    TempFolder assets_, output_;
};

TEST_F(BundleWriterTest, SheetIsAFormatTwoListOfFramesDrawnInsideItsTexture) {
    const auto bundle = write("bundle");
    const auto sheet = platform::PropertyList::readFile(bundle / "Sheet.plist");
    ASSERT_TRUE(sheet);
    EXPECT_EQ((*sheet)["metadata"]["format"].asInteger(), 2);
    EXPECT_EQ((*sheet)["metadata"]["textureFileName"].asString(), "Sheet.png");
    const auto texture = platform::decodePng(fileBytes(bundle / "Sheet.png"));
    ASSERT_TRUE(texture);

    const struct {
        const char* name;
        float width, height;
    } frames[] = {{"Ball.png", 43, 43}, {"Play.png", 120, 60}, {"Step1.png", 32, 32}, {"Step3.png", 32, 32}};
    for (const auto& expected : frames) {
        const auto& frame = (*sheet)["frames"][expected.name];
        ASSERT_TRUE(frame.isDictionary()) << expected.name;
        const auto rect = platform::CGRectFromString(frame["frame"].asString());
        EXPECT_EQ(rect.size.width, expected.width) << expected.name;
        EXPECT_EQ(rect.size.height, expected.height) << expected.name;
        EXPECT_LE(rect.origin.x + rect.size.width, float(texture->width));
        EXPECT_LE(rect.origin.y + rect.size.height, float(texture->height));
        // No frame is rotated, and sourceSize equals the frame's width, so the stored rect is the
        // whole picture.
        EXPECT_FALSE(frame["rotated"].asBoolean());
        EXPECT_EQ(platform::CGSizeFromString(frame["sourceSize"].asString()).width, expected.width);
        // Every picture has paint at its centre: nothing was drawn outside its place.
        const auto cx = unsigned(rect.origin.x + rect.size.width / 2);
        const auto cy = unsigned(rect.origin.y + rect.size.height / 2);
        // Row cy times the texture width plus cx, four bytes a pixel, plus 3 for alpha.
        EXPECT_GT(texture->rgba[(std::size_t(cy) * texture->width + cx) * 4 + 3], 200) << expected.name;
    }
}

TEST_F(BundleWriterTest, AnimationStepsAreDifferentPictures) {
    const auto bundle = write("bundle");
    const auto sheet = platform::PropertyList::readFile(bundle / "Sheet.plist");
    const auto texture = platform::decodePng(fileBytes(bundle / "Sheet.png"));
    ASSERT_TRUE(sheet && texture);
    // Copies a frame's rows out of the texture, each row width times 4 bytes from its origin.
    auto pixels = [&](const char* name) {
        const auto rect = platform::CGRectFromString((*sheet)["frames"][name]["frame"].asString());
        std::vector<std::uint8_t> result;
        for (int y = 0; y < int(rect.size.height); ++y) {
            const auto* row =
                &texture
                     ->rgba[((std::size_t(rect.origin.y) + y) * texture->width + std::size_t(rect.origin.x)) *
                            4];
            result.insert(result.end(), row, row + std::size_t(rect.size.width) * 4);
        }
        return result;
    };
    // Neighbouring steps must differ; Step1 against Step3 is not compared.
    EXPECT_NE(pixels("Step1.png"), pixels("Step2.png"));
    EXPECT_NE(pixels("Step2.png"), pixels("Step3.png"));
}

TEST_F(BundleWriterTest, LooseFilesParticlesSoundsAndCopies) {
    const auto bundle = write("bundle");
    const auto jpeg = platform::decodeJpeg(fileBytes(bundle / "Back.jpg"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 64u);
    EXPECT_EQ(jpeg->height, 48u);
    EXPECT_TRUE(platform::decodePng(fileBytes(bundle / "Drop.png")));

    const auto particle = platform::PropertyList::readFile(bundle / "Fountain.plist");
    ASSERT_TRUE(particle);
    EXPECT_EQ((*particle)["textureFileName"].asString(), "Drop.png");
    EXPECT_EQ((*particle)["emitterType"].asInteger(), 0);
    EXPECT_GT((*particle)["maxParticles"].asInteger(), 0);
    EXPECT_GT((*particle)["particleLifespan"].asReal(), 0);

    const struct {
        const char* name;
        double seconds;
    } sounds[] = {{"Cut1.mp3", 0.2}, {"Loop.mp3", 2.0}};
    for (const auto& sound : sounds) {
        SF_INFO info{};
        SNDFILE* file = sf_open((bundle / sound.name).c_str(), SFM_READ, &info);
        ASSERT_TRUE(file) << sound.name << ": " << sf_strerror(nullptr);
        // Must be read by libsndfile as MPEG, not just named .mp3.
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
        // The encoder pads the ends by a frame or two.
        EXPECT_NEAR(double(info.frames) / info.samplerate, sound.seconds, 0.1) << sound.name;
        sf_close(file);
    }
    // Copies are byte for byte, from the absolute font path and from the assets folder.
    EXPECT_EQ(fileBytes(bundle / "Newland.ttf"), fileBytes(kFont));
    EXPECT_EQ(fileBytes(bundle / "Levels.xml"), fileBytes(assets_.path() / "Levels.xml"));
}

TEST_F(BundleWriterTest, ThemeArchiveHoldsOneFolderWithTheSkinsAndPictures) {
    // The theme named blue lands in the bundle as blue.quillettheme.
    const auto entries = zipEntries(write("bundle") / "blue.quillettheme");
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.first);
    // Order matters: each folder entry precedes its contents, images before master.ctd before
    // pulltab, and skins/notes.txt is left out.
    EXPECT_EQ(names,
              (std::vector<std::string>{"blue/", "blue/images/", "blue/images/badge.png",
                                        "blue/images/badge@2x.png", "blue/master.ctd", "blue/pulltab/",
                                        "blue/pulltab/bottom/", "blue/pulltab/bottom/overlay_position.ctd"}));
    // Guards the fixed indexes below when the names differ.
    ASSERT_EQ(entries.size(), names.size());
    EXPECT_EQ(entries[4].second, kMasterSkin);
    // Each picture goes in at its size and, for double-resolution screens, at twice that size.
    for (const auto& [entry, width] : {std::pair{2, 30u}, std::pair{3, 60u}}) {
        const auto& bytes = entries[std::size_t(entry)].second;
        const auto badge = platform::decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_TRUE(badge) << names[std::size_t(entry)];
        EXPECT_EQ(badge->width, width) << names[std::size_t(entry)];
        EXPECT_EQ(badge->height, width) << names[std::size_t(entry)];
    }
}

/// A turned picture, shown a quarter turn back as the launch image is, looks like the upright one.
TEST_F(BundleWriterTest, TurnedPictureIsTheUprightOneAQuarterTurnClockwise) {
    const auto bundle = write("bundle");
    const auto upright = platform::decodePng(fileBytes(bundle / "Upright.png"));
    const auto turned = platform::decodePng(fileBytes(bundle / "Turned.png"));
    ASSERT_TRUE(upright && turned);
    // Turned's manifest size is 48 by 64, the upright's sides swapped.
    ASSERT_EQ(turned->width, 48u);
    ASSERT_EQ(turned->height, 64u);
    int worst = 0;
    for (unsigned y = 0; y < 48; ++y) {
        for (unsigned x = 0; x < 64; ++x) {
            // The upright picture's top row is the turned one's right column.
            const auto* a = &upright->rgba[(y * 64 + x) * 4];
            // Upright (x, y) maps to turned column 47 - y, row x: the upright's top-left (0, 0)
            // lands at the turned top-right (47, 0), and its bottom-left (0, 47) at (0, 0).
            const auto* b = &turned->rgba[(x * 48 + (47 - y)) * 4];
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
        }
    }
    // Up to 8 levels of difference per channel are allowed between the two drawings.
    EXPECT_LE(worst, 8);
}

/// A panel writes its words in the part the manifest names: white letters there, none in its
/// title's usual place.
TEST_F(BundleWriterTest, PanelWritesItsWordsWhereTheManifestSays) {
    const auto bundle = write("bundle");
    const auto panel = platform::decodePng(fileBytes(bundle / "Worded.png"));
    ASSERT_TRUE(panel);
    // Counts pixels whose red, green and blue all exceed 240, over columns x0 to x1 and rows y0 to
    // y1, ends excluded.
    const auto whiteIn = [&](unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
        int white = 0;
        for (unsigned y = y0; y < y1; ++y) {
            for (unsigned x = x0; x < x1; ++x) {
                const auto* p = &panel->rgba[(y * panel->width + x) * 4];
                white += p[0] > 240 && p[1] > 240 && p[2] > 240;
            }
        }
        return white;
    };
    // The box from words=100,150,100x50 spans columns 100 to 199 and rows 150 to 199 of the 200 by
    // 200 panel.
    EXPECT_GT(whiteIn(100, 150, 200, 200), 50);
    // Everything above row 150, where a title would otherwise go, has no white at all.
    EXPECT_EQ(whiteIn(0, 0, 200, 150), 0);
}

/// A round picture keeps to its circle; a holed one is clear inside its window and drawn around it.
TEST_F(BundleWriterTest, RoundPictureAndHoledPictureAreClearWhereTheirShapeSays) {
    const auto bundle = write("bundle");
    const auto round = platform::decodePng(fileBytes(bundle / "Round.png"));
    const auto holed = platform::decodePng(fileBytes(bundle / "Holed.png"));
    ASSERT_TRUE(round && holed);
    const auto alpha = [](const platform::ImageRaster& raster, unsigned x, unsigned y) {
        return raster.rgba[(y * raster.width + x) * 4 + 3];
    };
    struct Case {
        const platform::ImageRaster& raster;
        unsigned x, y;
        bool opaque;
    };
    // Round is 64 by 48: its centre 32,24 and 12,24, 20 to the left, are opaque, the corners 2,2
    // and 62,46 clear. Holed is clear at the hole's centre 20,24 and 6 to its right, opaque at a
    // corner and at 40,24, 20 to its right.
    const Case cases[] = {{*round, 32, 24, true}, {*round, 2, 2, false},   {*round, 62, 46, false},
                          {*round, 12, 24, true}, {*holed, 20, 24, false}, {*holed, 26, 24, false},
                          {*holed, 2, 2, true},   {*holed, 40, 24, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (&c.raster == &*round ? "round " : "holed ") << c.x << ", " << c.y);
        // Each probe must be fully opaque or fully clear, not partly covered.
        EXPECT_EQ(alpha(c.raster, c.x, c.y), c.opaque ? 255 : 0);
    }
}

TEST_F(BundleWriterTest, SameManifestsGiveTheSameBytes) {
    const auto first = write("first");
    const auto second = write("second");
    // fileNames lists every file the manifest yields; a missing one stops the test before
    // comparing.
    for (const auto& name : assetgen::Manifest::load(assets_.path()).fileNames()) {
        ASSERT_TRUE(fs::exists(first / name)) << name;
        EXPECT_EQ(fileBytes(first / name), fileBytes(second / name)) << name;
    }
}

TEST_F(BundleWriterTest, NameDroppedFromTheManifestsLeavesNoStaleFile) {
    write("bundle");
    // Keeps only Drop.png, which Fountain.plist still uses.
    assets_.writeText("images.txt", "Drop.png 16x16 glow cyan\n");
    // Written into the same folder as before, so Back.jpg is gone only if the writer removes it.
    const auto bundle = write("bundle");
    EXPECT_FALSE(fs::exists(bundle / "Back.jpg"));
    EXPECT_TRUE(fs::exists(bundle / "Drop.png"));
}

}  // namespace
