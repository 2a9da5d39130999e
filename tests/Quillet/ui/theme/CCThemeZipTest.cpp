/*
 * Checks CCThemeZip both as an unpacker and as a writer of theme archives. Archives are built
 * either with the asset generator's ZipWriter or with the class's own CreateZipFile2, addFileToZip
 * and CloseZipFile2 sequence. They are then unpacked into "out" inside a temporary folder by
 * opening, unpacking and closing. A Listener set as delegate records every error message and every
 * overwrite question, so tests can check both the files on disk and what was reported. The refusal
 * tests expect a bad archive to be rejected before anything is written, and the writer to refuse
 * any entry the unpacker would later reject.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <future>

#include "Quillet/ui/theme/CCThemeZip.h"
#include "platform/foundation/Ref.h"
#include "tests/support/TempFolder.h"
#include "tools/assetgen/ZipWriter.h"

namespace {

namespace fs = std::filesystem;
using quillet::CCThemeZip;
using testsupport::TempFolder;

/// Keeps what the unpacker says and answers its overwrite questions.
class Listener : public quillet::CCThemeZipDelegate {
public:
    // Messages are kept in order, so a test can require exactly one, such as a single "Too many
    // entries".
    void ErrorMessage(const std::string& message) override { messages.push_back(message); }
    // Asked only for files that already exist when overWrite is false. Only a path ending in
    // replace.txt is replaced. The bare file name is recorded so tests can compare names without
    // the temporary folder's path.
    bool OverWriteOperation(const std::string& path) override {
        asked.push_back(fs::path(path).filename().string());
        return path.ends_with("replace.txt");
    }
    std::vector<std::string> messages, asked;
};

class CCThemeZipTest : public ::testing::Test {
protected:
    // Each call writes to the same archive.zip, with entries in the given order. A name ending in
    // a slash with empty bytes is a folder entry.
    std::string archive(const std::vector<std::pair<std::string, std::string>>& entries) {
        const auto path = folder_.path() / "archive.zip";
        assetgen::ZipWriter zip(path);
        for (const auto& [name, bytes] : entries) zip.addFile(name, bytes);
        zip.close();
        return path.string();
    }
    // The && chain stops at the first failing step, so a refused unpack leaves UnzipCloseFile
    // uncalled; that is why the refusal loops close the file themselves.
    bool unzip(const std::string& path, bool overWrite) {
        zip_->setDelegate(&listener_);
        return zip_->UnzipOpenFile(path) && zip_->UnzipFileTo(target(), overWrite) && zip_->UnzipCloseFile();
    }
    // Not created here; the refusal tests check that it still does not exist afterwards.
    std::string target() const { return (folder_.path() / "out").string(); }

    TempFolder folder_;
    Listener listener_;
    // One object is reused for several archives within a test, both for reading and for writing.
    platform::Ref<CCThemeZip> zip_ = platform::makeRef<CCThemeZip>();
};

// The backslash-separated name must land three levels deep, like a/b/c.txt. The folder-only entry
// empty/dir/ must still create both of its folders.
TEST_F(CCThemeZipTest, UnpacksFoldersAndFilesWithBackslashesAsSeparators) {
    ASSERT_TRUE(
        unzip(archive({{"a/", ""}, {"a\\b\\c.txt", "deep"}, {"top.txt", "top"}, {"empty/dir/", ""}}), true));
    EXPECT_EQ(folder_.read(target() + "/a/b/c.txt"), "deep");
    EXPECT_EQ(folder_.read(target() + "/top.txt"), "top");
    EXPECT_TRUE(fs::is_directory(target() + "/empty/dir"));
    EXPECT_TRUE(listener_.messages.empty());
}

// keep.txt and replace.txt already exist, so the listener is asked about both, in archive order.
// new.txt is written without a question.
TEST_F(CCThemeZipTest, WithoutOverwritingTheDelegateDecidesPerExistingFile) {
    folder_.writeText("out/keep.txt", "mine");
    folder_.writeText("out/replace.txt", "mine");
    ASSERT_TRUE(
        unzip(archive({{"keep.txt", "theirs"}, {"replace.txt", "theirs"}, {"new.txt", "theirs"}}), false));
    EXPECT_EQ(folder_.read("out/keep.txt"), "mine");
    EXPECT_EQ(folder_.read("out/replace.txt"), "theirs");
    EXPECT_EQ(folder_.read("out/new.txt"), "theirs");
    EXPECT_EQ(listener_.asked, (std::vector<std::string>{"keep.txt", "replace.txt"}));
}

// With no archive open, unpacking fails but closing still succeeds.
TEST_F(CCThemeZipTest, RefusesWhatItCannotUnpackSafely) {
    folder_.writeText("plain.txt", "not an archive");
    EXPECT_FALSE(zip_->UnzipOpenFile((folder_.path() / "plain.txt").string()));
    EXPECT_FALSE(zip_->UnzipFileTo(target(), true));
    EXPECT_TRUE(zip_->UnzipCloseFile()) << "nothing was open";

    // Each name climbs out of the target or is absolute or dotted. The third case shows that
    // backslashes become slashes before the message is formed.
    const struct {
        std::string name;
        std::string message;
    } unsafe[] = {
        {"../up.txt", "Unsafe entry name ../up.txt"},
        {"a/../../up.txt", "Unsafe entry name a/../../up.txt"},
        {"a\\..\\..\\up.txt", "Unsafe entry name a/../../up.txt"},
        {"/up.txt", "Unsafe entry name /up.txt"},
        {"./up.txt", "Unsafe entry name ./up.txt"},
    };
    // Target is folder/out, so "../up.txt" would land at folder/up.txt; that is the file checked
    // for absence.
    for (const auto& c : unsafe) {
        listener_.messages.clear();
        EXPECT_FALSE(unzip(archive({{c.name, "x"}}), true)) << c.name;
        EXPECT_EQ(listener_.messages, std::vector<std::string>{c.message});
        EXPECT_FALSE(fs::exists(folder_.path() / "up.txt"));
        zip_->UnzipCloseFile();
    }
    // Names no file system can hold: a step longer than a file name may be, a path longer than a
    // path may be.
    std::string deep;
    // 3000 steps make a name of 6006 characters, even though each single step is short. The other
    // two names have one step of 260 and one of 300 characters.
    for (int i = 0; i < 3000; ++i) deep += "a/";
    const std::string tooLong[] = {std::string(256, 'n') + ".txt", "skins/" + std::string(300, 'n'),
                                   deep + "up.txt"};
    for (const std::string& name : tooLong) {
        listener_.messages.clear();
        EXPECT_FALSE(unzip(archive({{name, "x"}}), true)) << name.size();
        EXPECT_EQ(listener_.messages, std::vector<std::string>{"Unsafe entry name " + name}) << name.size();
        zip_->UnzipCloseFile();
    }
    // A file where a folder must go cannot be written: refused before anything is.
    listener_.messages.clear();
    // "a" is a file, while "a/b.txt" needs a folder named a. The conflict is found over the whole
    // entry list, so even the first entry is never written.
    EXPECT_FALSE(unzip(archive({{"a", "file"}, {"a/b.txt", "x"}}), true));
    EXPECT_EQ(listener_.messages, std::vector<std::string>{"A file and a folder named a"});
    EXPECT_FALSE(fs::exists(target() + "/a"));
}

// Duplicates are compared after backslashes become slashes, empty and "." steps drop out, and
// letter case is folded. A file and a folder of one name also count as duplicates.
TEST_F(CCThemeZipTest, RefusesAnArchiveWithTwoEntriesOfOneNameAndUnpacksNothing) {
    const struct {
        std::vector<std::pair<std::string, std::string>> entries;
        std::string message;
    } cases[] = {
        {{{"skin.plist", "first"}, {"other.txt", "x"}, {"skin.plist", "second"}},
         "Two entries named skin.plist"},
        {{{"a/b.txt", "first"}, {"a\\b.txt", "second"}}, "Two entries named a/b.txt"},
        {{{"a", "a file"}, {"a/", ""}}, "Two entries named a"},
        // One path spelled with empty or "." steps, or in other letter case.
        {{{"t/master.ctd", "first"}, {"t//master.ctd", "second"}}, "Two entries named t/master.ctd"},
        {{{"t/master.ctd", "first"}, {"t/./master.ctd", "second"}}, "Two entries named t/master.ctd"},
        {{{"skins/Dialog.ctd", "first"}, {"skins/dialog.ctd", "second"}},
         "Two spellings of one path: skins/Dialog.ctd and skins/dialog.ctd"},
        // Two top folders of one name: either could be taken for the theme.
        {{{"t/master.ctd", "first"}, {"T/other.ctd", "second"}}, "Two spellings of one path: t and T"},
        {{{"t/", ""}, {"T/", ""}}, "Two spellings of one path: t and T"},
    };
    // The target folder must not exist after any case, so duplicates are found before unpacking
    // begins.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        listener_.messages.clear();
        EXPECT_FALSE(unzip(archive(c.entries), true));
        EXPECT_EQ(listener_.messages, std::vector<std::string>{c.message});
        EXPECT_FALSE(fs::exists(target()));
        zip_->UnzipCloseFile();
    }
}

TEST_F(CCThemeZipTest, RefusesAnArchiveThatUnpacksToMoreThanAThemeCanHold) {
    // One byte or one entry more than a theme may have.
    std::vector<std::pair<std::string, std::string>> many;
    // i runs up to and including kMaximumEntries, giving one entry more than allowed, each with a
    // distinct name.
    for (std::size_t i = 0; i <= CCThemeZip::kMaximumEntries; ++i) many.emplace_back(std::to_string(i), "");
    EXPECT_FALSE(unzip(archive(many), true));
    EXPECT_EQ(listener_.messages, std::vector<std::string>{"Too many entries"});
    zip_->UnzipCloseFile();

    listener_.messages.clear();
    // The two halves are accepted when written by the class itself in the later test. The extra
    // one-byte entry "three" is what the unpacker must refuse.
    const std::string half(CCThemeZip::kMaximumUnpackedBytes / 2, '\0');
    EXPECT_FALSE(unzip(archive({{"one", half}, {"two", half}, {"three", "x"}}), true));
    EXPECT_EQ(listener_.messages, std::vector<std::string>{"Too large to unpack"});
    EXPECT_FALSE(fs::exists(target() + "/one")) << "refused before anything is written";
}

/// A file's modification time in whole seconds.
std::time_t modified(const std::string& path) {
    // Zero-initialised, so a failed stat, whose result is not checked, yields 0.
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mtime;
}

void setModified(const std::string& path, std::time_t when) {
    // Sets both access time and modification time to when. A relative path is resolved against the
    // current directory.
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

/// Local midnight of 1 January 1980, as entries' dates are local times.
std::time_t localStartOf1980() {
    std::tm when{};
    when.tm_year = 80;
    when.tm_mday = 1;
    when.tm_isdst = -1;
    return std::mktime(&when);
}

TEST_F(CCThemeZipTest, WrittenArchivesUnpackToTheSameFilesAndDates) {
    std::vector<unsigned char> picture(100000);
    // Varied bytes, so a round trip that dropped or reordered bytes would show in the comparison.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<unsigned char>(i * 7919 % 251);
    const std::string pictureFile = folder_.write("in/picture.png", picture);
    const std::string skinFile = folder_.writeText("in/skin.ctd", "{\"items\":[]}");
    const std::string emptyFile = folder_.writeText("in/empty", "");
    // Dates an entry holds to the even second; before 1980 it cannot hold at all.
    const std::time_t in2020 = 1600000000;
    setModified(pictureFile, in2020);
    // This date is earlier than an entry can hold, so unpacking must give it the 1980 floor.
    setModified(skinFile, 100000000);  // 1973

    const std::string path = (folder_.path() / "written.zip").string();
    ASSERT_TRUE(zip_->CreateZipFile2(path));
    EXPECT_TRUE(zip_->addFileToZip(pictureFile, "images/picture.png"));
    EXPECT_TRUE(zip_->addFileToZip(skinFile, "skin.ctd"));
    EXPECT_TRUE(zip_->addFileToZip(emptyFile, "empty"));
    ASSERT_TRUE(zip_->CloseZipFile2());

    ASSERT_TRUE(unzip(path, true));
    EXPECT_EQ(folder_.read(target() + "/images/picture.png"), std::string(picture.begin(), picture.end()));
    EXPECT_EQ(folder_.read(target() + "/skin.ctd"), "{\"items\":[]}");
    EXPECT_TRUE(fs::is_regular_file(target() + "/empty"));
    // in2020 is an even number of seconds, so the two-second resolution returns it unchanged. The
    // 1973 file comes back as local midnight on 1 January 1980.
    EXPECT_EQ(modified(target() + "/images/picture.png"), in2020);
    EXPECT_EQ(modified(target() + "/skin.ctd"), localStartOf1980());
    EXPECT_EQ(CCThemeZip::Date1980(), (platform::CalendarDate{1980, 1, 1, 0, 0, 0}));
    EXPECT_TRUE(listener_.messages.empty());
}

TEST_F(CCThemeZipTest, WrittenArchivesHoldOnlyWhatUnpackingTakes) {
    const std::string file = folder_.writeText("in/file.txt", "x");
    const std::string path = (folder_.path() / "written.zip").string();
    ASSERT_TRUE(zip_->CreateZipFile2(path));
    ASSERT_TRUE(zip_->addFileToZip(file, "t/master.ctd"));
    // These names are refused: the same path with a doubled slash, a "." step or other letter
    // case; a second top folder T; t/master.ctd used as a folder; t as a file; a climbing name;
    // and a folder name.
    for (const char* name : {"t//master.ctd", "t/./master.ctd", "T/other.ctd", "t/MASTER.ctd",
                             "t/master.ctd/inner.ctd", "t", "a\\..\\..\\up.txt", "folder/"})
        EXPECT_FALSE(zip_->addFileToZip(file, name)) << name;
    ASSERT_TRUE(zip_->CloseZipFile2());
    ASSERT_TRUE(unzip(path, true));
    EXPECT_EQ(folder_.read(target() + "/t/master.ctd"), "x");
    // Two items are expected: the folder t and the file inside it.
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(target()), fs::recursive_directory_iterator{}),
              2);
    zip_->UnzipCloseFile();

    // As many entries and as many bytes as a theme holds, and not one more.
    ASSERT_TRUE(zip_->CreateZipFile2(path));
    // Fills the archive to exactly kMaximumEntries. The next add must fail while the archive
    // written so far stays unpackable.
    for (std::size_t i = 0; i < CCThemeZip::kMaximumEntries; ++i)
        ASSERT_TRUE(zip_->addFileToZip(file, std::to_string(i)));
    EXPECT_FALSE(zip_->addFileToZip(file, "one-more"));
    ASSERT_TRUE(zip_->CloseZipFile2());
    EXPECT_TRUE(unzip(path, true));
    zip_->UnzipCloseFile();

    const std::string half =
        folder_.writeText("in/half", std::string(CCThemeZip::kMaximumUnpackedBytes / 2, 'h'));
    ASSERT_TRUE(zip_->CreateZipFile2(path));
    ASSERT_TRUE(zip_->addFileToZip(half, "one"));
    ASSERT_TRUE(zip_->addFileToZip(half, "two"));
    // The one byte of "three" would push the total past kMaximumUnpackedBytes, so only this add
    // fails.
    EXPECT_FALSE(zip_->addFileToZip(file, "three"));
    ASSERT_TRUE(zip_->CloseZipFile2());
    EXPECT_TRUE(unzip(path, true));
    EXPECT_TRUE(listener_.messages.empty());
}

/// Runs `call` on a thread of its own; when it has not returned after a long while (blocked
/// opening the pipe at `fifo`), opens the pipe's other end so it can, and says so.
bool returnsWithoutAPartner(const std::string& fifo, const std::function<bool()>& call, bool* answer) {
    // Runs the call on its own thread, so a blocking open cannot hang the test thread.
    auto running = std::async(std::launch::async, call);
    const bool returned = running.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!returned) {
        // On Linux, opening a FIFO read-write does not block and gives the pipe both a reader and
        // a writer, so a call stuck opening either end can continue.
        const int partner = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        // Waits for the released call before closing, so the future is sure to hold an answer.
        running.wait();
        close(partner);
    }
    *answer = running.get();
    // True only when the call finished within 30 seconds by itself.
    return returned;
}

TEST_F(CCThemeZipTest, WritingNeverOpensAPipe) {
    const std::string fifo = (folder_.path() / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Starts as true, so the EXPECT_FALSE checks the call's own answer rather than the initial
    // value.
    bool answer = true;
    EXPECT_TRUE(returnsWithoutAPartner(
        fifo, [&] { return zip_->CreateZipFile2(fifo); }, &answer))
        << "blocked opening the pipe to write the archive";
    EXPECT_FALSE(answer);

    const std::string path = (folder_.path() / "written.zip").string();
    ASSERT_TRUE(zip_->CreateZipFile2(path));
    EXPECT_TRUE(returnsWithoutAPartner(
        fifo, [&] { return zip_->addFileToZip(fifo, "pipe"); }, &answer))
        << "blocked opening the pipe to read an entry";
    EXPECT_FALSE(answer);
    // A refused pipe entry leaves the open archive usable for later entries.
    EXPECT_TRUE(zip_->addFileToZip(folder_.writeText("in/file.txt", "x"), "file.txt"));
    ASSERT_TRUE(zip_->CloseZipFile2());
    ASSERT_TRUE(unzip(path, true));
    EXPECT_FALSE(fs::exists(target() + "/pipe"));
}

TEST_F(CCThemeZipTest, WritingRefusesWhatUnpackingWouldNotTake) {
    const std::string file = folder_.writeText("in/file.txt", "x");
    // Adding before CreateZipFile2 fails, while closing with nothing open succeeds. Creation fails
    // when the parent folder is missing.
    EXPECT_FALSE(zip_->addFileToZip(file, "file.txt")) << "no archive started";
    EXPECT_TRUE(zip_->CloseZipFile2()) << "nothing to close";
    EXPECT_FALSE(zip_->CreateZipFile2((folder_.path() / "missing/folder/a.zip").string()));

    const std::string path = (folder_.path() / "written.zip").string();
    ASSERT_TRUE(zip_->CreateZipFile2(path));
    for (const char* name : {"../up.txt", "/abs.txt", "a/./b.txt", ""})
        EXPECT_FALSE(zip_->addFileToZip(file, name)) << name;
    EXPECT_FALSE(zip_->addFileToZip((folder_.path() / "in/none.txt").string(), "none.txt"));
    EXPECT_FALSE(zip_->addFileToZip((folder_.path() / "in").string(), "in")) << "a folder";
    EXPECT_TRUE(zip_->addFileToZip(file, "kept.txt"));
    ASSERT_TRUE(zip_->CloseZipFile2());

    ASSERT_TRUE(unzip(path, true));
    EXPECT_EQ(folder_.read(target() + "/kept.txt"), "x");
    // Only kept.txt reaches the top level of the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(target()), fs::directory_iterator{}), 1);
}

}  // namespace
