/*
 * Table-driven checks of the free functions in HXHTTPResponseRules: keep-alive rules from a parsed
 * response head, charset to encoding, read buffer size from an expected length, HTTP date parsing,
 * text conversion, gzip inflation and compression in memory and file to file, where a
 * Content-Range starts, and base64. No network is used; the file cases write into a TempFolder.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "tests/support/Gzip.h"
#include "tests/support/TempFolder.h"

namespace quillet {
namespace {

using platform::net::HTTPResponseHead;

// A parse failure is reported but the head is still returned, so the table goes on.
HTTPResponseHead headOf(const std::string& text) {
    HTTPResponseHead head;
    EXPECT_TRUE(head.parse(text)) << text;
    return head;
}

TEST(HXHTTPResponseRules, KeepAlive) {
    struct Case {
        std::string head;
        bool reusable;
        std::optional<double> timeout;
    };
    // HTTP/1.1 is reusable by default and HTTP/1.0 only with Connection: keep-alive; Connection:
    // close wins in any letter case; with Keep-Alive present, max=5 or no max forbids reuse while
    // max=6 allows it; a timeout is reported only when given, and as 0.0 when max is present
    // without one.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\n\r\n", true, std::nullopt},
        {"HTTP/1.1 200 OK\r\nKeep-Alive: timeout=15, max=100\r\n\r\n", true, 15.0},
        {"HTTP/1.1 200 OK\r\nKeep-Alive: timeout=15, max=5\r\n\r\n", false, std::nullopt},
        {"HTTP/1.1 200 OK\r\nKeep-Alive: timeout=15\r\n\r\n", false, std::nullopt},
        {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", false, std::nullopt},
        {"HTTP/1.1 200 OK\r\nConnection: Close\r\nKeep-Alive: timeout=5, max=50\r\n\r\n", false,
         std::nullopt},
        {"HTTP/1.0 200 OK\r\n\r\n", false, std::nullopt},
        {"HTTP/1.0 200 OK\r\nConnection: keep-alive\r\n\r\n", true, std::nullopt},
        {"HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nKeep-Alive: max=6\r\n\r\n", true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        const HXKeepAlive keepAlive = keepAliveForResponse(headOf(c.head));
        EXPECT_EQ(c.reusable, keepAlive.reusable);
        EXPECT_EQ(c.timeout, keepAlive.timeoutSeconds);
    }
}

TEST(HXHTTPResponseRules, CharsetOfTheContentType) {
    struct Case {
        std::string contentType;
        unsigned encoding;
    };
    // Charset names match in any case, with or without quotes and extra parameters; an unknown or
    // missing charset gives back the default passed in, 99 here.
    const Case cases[] = {
        {"text/html; charset=utf-8", HXUTF8StringEncoding},
        {"text/html; charset=UTF-8; format=flowed", HXUTF8StringEncoding},
        {"text/plain;charset=\"us-ascii\"", HXASCIIStringEncoding},
        {"text/plain; charset=ISO-8859-1", HXISOLatin1StringEncoding},
        {"text/html; charset=klingon", 99},
        {"text/html", 99},
        {"", 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.encoding, stringEncodingForContentType(c.contentType, 99)) << c.contentType;
}

TEST(HXHTTPResponseRules, ReadSizeFollowsTheExpectedLength) {
    struct Case {
        std::uint64_t length;
        std::size_t readSize;
    };
    // Up to 65536 bytes read 16384 at a time, up to 262144 read 65536, anything larger 262144; 0
    // gets the smallest size.
    const Case cases[] = {{0, 16384},      {1, 16384},       {65536, 16384},    {65537, 65536},
                          {262144, 65536}, {262145, 262144}, {1u << 30, 262144}};
    for (const Case& c : cases) EXPECT_EQ(c.readSize, readBufferSizeForContentLength(c.length)) << c.length;
}

TEST(HXHTTPResponseRules, HTTPDates) {
    const double sunday = 784111777;  // 1994-11-06 08:49:37 UTC
    struct Case {
        std::string text;
        std::optional<double> seconds;
    };
    // Accepted: with or without weekday, without seconds (37 less), a numeric offset, the
    // two-digit-year and asctime forms; a bad month or hour 25 gives nullopt; the PST row lands on
    // the same instant, so the zone's eight hours are applied.
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", sunday},       {"06 Nov 1994 08:49:37 GMT", sunday},
        {"Sun, 06 Nov 1994 08:49 GMT", sunday - 37},     {"06 Nov 1994 08:49 UTC", sunday - 37},
        {"Sun, 06 Nov 1994 09:49:37 +0100", sunday},     {"Thu, 01 Jan 1970 00:00:00 GMT", 0.0},
        {"Sunday, 06-Nov-94 08:49:37 GMT", sunday},      {"Sun Nov  6 08:49:37 1994", sunday},
        {"Sun, 06 Nox 1994 08:49:37 GMT", std::nullopt}, {"Sun, 06 Nov 1994 25:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 00:49:37 PST", sunday},       {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(c.seconds, dateFromRFC1123String(c.text)) << c.text;
}

TEST(HXHTTPResponseRules, TextInItsEncoding) {
    // Latin-1 input comes back as UTF-8; bytes invalid in the named encoding give nullopt.
    EXPECT_EQ("caf\xC3\xA9", stringWithEncoding("caf\xE9", HXISOLatin1StringEncoding));
    EXPECT_EQ("caf\xC3\xA9", stringWithEncoding("caf\xC3\xA9", HXUTF8StringEncoding));
    EXPECT_EQ(std::nullopt, stringWithEncoding("caf\xE9", HXUTF8StringEncoding));
    EXPECT_EQ(std::nullopt, stringWithEncoding("caf\xE9", HXASCIIStringEncoding));
    EXPECT_EQ("plain", stringWithEncoding("plain", HXASCIIStringEncoding));
}

TEST(HXHTTPResponseRules, InflationStopsAtCorruptionTruncationAndTheLimit) {
    const std::string text(100000, 'x');
    const std::string zipped = testsupport::gzipped(text);
    // The second argument is the most output allowed: the exact size passes and one less fails.
    EXPECT_EQ(text, uncompressZippedData(zipped, text.size()));
    EXPECT_EQ(std::nullopt, uncompressZippedData(zipped, text.size() - 1));
    // A truncated stream fails rather than yielding partial text.
    EXPECT_EQ(std::nullopt, uncompressZippedData(zipped.substr(0, zipped.size() / 2), text.size()));
    std::string corrupt = zipped;
    corrupt[corrupt.size() - 6] ^= 0x55;  // the checksum no longer matches
    EXPECT_EQ(std::nullopt, uncompressZippedData(corrupt, text.size()));
    EXPECT_EQ(std::nullopt, uncompressZippedData("not gzip at all", 1000));
    // Empty input with a limit of 0 gives an empty string, not nullopt.
    EXPECT_EQ("", uncompressZippedData("", 0));
}

TEST(HXHTTPResponseRules, FileInflationGivesZlibsErrors) {
    const testsupport::TempFolder folder;
    const std::string text(100000, 'y');
    const std::string zipped = testsupport::gzipped(text);
    std::string corrupt = zipped;
    corrupt[corrupt.size() - 6] ^= 0x55;
    struct Case {
        std::string name;
        std::string source;
        int result;
        std::string inflated;
    };
    // The file version returns an int: 0 on success, including an empty source, and -3 (zlib's
    // data error) for truncated, corrupt or uncompressed input.
    const Case cases[] = {
        {"gzip", zipped, 0, text},
        {"empty", "", 0, ""},
        {"cut short", zipped.substr(0, zipped.size() / 2), -3, ""},
        {"bad checksum", corrupt, -3, ""},
        {"not compressed", "plain text", -3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = folder.writeText("source", c.source);
        const std::string destination = (folder.path() / "inflated").string();
        EXPECT_EQ(c.result, uncompressZippedDataFromFile(source, destination));
        // Output is checked only on success; what a failed run leaves in the destination is not.
        if (c.result == 0) {
            EXPECT_EQ(c.inflated, folder.read("inflated"));
        }
    }
    // A missing source gives -1, and a destination in a folder that does not exist gives 1.
    EXPECT_EQ(-1, uncompressZippedDataFromFile((folder.path() / "missing").string(),
                                               (folder.path() / "out").string()));
    EXPECT_EQ(1, uncompressZippedDataFromFile(folder.writeText("source", zipped),
                                              (folder.path() / "no/such/folder").string()));
}

TEST(HXHTTPResponseRules, CompressionInMemoryAndFileToFileInflatesBack) {
    const testsupport::TempFolder folder;
    // Sizes 0, 5 and 200000 each round-trip through compressData and through compressDataFromFile.
    for (const std::string& text : {std::string(), std::string("short"), std::string(200000, 'q')}) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(text, uncompressZippedData(compressData(text), text.size()));
        const std::string source = folder.writeText("plain", text);
        const std::string compressed = (folder.path() / "compressed").string();
        ASSERT_EQ(0, compressDataFromFile(source, compressed));
        EXPECT_EQ(text, uncompressZippedData(folder.read("compressed"), text.size()));
    }
    EXPECT_EQ("", compressData(""));
    // A missing source gives -1, as with inflation.
    EXPECT_EQ(-1,
              compressDataFromFile((folder.path() / "missing").string(), (folder.path() / "out").string()));
}

TEST(HXHTTPResponseRules, WhereAContentRangeStarts) {
    // Only the "bytes" unit counts, in any case; the start is read even with an unknown total,
    // while "*" ranges, other units, a start too large for 64 bits and empty text give nullopt.
    const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
        {"bytes 100-199/200", 100},
        {"Bytes 0-0/1", 0},
        {"bytes 5-9/*", 5},
        {"bytes */200", std::nullopt},
        {"items 1-2/3", std::nullopt},
        {"bytes 99999999999999999999-1/2", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [value, start] : cases) EXPECT_EQ(start, contentRangeStart(value)) << value;
}

TEST(HXHTTPResponseRules, Base64) {
    // Inputs of one and two bytes show "==" and "=" padding; three bytes need none.
    EXPECT_EQ("", base64forData(""));
    EXPECT_EQ("Zg==", base64forData("f"));
    EXPECT_EQ("Zm8=", base64forData("fo"));
    EXPECT_EQ("Zm9v", base64forData("foo"));
    EXPECT_EQ("dXNlcjpwYXNz", base64forData("user:pass"));
    EXPECT_EQ("/+8=", base64forData("\xFF\xEF"));
}

}  // namespace
}  // namespace quillet
