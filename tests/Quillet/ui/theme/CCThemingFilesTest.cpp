// Selecting, unpacking and validating themes, and reading their skin descriptions.
#include <filesystem>
#include <fstream>

#include "tests/support/LogCapture.h"
#include "tests/support/ThemeFixture.h"

namespace {

namespace fs = std::filesystem;
using quillet::CCTheming;
using themetest::Entries;
using themetest::ThemeTest;

// Turns validateTheme's bool and out-parameter into one optional. It is nullopt when validation
// passes; otherwise it is whatever error validateTheme left in the out-parameter.
std::optional<platform::Error> validationError() {
    std::optional<platform::Error> error;
    if (CCTheming::sharedInstance()->validateTheme(error)) return std::nullopt;
    return error;
}

using CCThemingFilesTest = ThemeTest;

// The bundle archive "blue" is unpacked under themeFolder("blue") into its top folder "blue". The
// archive's folder entries, such as "images/", become directories.
TEST_F(CCThemingFilesTest, BundleThemeIsUnpackedOnceAndKeptAcrossLaunches) {
    writeTheme("blue", {{"images/", ""}, {"popup.ctd", R"({"items":[{"id":"title","type":"text"}]})"}});
    EXPECT_EQ(theming().setCurrentTheme("blue"), "blue");
    EXPECT_FALSE(validationError());
    EXPECT_EQ(theming().currentThemePath(), themeFolder("blue") + "/blue");
    EXPECT_TRUE(fs::is_directory(themeFolder("blue") + "/blue/images"));
    ASSERT_TRUE(theming().getSkinDescription("popup"));

    // The next launch finds the unpacked theme; the archive is not read again.
    CCTheming::releaseSharedInstance();
    // With the archive deleted, a second successful setCurrentTheme can only have used the folder
    // unpacked at the first launch.
    fs::remove(bundle_.path() / "blue.quillettheme");
    EXPECT_EQ(theming().setCurrentTheme("blue"), "blue");
    EXPECT_FALSE(validationError());
}

// A same-named archive is not unpacked again at the next launch, but a changed one replaces the
// unpacked folder, even within one run.
TEST_F(CCThemingFilesTest, UpdatedArchiveOfTheSameNameIsUnpackedAgain) {
    const std::string archive = writeTheme("blue", {{"popup.ctd", R"({"items":[{"id":"old"}]})"}});
    ASSERT_EQ(theming().setCurrentTheme("blue"), "blue");
    // The marker file exists only in the unpacked folder. It survives a launch that unpacks
    // nothing and disappears when the folder is unpacked again.
    const std::string marker = themeFolder("blue") + "/blue/marker";
    std::ofstream(marker) << "kept";

    // The same archive at the next launch: nothing is unpacked.
    CCTheming::releaseSharedInstance();
    ASSERT_EQ(theming().setCurrentTheme("blue"), "blue");
    EXPECT_TRUE(fs::exists(marker));

    // A new archive of the same name, shipped by an update: unpacked in place of the old one, also
    // within the same run.
    writeTheme("blue", {{"popup.ctd", R"({"items":[{"id":"new"},{"id":"newer"}]})"}});
    // The rewritten archive's modification time is moved an hour later. The following
    // setCurrentTheme in the same run is then expected to unpack it again.
    fs::last_write_time(archive, fs::last_write_time(archive) + std::chrono::hours(1));
    ASSERT_EQ(theming().setCurrentTheme("blue"), "blue");
    EXPECT_FALSE(fs::exists(marker));
    const platform::Value* popup = theming().getSkinDescription("popup");
    ASSERT_TRUE(popup);
    // Two items prove that the new popup was read and that the old parsed skin was not served from
    // a cache.
    EXPECT_EQ((*popup)["items"].asArray().size(), 2u);
    EXPECT_FALSE(validationError());
}

// The theme path is the archive's single top folder, and __MACOSX is ignored wherever it sorts.
// Three top-level folders, or only __MACOSX, give no path, and validation then fails with code 1.
TEST_F(CCThemingFilesTest, ThemePathIsTheArchivesOnlyTopFolder) {
    const struct {
        const char* what;
        Entries entries;
        bool found;
        const char* folder;
    } cases[] = {
        {"a folder beside __MACOSX",
         {{"__MACOSX/._x", "meta"}, {"skin/master.ctd", R"({"a":1})"}},
         true,
         "skin"},
        {"__MACOSX sorted after the folder",
         {{"A/master.ctd", R"({"a":1})"}, {"__MACOSX/x", "y"}},
         true,
         "A"},
        {"three top-level entries",
         {{"a/master.ctd", "{}"}, {"b/master.ctd", "{}"}, {"c/master.ctd", "{}"}},
         false,
         ""},
        {"only __MACOSX", {{"__MACOSX/master.ctd", R"({"a":1})"}}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from nothing. The instance is released and every unpacked theme is
        // deleted, so an earlier case's folder cannot be found.
        CCTheming::releaseSharedInstance();
        fs::remove_all(documents_.path() / "quillet_themes");
        writeArchive("t", c.entries);
        // setCurrentTheme still returns the name when no top folder is found; only
        // currentThemePath and validation show the failure.
        EXPECT_EQ(theming().setCurrentTheme("t"), "t");
        EXPECT_EQ(theming().currentThemePath().has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(*theming().currentThemePath(), themeFolder("t") + "/" + c.folder);
            EXPECT_FALSE(validationError());
        } else {
            const auto error = validationError();
            ASSERT_TRUE(error);
            EXPECT_EQ(error->domain(), "QuilletTheme");
            EXPECT_EQ(error->code(), 1);
            EXPECT_EQ(error->text(), "The theme master dictionary data is missing");
        }
    }
}

// A missing archive and a non-zip file both make setCurrentTheme return "". Each logs exactly one
// line with the theme's name and its reason, and leaves validation failing with code 2.
TEST_F(CCThemingFilesTest, ThemeThatCannotBeUnpackedLeavesThePreviousOne) {
    bundle_.writeText("broken.quillettheme", "not a zip archive");
    const struct {
        const char* theme;
        const char* logged;
    } cases[] = {
        {"missing", "Unable to find theme file"},
        {"broken", "Unable to open theme file"},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        EXPECT_EQ(theming().setCurrentTheme(c.theme), "") << c.theme;
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(std::string("Unable to get data for theme '") + c.theme + "'"),
                  std::string::npos);
        EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
        const auto error = validationError();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 2);
        EXPECT_EQ(error->text(), "The theme is not setup");
    }
    writeTheme("blue");
    EXPECT_EQ(theming().setCurrentTheme("blue"), "blue");
    // A failing name after a good one returns "blue", so the earlier theme stays current.
    EXPECT_EQ(theming().setCurrentTheme("missing"), "blue");
}

