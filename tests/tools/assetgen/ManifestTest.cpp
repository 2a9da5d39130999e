/*
 * Tests the manifest loader by writing six text manifests into a temporary folder and loading
 * them. One test feeds in every kind of line and checks the parsed sheets, images, particles,
 * sounds, copied files and themes, along with the ordered lists of file names and frame names.
 * Another checks that a {first..last} range becomes one numbered frame per number. A table of
 * malformed inputs checks that each error names its file and, where it has one, its line. A folder
 * with no manifests must throw.
 */
#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"
#include "tools/assetgen/Manifest.h"

namespace {

using assetgen::Manifest;
using assetgen::ManifestError;
using testsupport::TempFolder;

/// An assets folder of six manifests; each defaults to empty.
struct Manifests {
    // Aggregate initialization fills these in order, so Manifests{"a", "b"} sets sheets and then
    // images and leaves the other four empty. The error table relies on this position.
    std::string sheets{}, images{}, particles{}, sounds{}, files{}, themes{};

    // Every call writes all six files, empty ones included, before loading the folder.
    Manifest load(const TempFolder& folder) const {
        folder.writeText("sheets.txt", sheets);
        folder.writeText("images.txt", images);
        folder.writeText("particles.txt", particles);
        folder.writeText("sounds.txt", sounds);
        folder.writeText("files.txt", files);
        folder.writeText("themes.txt", themes);
        return Manifest::load(folder.path());
    }
};

TEST(Manifest, ReadsEveryKindOfLine) {
    TempFolder folder;
    const auto manifest =
        Manifests{
            "# a comment\nsheet Game\n  Ball.png 43x43 ball red \"ring\"\nTitle.png 200x40 text #FF8000 "
            "\"Two "
            "words|lines\"\n",
            "Back.jpg 1024x768 background rome \"Rome 1\" box=4,8,100x60\nRome{2..3}.jpg 1024x784 scene "
            "vikings \"\" round hole=500,300,40 plate=10,20,300x100\nOffer.png 300x200 panel bonus \"Offer\" "
            "words=10,50,280x60\n",
            "Fountain.plist fountain cyan Back.jpg\n",
            "Cut1.mp3 noise 0.2 3000\n",
            "Levels.xml Levels.xml\nFont.ttf /usr/share/fonts/x.ttf\n",
            "theme blue skins/blue\nimages/badge.png 30x30 gem red\n",
        }
            .load(folder);

    // The "# a comment" line produces nothing, so "sheet Game" makes the only sheet.
    ASSERT_EQ(manifest.sheets.size(), 1u);
    EXPECT_EQ(manifest.sheets[0].name, "Game");
    ASSERT_EQ(manifest.sheets[0].frames.size(), 2u);
    // On the ball frame the quoted word is read as its mark and the label stays empty, while on
    // the text frame below the quoted text becomes the label.
    EXPECT_EQ(manifest.sheets[0].frames[0].mark, assetgen::Mark::Ring);
    EXPECT_EQ(manifest.sheets[0].frames[0].label, "");
    const auto& title = manifest.sheets[0].frames[1];
    EXPECT_EQ(title.name, "Title.png");
    EXPECT_EQ(title.width, 200);
    EXPECT_EQ(title.height, 40);
    EXPECT_EQ(title.style, assetgen::Style::Text);
    // #FF8000 gives FF = 255 for red (255/255 = 1.0), 80 = 128 for green (128/255) and 00 for blue
    // (0).
    EXPECT_DOUBLE_EQ(title.colour.r, 1.0);
    EXPECT_DOUBLE_EQ(title.colour.g, 128 / 255.0);
    EXPECT_DOUBLE_EQ(title.colour.b, 0.0);
    EXPECT_EQ(title.label, "Two words|lines");
    // Rome{2..3}.jpg expands into Rome2.jpg and Rome3.jpg, giving four images: Rome3.jpg at index
    // 2 and Offer.png at index 3.
    ASSERT_EQ(manifest.images.size(), 4u);
    EXPECT_EQ(manifest.images[3].words.y, 50);
    EXPECT_EQ(manifest.images[3].words.width, 280);
    EXPECT_EQ(manifest.images[0].box.x, 4);
    EXPECT_EQ(manifest.images[0].box.y, 8);
    EXPECT_EQ(manifest.images[0].box.width, 100);
    EXPECT_EQ(manifest.images[0].box.height, 60);
    EXPECT_EQ(manifest.images[2].style, assetgen::Style::Scene);
    EXPECT_EQ(manifest.images[2].scenery, assetgen::Scenery::Vikings);
    EXPECT_EQ(manifest.images[2].step, 3);
    EXPECT_FALSE(manifest.images[0].round);
    EXPECT_TRUE(manifest.images[2].round);
    EXPECT_EQ(manifest.images[2].hole.x, 500);
    EXPECT_EQ(manifest.images[2].hole.y, 300);
    EXPECT_EQ(manifest.images[2].hole.radius, 40);
    EXPECT_EQ(manifest.images[2].plate.x, 10);
    EXPECT_EQ(manifest.images[2].plate.height, 100);
    EXPECT_EQ(manifest.sounds[0].kind, assetgen::SoundKind::Noise);
    EXPECT_DOUBLE_EQ(manifest.sounds[0].seconds, 0.2);
    // A relative source is resolved against the manifest folder, while an absolute source is kept
    // as written.
    EXPECT_EQ(manifest.copies[0].source, folder.path() / "Levels.xml");
    EXPECT_EQ(manifest.copies[1].source, "/usr/share/fonts/x.ttf");
    // A sheet gives its .plist and .png here instead of its frames. The order runs sheets, images,
    // particles, sounds, files, then each theme as NAME.quillettheme; the theme's own picture does
    // not appear.
    EXPECT_EQ(manifest.fileNames(),
              (std::vector<std::string>{"Game.plist", "Game.png", "Back.jpg", "Rome2.jpg", "Rome3.jpg",
                                        "Offer.png", "Fountain.plist", "Cut1.mp3", "Levels.xml", "Font.ttf",
                                        "blue.quillettheme"}));
    ASSERT_EQ(manifest.themes.size(), 1u);
    EXPECT_EQ(manifest.themes[0].skins, folder.path() / "skins/blue");
    ASSERT_EQ(manifest.themes[0].images.size(), 1u);
    EXPECT_EQ(manifest.themes[0].images[0].name, "images/badge.png");
    // Frame names come only from the sheets, in the order listed.
    EXPECT_EQ(manifest.frameNames(), (std::vector<std::string>{"Ball.png", "Title.png"}));
}

TEST(Manifest, RangeNamesGiveOneNumberedStepEach) {
    TempFolder folder;
    // Each {n} in the label becomes the frame's number. Spider{9..11} gives three frames numbered
    // 9, 10 and 11, and steps holds the last number, 11.
    const auto manifest =
        Manifests{"sheet Anim\nSpider{9..11}.png 64x64 anim black \"Step {n} of {n}\"\n"}.load(folder);
    const auto& frames = manifest.sheets[0].frames;
    ASSERT_EQ(frames.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[i].name, "Spider" + std::to_string(9 + i) + ".png");
        EXPECT_EQ(frames[i].label, "Step " + std::to_string(9 + i) + " of " + std::to_string(9 + i));
        EXPECT_EQ(frames[i].step, 9 + i);
        EXPECT_EQ(frames[i].steps, 11);
    }
}

