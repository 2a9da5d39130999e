/*
 * Tests gzip deflation and inflation in several cases: whole round trips, empty input, broken or
 * foreign streams and inflation limits. It also tests file reading, which inflates only names
 * ending in lower-case ".gz". Regular files, pipes and /proc files are read whole, while missing
 * files and folders give nothing. Base64 encoding is tested with and without line wrapping, and
 * decoding with whitespace, missing padding and stray characters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <thread>

#include "Classes/NSDataAdditions.h"
#include "tests/support/TempFolder.h"

namespace vantorals {
namespace {

using Data = NSDataAdditions::Data;

// Copies the characters' bytes with no terminating zero.
Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }

// Compressible and long enough that both the deflater and the inflater grow their output.
Data sample() {
    Data data;
    // (i * 7) % 13 runs through 0 to 12, so the 100000 bytes cycle through 'a' to 'm' and compress
    // well.
    for (int i = 0; i < 100000; ++i) data.push_back(static_cast<std::uint8_t>((i * 7) % 13 + 'a'));
    return data;
}

TEST(NSDataAdditionsGzipTest, DeflatedBlocksInflateBackWhole) {
    const Data original = sample();
    const std::optional<Data> packed = NSDataAdditions::gzipDeflate(original);
    ASSERT_TRUE(packed);
    ASSERT_GE(packed->size(), 2u);
    EXPECT_EQ((*packed)[0], 0x1f);  // a gzip header
    EXPECT_EQ((*packed)[1], 0x8b);
    EXPECT_EQ(NSDataAdditions::gzipInflate(*packed), original);
}

TEST(NSDataAdditionsGzipTest, EmptyStaysEmptyAndBrokenStreamsGiveNothing) {
    // Empty input is a success both ways: an empty Data, not nullopt.
    EXPECT_EQ(NSDataAdditions::gzipInflate({}), Data());
    EXPECT_EQ(NSDataAdditions::gzipDeflate({}), Data());
    Data packed = *NSDataAdditions::gzipDeflate(sample());
    // Half of a valid stream gives nullopt rather than the part that did inflate.
    Data truncated(packed.begin(), packed.begin() + packed.size() / 2);
    EXPECT_EQ(NSDataAdditions::gzipInflate(truncated), std::nullopt);
    // Flipping two bytes in the middle of the compressed data has to make inflation fail as a
    // whole.
    packed[packed.size() / 2] ^= 0xff;
    packed[packed.size() / 2 + 1] ^= 0xff;
    EXPECT_EQ(NSDataAdditions::gzipInflate(packed), std::nullopt);
    // Bytes without a gzip header are not passed through as they are.
    EXPECT_EQ(NSDataAdditions::gzipInflate(bytes("not compressed")), std::nullopt);
}

TEST(NSDataAdditionsGzipTest, BlocksInflatingPastTheLimitGiveNothing) {
    const Data original = sample();
    const Data packed = *NSDataAdditions::gzipDeflate(original);
    struct Case {
        std::size_t limit;
        bool inflates;
    };
    // The limit is inclusive: exactly original.size() inflates and one byte less does not.
    // packed.size() is far below the 100000 inflated bytes because the sample compresses well.
    for (const Case& c : {Case{original.size() + 1, true}, Case{original.size(), true},
                          Case{original.size() - 1, false}, Case{packed.size(), false}, Case{0, false}}) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(NSDataAdditions::gzipInflate(packed, c.limit),
                  c.inflates ? std::optional<Data>(original) : std::nullopt);
    }
}

TEST(NSDataAdditionsGzipTest, AFileInflatingPastTheLimitIsNotRead) {
    testsupport::TempFolder folder;
    // One zero byte past the file limit; the next line is exactly at it.
    const Data bomb = *NSDataAdditions::gzipDeflate(Data(NSDataAdditions::kMaxInflatedSize + 1, 0));
    const Data atLimit = *NSDataAdditions::gzipDeflate(Data(NSDataAdditions::kMaxInflatedSize, 0));
    // A file that inflates past kMaxInflatedSize gives nullopt as a whole, not a truncated read.
    EXPECT_EQ(NSDataAdditions::dataWithUncompressedContentsOfFile(folder.write("bomb.xml.gz", bomb)),
              std::nullopt);
    const std::optional<Data> read =
        NSDataAdditions::dataWithUncompressedContentsOfFile(folder.write("big.xml.gz", atLimit));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), NSDataAdditions::kMaxInflatedSize);
}

TEST(NSDataAdditionsGzipTest, OnlyTheLowerCaseGzExtensionIsInflated) {
    testsupport::TempFolder folder;
    const Data packed = *NSDataAdditions::gzipDeflate(bytes("<a/>"));
    EXPECT_EQ(NSDataAdditions::dataWithUncompressedContentsOfFile(folder.write("a.xml.gz", packed)),
              bytes("<a/>"));
    // ".GZ" and a bare "gz" name with no dot are returned raw, still compressed.
    EXPECT_EQ(NSDataAdditions::dataWithUncompressedContentsOfFile(folder.write("a.xml.GZ", packed)), packed);
    EXPECT_EQ(NSDataAdditions::dataWithUncompressedContentsOfFile(folder.write("gz", packed)), packed);
    // A lower-case ".gz" file that is not gzip gives nullopt rather than its raw bytes.
    EXPECT_EQ(NSDataAdditions::dataWithUncompressedContentsOfFile(folder.write("b.gz", bytes("x"))),
              std::nullopt);
    EXPECT_EQ(NSDataAdditions::dataWithUncompressedContentsOfFile((folder.path() / "none").string()),
              std::nullopt);
}

// A file is read whole whatever its length says: a regular file in one piece of its length, longer
// or empty; a pipe, whose length is 0, as far as its writer goes; a file of /proc, whose length is 0
// too, to its end.
TEST(NSDataAdditionsFileTest, ReadsEveryKindOfFileWhole) {
    testsupport::TempFolder folder;
    Data large(300000);
    // The byte values vary along the buffer, so a chunk read twice or out of place would not
    // compare equal.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 131 >> 3);
    // Empty, tiny, exactly 65536 bytes and 300000 bytes.
    for (const Data& contents : {Data{}, bytes("<a/>"), Data(1 << 16, 'x'), large})
        EXPECT_EQ(NSDataAdditions::dataWithUncompressedContentsOfFile(folder.write("plain.xml", contents)),
                  contents)
            << contents.size() << " bytes";

    const std::string pipe = (folder.path() / "pipe.xml").string();
    // Opening a FIFO for reading blocks until a writer opens it, so the writer has to run on its
    // own thread.
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    std::thread writer([&] {
        // The temporary stream closes at the end of this statement, which gives the reader its end
        // of file.
        std::ofstream(pipe, std::ios::binary)
            .write(reinterpret_cast<const char*>(large.data()), std::streamsize(large.size()));
    });
    // Joined only after the read, since the writer blocks until the reader takes the data.
    const std::optional<Data> piped = NSDataAdditions::dataWithUncompressedContentsOfFile(pipe);
    writer.join();
    EXPECT_EQ(piped, large);

    const std::optional<Data> status =
        NSDataAdditions::dataWithUncompressedContentsOfFile("/proc/self/status");
    ASSERT_TRUE(status);
    const std::string text(status->begin(), status->end());
    // An rfind at position 0 that returns 0 means the text starts with "Name:".
    EXPECT_EQ(0u, text.rfind("Name:", 0)) << text;
    // VmRSS comes after many lines, so finding it shows the read went on past the first chunk.
    EXPECT_NE(std::string::npos, text.find("\nVmRSS:")) << "read past its first lines";
    EXPECT_EQ('\n', text.back());

    EXPECT_EQ(NSDataAdditions::dataWithUncompressedContentsOfFile(folder.path().string()), std::nullopt)
        << "a folder";
}

// A lineLength of 0 means no line breaks.
struct EncodeCase {
    const char* data;
    unsigned lineLength;
    const char* text;
};

TEST(NSDataAdditionsBase64Test, Encodes) {
    const EncodeCase cases[] = {
        {"", 0, ""},
        {"f", 0, "Zg=="},
        {"fo", 0, "Zm8="},
        {"foo", 0, "Zm9v"},
        {"foobar", 0, "Zm9vYmFy"},
        {"foobar", 4, "Zm9v\nYmFy\n"},
        {"foobarx", 4, "Zm9v\nYmFy\neA==\n"},
        {"foobarfoobar", 6, "Zm9vYmFy\nZm9vYmFy\n"},
        {"\xff\xfe", 0, "//4="},
    };
    // Wrapped output ends every line with "\n", the last included. "foobarx" encodes to 12
    // characters, giving three lines of 4 at length 4. At length 6 the test expects lines of 8, so
    // lines hold whole groups of four characters.
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(NSDataAdditions::base64EncodingWithLineLength(bytes(c.data), c.lineLength), c.text)
            << c.data << " at " << c.lineLength;
    }
}

// The decoder skips whitespace and characters outside the alphabet, and stops at the first
// padding: "Zm8=Zm9v" gives only "fo". It accepts missing padding, and a lone "Z" (value 25) still
// yields 25 << 2 = 100, 'd'.
TEST(NSDataAdditionsBase64Test, Decodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},          {"Zm9vYmFy", "foobar"}, {"Zm9v\nYm Fy\n", "foobar"},
        {"Zg==", "f"},     {"Zm8=", "fo"},         {"Zm8=Zm9v", "fo"},
        {"Zg", "f"},       {"Zm8", "fo"},          {"Z", "d"},
        {"*Zm9v*", "foo"},
    };
    for (const auto& [text, data] : cases) {
        EXPECT_EQ(NSDataAdditions::dataWithBase64EncodedString(text), bytes(data)) << text;
    }
}

}  // namespace
}  // namespace vantorals
