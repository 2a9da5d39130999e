/*
 * Checks the zlib and gzip helpers in three forms: one-shot deflate and inflate, the Inflater and
 * Deflater classes, and readGzipFile. The one-shot inflate takes an output limit and a rule for
 * bytes after the stream. The two classes take input in pieces and pass their output to a Sink
 * callback, which can stop them by returning false. readGzipFile inflates gzip files and returns
 * other files unchanged. Each test starts from sample(), and where a limit matters it is set to
 * the exact output size, so one byte less must fail.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/bytes/Compression.h"
#include "tests/support/TempFolder.h"

namespace platform::bytes {
namespace {

// Builds 50000 bytes that cycle through 13 letters: 'a' + (i * 7) % 13 gives a, h, b, i and so on,
// repeating every 13 bytes, so the text packs far below its size.
std::string sample() {
    std::string text;
    for (int i = 0; i < 50000; ++i) text += static_cast<char>('a' + i * 7 % 13);
    return text;
}

TEST(CompressionTest, EachWrapperRoundTripsAndIsToldApartByItsHeader) {
    const std::string text = sample();
    for (const Wrapper wrapper : {Wrapper::Zlib, Wrapper::Gzip}) {
        const std::string packed = deflate(text, wrapper);
        EXPECT_LT(packed.size(), text.size());
        EXPECT_EQ(text, inflate(packed, wrapper, text.size()));
        // ZlibOrGzip tells the wrapper from the stream's header, so it must accept the output of
        // either.
        EXPECT_EQ(text, inflate(packed, Wrapper::ZlibOrGzip, text.size()));
        const Wrapper other = wrapper == Wrapper::Zlib ? Wrapper::Gzip : Wrapper::Zlib;
        // Naming the wrong wrapper fails instead of falling back, which shows the header is
        // checked.
        EXPECT_EQ(std::nullopt, inflate(packed, other, text.size()));
    }
    // Gzip output starts with the two-byte gzip magic number.
    EXPECT_EQ("\x1f\x8b", deflate(text, Wrapper::Gzip).substr(0, 2));
}

TEST(CompressionTest, InflatingRefusesWhatIsNotOneWholeStreamWithinTheLimit) {
    const std::string text = sample();
    const std::string zipped = deflate(text, Wrapper::Gzip);
    std::string corrupt = zipped;
    // A gzip member ends with eight bytes, the CRC-32 and then the length, so size - 6 falls
    // inside the CRC.
    corrupt[corrupt.size() - 6] ^= 0x55;  // the checksum no longer matches
    // The limit is inclusive, so text.size() passes and text.size() - 1 fails. The bomb is 8 MiB
    // of zeros that packs small but must stop at 1 MiB. Input that is not a stream, a stream cut
    // in half and one with a bad checksum all give nothing. Empty input with a limit of 0 reads as
    // the empty string.
    const struct {
        std::string name;
        std::string data;
        std::size_t limit;
        AfterEnd afterEnd;
        std::optional<std::string> result;
    } cases[] = {
        {"exactly the limit", zipped, text.size(), AfterEnd::Refused, text},
        {"one byte past the limit", zipped, text.size() - 1, AfterEnd::Ignored, std::nullopt},
        {"a bomb", deflate(std::string(8 << 20, '\0'), Wrapper::Gzip), 1 << 20, AfterEnd::Ignored,
         std::nullopt},
        {"cut short", zipped.substr(0, zipped.size() / 2), text.size(), AfterEnd::Ignored, std::nullopt},
        {"corrupt", corrupt, text.size(), AfterEnd::Ignored, std::nullopt},
        {"not compressed", "plain text, not a stream", 1000, AfterEnd::Ignored, std::nullopt},
        {"bytes after the end, ignored", zipped + "tail", text.size(), AfterEnd::Ignored, text},
        {"bytes after the end, refused", zipped + "tail", text.size(), AfterEnd::Refused, std::nullopt},
        {"empty", "", 0, AfterEnd::Refused, ""},
    };
    // Every case goes through ZlibOrGzip, so the wrapper is detected each time, and the case name
    // tags any failure.
    for (const auto& c : cases)
        EXPECT_EQ(c.result, inflate(c.data, Wrapper::ZlibOrGzip, c.limit, c.afterEnd)) << c.name;
}

TEST(CompressionTest, StreamsInflateChunkByChunk) {
    const std::string text = sample();
    const std::string zipped = deflate(text, Wrapper::Zlib);
    // The limit is the exact output size, so no feed may pass it.
    Inflater inflater(Wrapper::Zlib, text.size());
    std::string out;
    const Sink append = [&](std::string_view block) {
        out += block;
        return true;
    };
    // Fed one byte at a time, the stream is unfinished until its last byte, so each earlier feed
    // must report More.
    for (std::size_t at = 0; at + 1 < zipped.size(); ++at)
        ASSERT_EQ(Inflater::Status::More, inflater.feed(zipped.substr(at, 1), append)) << at;
    EXPECT_EQ(Inflater::Status::Ended, inflater.feed(zipped.substr(zipped.size() - 1), append));
    EXPECT_EQ(text, out);
    // After Ended, an empty feed keeps the status, but any further bytes are Corrupt: a stream
    // takes nothing past its end.
    EXPECT_EQ(Inflater::Status::Ended, inflater.feed("", append));
    EXPECT_EQ(Inflater::Status::Corrupt, inflater.feed("more", append));
}

TEST(CompressionTest, StreamsStopAtTheLimitAndAtARefusingSink) {
    const std::string text = sample();
    const std::string zipped = deflate(text, Wrapper::Gzip);
    const Sink discard = [](std::string_view) { return true; };
    Inflater small(Wrapper::Gzip, 100);
    // The 100-byte limit is passed in the first feed, and TooLarge stays on later feeds.
    EXPECT_EQ(Inflater::Status::TooLarge, small.feed(zipped, discard));
    EXPECT_EQ(Inflater::Status::TooLarge, small.feed("", discard));
    Inflater refused(Wrapper::Gzip, text.size());
    // A sink that returns false stops inflation with Refused, and the Deflater reports the same by
    // returning false.
    EXPECT_EQ(Inflater::Status::Refused, refused.feed(zipped, [](std::string_view) { return false; }));

    Deflater deflater(Wrapper::Gzip);
    EXPECT_FALSE(deflater.feed(text, true, [](std::string_view) { return false; }));
}

TEST(CompressionTest, DeflatingInPiecesMakesOneStream) {
    const std::string text = sample();
    std::string packed;
    Deflater deflater(Wrapper::Gzip);
    const Sink append = [&](std::string_view block) {
        packed += block;
        return true;
    };
    // 50000 bytes in 4096-byte pieces makes twelve full pieces and one of 848. Finish stays false
    // until the last feed, which is empty.
    for (std::size_t at = 0; at < text.size(); at += 4096)
        EXPECT_TRUE(deflater.feed(text.substr(at, 4096), false, append));
    EXPECT_TRUE(deflater.feed("", true, append));
    // Inflating with AfterEnd::Refused shows the pieces formed one stream with nothing after it.
    EXPECT_EQ(text, inflate(packed, Wrapper::Gzip, text.size(), AfterEnd::Refused));
    // Empty input deflates to no bytes at all, not to an empty gzip member.
    EXPECT_EQ("", deflate("", Wrapper::Gzip));
}

TEST(CompressionTest, AFileReadsInflatedWhenGzipAndAsItIsOtherwise) {
    const std::string text = sample();
    const std::string zipped = deflate(text, Wrapper::Gzip);
    testsupport::TempFolder folder;
    // Concatenated gzip members read as their joined text, and the limit counts the total:
    // text.size() + 8 for the eight bytes of "and more". A file that is not gzip comes back as it
    // is but still counts against the limit, and a member cut four bytes short fails.
    const struct {
        std::string name;
        std::string file;
        std::size_t limit;
        std::optional<std::string> result;
    } cases[] = {
        {"one member", zipped, text.size(), text},
        {"two members, read as one", zipped + deflate("and more", Wrapper::Gzip), text.size() + 8,
         text + "and more"},
        {"not gzip", text, text.size(), text},
        {"empty", "", 0, ""},
        {"one byte over the limit", zipped, text.size() - 1, std::nullopt},
        {"not gzip, over the limit", text, text.size() - 1, std::nullopt},
        {"cut short", zipped.substr(0, zipped.size() - 4), text.size(), std::nullopt},
    };
    for (const auto& c : cases) {
        std::string error;
        // Each case rewrites the same file name, and the error text must be empty exactly when a
        // result comes back.
        EXPECT_EQ(c.result, readGzipFile(folder.writeText("file", c.file), c.limit, &error)) << c.name;
        EXPECT_EQ(c.result.has_value(), error.empty()) << c.name << ": " << error;
    }
    std::string error;
    // A missing file fails with an error that names its path.
    EXPECT_EQ(std::nullopt, readGzipFile((folder.path() / "missing").string(), 10, &error));
    EXPECT_NE(std::string::npos, error.find("missing")) << error;
}

}  // namespace
}  // namespace platform::bytes
