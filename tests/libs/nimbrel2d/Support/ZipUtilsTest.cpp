/*
 * Tests the file-loading and decompression helpers. Each returns a length and hands back a buffer
 * through an out pointer. The call template runs any of them with a sentinel out pointer and wraps
 * the result, so the buffer is released with free. Inputs come from pattern and from
 * deflateStream, whose windowBits select zlib (15) or gzip (31) framing. Failures differ by
 * function: the file readers return -1, while ccInflateMemory returns 0.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "libs/nimbrel2d/Support/ZipUtils.h"
#include "tests/libs/nimbrel2d/TextureFiles.h"
#include "tests/support/Expect.h"
#include "tests/support/TempFolder.h"

namespace nimbrel2d {
namespace {

using testing_support::Bytes;
using testing_support::cczFile;
using testing_support::deflateStream;

// What the functions hand back, freed the way their callers must free it.
struct Result {
    int length;
    // Released with std::free, as the struct comment requires of callers; a null buffer is simply
    // not freed.
    std::unique_ptr<unsigned char, decltype(&std::free)> buffer{nullptr, &std::free};
    // A missing buffer reads as empty bytes, so failed results can be compared directly.
    Bytes bytes() const { return buffer ? Bytes(buffer.get(), buffer.get() + length) : Bytes{}; }
};

template <class Function, class... Args>
Result call(Function function, Args... args) {
    // If a function returned without storing to out, reset would pass the value 1 to free and the
    // test would crash instead of passing quietly.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);  // must be overwritten
    // The out pointer's address is always the last argument, after the function's own inputs.
    Result result{function(args..., &out)};
    result.buffer.reset(out);
    return result;
}

Bytes concatenated(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Bytes pattern(size_t size) {
    Bytes bytes(size);
    // i * 7 walks through byte values; adding i / 251 shifts the sequence by one every 251 bytes,
    // so the data does not simply repeat every 256 bytes.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST(ccLoadFileIntoMemory, ReadsWholeFilesOrNothing) {
    testsupport::TempFolder folder;
    const Bytes content = pattern(70000);
    const Result whole = call(ccLoadFileIntoMemory, folder.write("data.bin", content).c_str());
    EXPECT_EQ(70000, whole.length);
    EXPECT_EQ(content, whole.bytes());

    const Result empty = call(ccLoadFileIntoMemory, folder.write("empty.bin", {}).c_str());
    EXPECT_EQ(0, empty.length);
    // An empty file still yields a non-null buffer of length 0, unlike a failure.
    EXPECT_NE(nullptr, empty.buffer);

    // Both a missing path and a directory fail with -1 and no buffer.
    for (const std::string& path : {(folder.path() / "missing").string(), folder.path().string()}) {
        const Result failed = call(ccLoadFileIntoMemory, path.c_str());
        EXPECT_EQ(-1, failed.length) << path;
        EXPECT_EQ(nullptr, failed.buffer) << path;
    }
}

TEST(ZipUtils, AMissingOutPointerIsAProgrammingError) {
    const unsigned char in[1] = {0};
    // Each function asserts on a null out pointer, and the assertion message must mention "out".
    EXPECT_ASSERTION(ccLoadFileIntoMemory("/dev/null", nullptr), "out");
    EXPECT_ASSERTION((void)ccInflateMemory(in, 1, nullptr), "out");
    EXPECT_ASSERTION(ccInflateGZipFile("/dev/null", nullptr), "out");
    EXPECT_ASSERTION(ccInflateCCZFile("/dev/null", nullptr), "out");
}

TEST(ccInflateMemory, InflatesZlibAndGzipStreams) {
    // Over 256 KB, so the output buffer has to grow.
    const Bytes data = pattern(700 * 1024);
    // 15 gives a zlib header and 31 (15 + 16) a gzip header; both must inflate to the same bytes.
    for (int windowBits : {15, 31}) {
        const Bytes stream = deflateStream(data, windowBits);
        const Result result = call(ccInflateMemory, stream.data(), unsigned(stream.size()));
        EXPECT_EQ(int(data.size()), result.length) << windowBits;
        EXPECT_EQ(data, result.bytes()) << windowBits;
    }
}

TEST(ccInflateMemory, FailsOnAnythingButOneWholeStream) {
    const Bytes stream = deflateStream(pattern(300 * 1024), 31);
    const Bytes stream15 = deflateStream(pattern(100), 15);
    Bytes corrupt = stream;
    // Inverting a middle byte corrupts the deflate data itself.
    corrupt[corrupt.size() / 2] ^= 0xFF;
    Bytes badChecksum = stream;
    badChecksum[badChecksum.size() - 6] ^= 0x01;  // the gzip trailer's CRC
    Bytes withDictionary;
    {
        // Builds a zlib stream that needs a preset dictionary. sizeof includes the terminating
        // NUL, so the dictionary is 11 bytes. The decoder is given no dictionary, so it cannot
        // inflate this stream.
        z_stream z{};
        deflateInit(&z, 9);
        const unsigned char dictionary[] = "dictionary";
        deflateSetDictionary(&z, dictionary, sizeof dictionary);
        unsigned char in[] = "dictionary dictionary", out[128];
        z.next_in = in;
        z.avail_in = sizeof in;
        z.next_out = out;
        z.avail_out = sizeof out;
        deflate(&z, Z_FINISH);
        withDictionary.assign(out, out + (sizeof out - z.avail_out));
        deflateEnd(&z);
    }
    // Besides damaged input, the decoder refuses bytes after the stream, a second gzip member, and
    // streams that inflate to nothing. Each case gives length 0 and no buffer.
    const struct {
        const char* name;
        Bytes in;
    } cases[] = {
        {"cut short", Bytes(stream.begin(), stream.begin() + stream.size() / 2)},
        {"corrupt", corrupt},
        {"bad checksum", badChecksum},
        {"needs a dictionary", withDictionary},
        {"not compressed", pattern(100)},
        {"empty", {}},
        {"bytes after the zlib stream", concatenated(stream15, Bytes{0})},
        {"a second gzip member", concatenated(stream, deflateStream(pattern(10), 31))},
        {"an empty zlib stream", deflateStream({}, 15)},
        {"an empty gzip stream", deflateStream({}, 31)},
    };
    for (const auto& c : cases) {
        const Result result = call(ccInflateMemory, c.in.data(), unsigned(c.in.size()));
        EXPECT_EQ(0, result.length) << c.name;
        EXPECT_EQ(nullptr, result.buffer) << c.name;
    }
}

TEST(ZipUtils, TakesResultsUpToTheLimitAndRefusesLonger) {
    // Zeros deflate to almost nothing, so results around the limit cost little to write.
    const size_t limit = size_t(ccMaxInflatedLength);
    testsupport::TempFolder folder;
    for (const size_t length : {limit, limit + 1}) {
        const Bytes zeros(length);
        const Bytes gzip = deflateStream(zeros, 31);
        // A result of exactly the limit is accepted; one byte more is refused.
        const bool taken = length <= limit;
        const int expected = taken ? int(length) : -1;
        // ccInflateMemory reports a refusal as 0, while the two file functions report -1, which is
        // why the memory case has its own expected value.
        const struct {
            const char* name;
            Result result;
            int expected;
        } cases[] = {
            {"memory", call(ccInflateMemory, gzip.data(), unsigned(gzip.size())), taken ? int(length) : 0},
            {"gzip file", call(ccInflateGZipFile, folder.write("zeros.gz", gzip).c_str()), expected},
            {"CCZ file",
             call(ccInflateCCZFile,
                  folder.write("zeros.ccz", cczFile(0, 2, uint32_t(length), deflateStream(zeros, 15)))
                      .c_str()),
             expected},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(c.expected, c.result.length) << c.name << " of " << length << " bytes";
            // A buffer exists exactly when the result was accepted.
            EXPECT_EQ(taken, c.result.buffer != nullptr) << c.name << " of " << length << " bytes";
        }
    }
}

TEST(ccInflateGZipFile, InflatesGzipFiles) {
    testsupport::TempFolder folder;
    // Needs three reads: 512 KB, then 1 MB, then the rest.
    const Bytes data = pattern(2 * 1024 * 1024);
    const Result result = call(ccInflateGZipFile, folder.write("data.gz", deflateStream(data, 31)).c_str());
    EXPECT_EQ(int(data.size()), result.length);
    EXPECT_EQ(data, result.bytes());

    const Result empty = call(ccInflateGZipFile, folder.write("empty.gz", deflateStream({}, 31)).c_str());
    // An empty gzip file inflates to length 0, whereas ccInflateMemory refuses an empty stream.
    EXPECT_EQ(0, empty.length);
}

TEST(ccInflateGZipFile, FailsOnMissingOrCutShortFiles) {
    testsupport::TempFolder folder;
    const Bytes stream = deflateStream(pattern(600 * 1024), 31);
    // Dropping the last 100 bytes removes the gzip trailer and part of the deflate data.
    const std::string cut = folder.write("cut.gz", Bytes(stream.begin(), stream.end() - 100));
    for (const std::string& path : {cut, (folder.path() / "missing.gz").string()}) {
        const Result result = call(ccInflateGZipFile, path.c_str());
        EXPECT_EQ(-1, result.length) << path;
        EXPECT_EQ(nullptr, result.buffer) << path;
    }
}

TEST(ccInflateCCZFile, ChecksTheHeaderAndReturnsWhatWasInflated) {
    const Bytes data = pattern(5000);
    const Bytes body = deflateStream(data, 15);
    // The header's length must be at least the inflated size: one byte less, or 0xFFFFFFFF, fails.
    // Versions 0 and 2 are accepted but 3 is not, the compression type must be 0, and the
    // signature must match.
    const uint32_t size = uint32_t(data.size());
    const struct {
        const char* name;
        Bytes file;
        int expected;
    } cases[] = {
        {"valid", cczFile(0, 0, size, body), int(size)},
        {"version 2", cczFile(0, 2, size, body), int(size)},
        // The header's length is only an upper bound: the result is what zlib produced.
        {"length too large", cczFile(0, 0, size + 1000, body), int(size)},
        {"length too small", cczFile(0, 0, size - 1, body), -1},
        {"absurd length", cczFile(0, 0, 0xFFFFFFFFu, body), -1},
        {"version 3", cczFile(0, 3, size, body), -1},
        {"compression type 1", cczFile(1, 0, size, body), -1},
        {"other signature", cczFile(0, 0, size, body, "CCZ?"), -1},
        {"body cut short", cczFile(0, 0, size, Bytes(body.begin(), body.end() - 10)), -1},
        {"header only", cczFile(0, 0, size, {}), -1},
        {"shorter than a header", Bytes{'C', 'C', 'Z', '!', 0, 0}, -1},
    };
    testsupport::TempFolder folder;
    for (const auto& c : cases) {
        const Result result = call(ccInflateCCZFile, folder.write("file.ccz", c.file).c_str());
        EXPECT_EQ(c.expected, result.length) << c.name;
        // On failure there must be no buffer; on success the bytes must equal the original data.
        if (c.expected < 0) {
            EXPECT_EQ(nullptr, result.buffer) << c.name;
        } else {
            EXPECT_EQ(data, result.bytes()) << c.name;
        }
    }
    // A missing file gives -1, like the other file errors.
    EXPECT_EQ(-1, call(ccInflateCCZFile, (folder.path() / "missing.ccz").c_str()).length);
}

}  // namespace
}  // namespace nimbrel2d