TEST(Manifest, MalformedLinesNameTheirFileAndLine) {
    // Errors found only after a whole file is read, such as a sheet with no frames or a particle
    // that uses an unlisted image, carry the file name without a line number.
    const struct {
        Manifests manifests;
        std::string message;
    } cases[] = {
        {{"Ball.png 4x4 ball red\n"}, "sheets.txt:1: a frame before the first sheet line"},
        {{"sheet S\nsheet T\nBall.png 4x4 ball red\n"}, "sheets.txt: the sheet S has no frames"},
        {{"sheet S\nBall.png 4x4 disc red\n"}, "sheets.txt:2: unknown style \"disc\""},
        {{"sheet S\nBall.png 4by4 ball red\n"}, "sheets.txt:2: bad size \"4by4\" (want WIDTHxHEIGHT)"},
        {{"sheet S\nBall.png 0x4 ball red\n"}, "sheets.txt:2: size out of range: 0x4"},
        {{"sheet S\nBall.png 4x4 ball\n"}, "sheets.txt:2: missing colour"},
        {{"sheet S\nBall.png 4x4 ball #12345G\n"}, "sheets.txt:2: bad colour \"#12345G\""},
        {{"sheet S\nBall.png 4x4 ball red \"open\n"}, "sheets.txt:2: unclosed quote"},
        {{"sheet S\nBall.png 4x4 ball red \"zigzag\"\n"}, "sheets.txt:2: unknown mark \"zigzag\""},
        {{"sheet S\nBall.png 4x4 ball red \"\" upside\n"}, "sheets.txt:2: too many words"},
        {{"sheet S\nBall{3..1}.png 4x4 ball red\n"}, "sheets.txt:2: empty range in \"Ball{3..1}.png\""},
        {{"sheet S\nBall{1-3}.png 4x4 ball red\n"},
         "sheets.txt:2: bad range in \"Ball{1-3}.png\" (want {first..last})"},
        {{"sheet S\nA{1..2}.png 4x4 ball red\nA2.png 4x4 ball red\n"},
         "sheets.txt:3: \"A2.png\" is listed twice"},
        {{"sheet S\nA.png 4x4 fill red\n", "S.png 4x4 fill red\n"},
         "images.txt:1: \"S.png\" is listed twice"},
        {{"", "Back.gif 4x4 fill red\n"}, "images.txt:1: an image is a .png or a .jpg: Back.gif"},
        {{"", "Back.jpg 4x4 scene mars\n"}, "images.txt:1: unknown scenery \"mars\""},
        {{"", "Back.jpg 40x40 fill red \"\" box=30,0,20x20\n"},
         "images.txt:1: box outside the picture: box=30,0,20x20"},
        {{"", "Back.jpg 40x40 fill red \"\" box=3\n"}, "images.txt:1: bad box \"box=3\" (want box=X,Y,WxH)"},
        {{"", "Back.jpg 40x40 panel red \"Hi\" words=0,30,40x20\n"},
         "images.txt:1: words outside the picture: words=0,30,40x20"},
        {{"", "Back.jpg 40x40 fill red \"\" hole=30,20,12\n"},
         "images.txt:1: hole outside the picture: hole=30,20,12"},
        {{"", "Back.jpg 40x40 fill red \"\" hole=20,20\n"},
         "images.txt:1: bad hole \"hole=20,20\" (want hole=X,Y,R)"},
        {{"", "Back.jpg 4x4 scene rome \"Rome 1\"\n"}, "images.txt:1: a scene carries no words: \"Rome 1\""},
        {{"", "", "F.plist fountain cyan Drop.png\n"},
         "particles.txt: F.plist uses Drop.png, which no manifest lists"},
        {{"", "", "F.plist spray cyan Drop.png\n"}, "particles.txt:1: unknown preset \"spray\""},
        {{"", "", "", "Cut.mp3 noise 0 3000\n"}, "sounds.txt:1: seconds or pitch out of range"},
        {{"", "", "", "Cut.mp3 noise 0.2\n"}, "sounds.txt:1: want: NAME KIND SECONDS PITCH"},
        {{"", "", "", "", "Font.ttf\n"}, "files.txt:1: want: NAME SOURCE"},
        {{"", "", "", "", "", "badge.png 4x4 gem red\n"},
         "themes.txt:1: a picture before the first theme line"},
        {{"", "", "", "", "", "theme blue\n"}, "themes.txt:1: want: theme NAME SKINS"},
        {{"", "", "", "", "", "theme blue skins\nback.jpg 4x4 fill red\n"},
         "themes.txt:2: a theme's picture is a .png: back.jpg"},
        {{"", "", "", "", "", "theme blue skins\ntheme blue skins\n"},
         "themes.txt:2: \"blue.quillettheme\" is listed twice"},
    };
    // A fresh folder for each case keeps files written by earlier cases from being loaded.
    for (const auto& c : cases) {
        TempFolder folder;
        try {
            c.manifests.load(folder);
            // Reached only when load returns without throwing.
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const ManifestError& error) {
            // The whole message must match exactly, including the file name and line number.
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(Manifest, MissingManifestIsAnError) {
    TempFolder folder;
    // No manifest files are written, so load must throw ManifestError.
    EXPECT_THROW(Manifest::load(folder.path()), ManifestError);
}

}  // namespace