// Entries with parent references, backslash parent references or an absolute path must write
// nothing outside the theme folder. The whole theme is refused, and not even its folder is kept.
TEST_F(CCThemingFilesTest, EntryEscapingTheThemeFolderIsRefusedAndNothingIsKept) {
    const char* escapes[] = {"../escaped.ctd", "t/../../escaped.ctd", "t\\..\\..\\escaped.ctd",
                             "/tmp/escaped.ctd"};
    for (const char* escape : escapes) {
        SCOPED_TRACE(escape);
        writeArchive("t", {{"t/master.ctd", R"({"a":1})"}, {escape, "outside"}});
        testsupport::LogCapture log;
        // setCurrentTheme returns "" because the archive as a whole is refused, although its
        // "t/master.ctd" entry is sound.
        EXPECT_EQ(theming().setCurrentTheme("t"), "");
        EXPECT_FALSE(fs::exists(documents_.path() / "quillet_themes" / "escaped.ctd"));
        EXPECT_FALSE(fs::exists(documents_.path() / "escaped.ctd"));
        EXPECT_FALSE(fs::exists("/tmp/escaped.ctd"));
        EXPECT_FALSE(fs::exists(themeFolder("t")));
    }
}

// A damaged archive leaves no folder behind, because the next launch would otherwise take a partly
// unpacked folder for a finished theme.
TEST_F(CCThemingFilesTest, ArchiveCutShortIsNotTakenForTheThemeAtTheNextLaunch) {
    // Bytes that hardly compress, so the entry's data is long.
    std::string noise(3000, '\0');
    unsigned seed = 1;
    // A fixed seed gives the same noise on every run. Each step's high bits become one byte, which
    // keeps the entry's compressed data long enough to damage.
    for (char& byte : noise) byte = char((seed = seed * 1103515245 + 12345) >> 16);
    const std::string archive = writeTheme("blue", {{"popup.ctd", noise}});
    // Damage the last entry's data: the archive opens and its first entries unpack.
    std::string bytes = bundle_.read(archive);
    // The first match is the entry's local header, so 500 bytes further on lies inside that
    // entry's data.
    const auto at = bytes.find("blue/popup.ctd");
    ASSERT_NE(at, std::string::npos);
    // Eight bytes are inverted, so the archive still opens but this entry fails to unpack.
    for (std::size_t i = at + 500; i < at + 508; ++i) bytes[i] = char(~bytes[i]);
    bundle_.writeText(archive, bytes);

    // The refusal must also remove whatever was unpacked before the damaged entry was reached.
    EXPECT_EQ(theming().setCurrentTheme("blue"), "");
    EXPECT_FALSE(fs::exists(themeFolder("blue")));
    EXPECT_TRUE(validationError());

    // A sound archive under the same name is unpacked at the next launch.
    CCTheming::releaseSharedInstance();
    // After the refusal, the same name with a sound archive is unpacked normally at the next
    // launch.
    writeTheme("blue");
    EXPECT_EQ(theming().setCurrentTheme("blue"), "blue");
    EXPECT_FALSE(validationError());
}

// Switching themes deletes the old theme's folder and drops its parsed skins, so the same skin
// name now yields the new theme's content.
TEST_F(CCThemingFilesTest, NewThemeReplacesTheOldOnDiskAndInTheCaches) {
    writeTheme("blue", {{"popup.ctd", R"({"colour":"blue"})"}});
    writeTheme("green", {{"popup.ctd", R"({"colour":"green"})"}});
    theming().setCurrentTheme("blue");
    ASSERT_TRUE(theming().getSkinDescription("popup"));
    EXPECT_EQ((*theming().getSkinDescription("popup"))["colour"].asString(), "blue");

    EXPECT_EQ(theming().setCurrentTheme("green"), "green");
    ASSERT_TRUE(theming().getSkinDescription("popup"));
    EXPECT_EQ((*theming().getSkinDescription("popup"))["colour"].asString(), "green");
    EXPECT_FALSE(fs::exists(themeFolder("blue")));
    EXPECT_EQ(theming().currentThemePath(), themeFolder("green") + "/green");
}

// A parsed skin is kept, even after its file changes, but a failed lookup is tried again each
// time. A top-level array fails like broken syntax.
TEST_F(CCThemingFilesTest, SkinsAreParsedOnceButFailuresAreReadAgain) {
    writeTheme("t", {{"pulltab/bottom/overlay_position.ctd", R"({"items":[]})"}});
    theming().setCurrentTheme("t");
    const std::string folder = *theming().currentThemePath();
    // A skin name with slashes is looked up in the matching subfolders of the theme path.
    EXPECT_TRUE(theming().getSkinDescription("pulltab/bottom/overlay_position"));

    const struct {
        const char* text;
        const char* logged;
    } failures[] = {
        {"[1, 2]", "[CCTheming] Unable to decode JSON data from late"},
        {"{broken", "[CCTheming] Unable to decode JSON data from late"},
    };
    for (const auto& failure : failures) {
        std::ofstream(folder + "/late.ctd") << failure.text;
        testsupport::LogCapture log;
        EXPECT_FALSE(theming().getSkinDescription("late")) << failure.text;
        bool seen = false;
        // Other lines may be logged too; only the presence of the decode message is required.
        for (const auto& line : log.lines()) seen = seen || line.find(failure.logged) != std::string::npos;
        EXPECT_TRUE(seen) << failure.text;
    }
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(theming().getSkinDescription("absent"));
        // An absent skin logs exactly one line, naming the full .ctd path it looked for.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("[CCTheming] no theme data for path " + folder + "/absent.ctd"),
                  std::string::npos);
        // The second argument false makes the lookup quiet, as the unchanged line count shows.
        EXPECT_FALSE(theming().getSkinDescription("absent", false));
        EXPECT_EQ(log.lines().size(), 1u) << "a quiet lookup logs nothing";
    }
    std::ofstream(folder + "/late.ctd") << R"({"v":1})";
    ASSERT_TRUE(theming().getSkinDescription("late"));
    std::ofstream(folder + "/late.ctd") << R"({"v":2})";
    // The {"v":2} written after the first successful parse is never read.
    EXPECT_EQ((*theming().getSkinDescription("late"))["v"].intValue(), 1) << "a parsed skin is kept";
}

// Before any theme is set, there are no skins and no caps string, and validation fails with code
// 2, not the missing-master code 1.
TEST_F(CCThemingFilesTest, NoSkinWithoutATheme) {
    EXPECT_FALSE(theming().getSkinDescription("master"));
    EXPECT_FALSE(theming().themeCapsString());
    const auto error = validationError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 2);
}

}  // namespace
