/*
 * Tests base64Decode through the decode helper. The helper captures the log lines written during
 * the call, records whether a buffer came back, copies that many bytes and frees the buffer. The
 * tables fix how padding, whitespace, an early "=" and unfinished groups are handled, and one test
 * shows an input that is reported as an error.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "libs/nimbrel2d/Support/base64.h"
#include "platform/foundation/Log.h"
#include "tests/libs/nimbrel2d/TextureFiles.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"

namespace nimbrel2d {
namespace {

struct Decoded {
    int length;
    bool hasBuffer;
    std::string bytes;
    std::vector<std::string> log;
};

// out starts null, so hasBuffer reflects only what base64Decode stores. The copy uses the length,
// so embedded zero bytes survive, as in the "AP8A" case.
Decoded decode(const std::string& text) {
    Decoded result;
    unsigned char* out = nullptr;
    result.log = testsupport::linesLoggedBy([&] {
        result.length =
            base64Decode(reinterpret_cast<const unsigned char*>(text.data()), unsigned(text.size()), &out);
    });
    result.hasBuffer = out != nullptr;
    if (out) result.bytes.assign(reinterpret_cast<char*>(out), size_t(result.length));
    std::free(out);
    return result;
}

// "TWFuTWE=" decodes group by group: "TWFu" gives "Man" and "TWE=" gives "Ma".
TEST(base64Decode, DecodesGroupsAndPadding) {
    const struct {
        const char* in;
        std::string out;
    } cases[] = {
        {"TWFu", "Man"},
        {"TWFuTWE=", "ManMa"},
        {"TWFuTQ==", "ManM"},
        {"TWFuTW", "Man"},  // an unfinished group without padding is dropped
        {"TW Fu\r\n", "Man"},
        {"TWFu=TWFu", "Man"},  // "=" ends the input
        {"", ""},
        {"====", ""},
        {"AP8A", std::string("\0\xFF\0", 3)},
    };
    // Every valid case, including empty input and bare padding, yields a buffer and logs nothing.
    for (const auto& c : cases) {
        const Decoded d = decode(c.in);
        EXPECT_EQ(int(c.out.size()), d.length) << c.in;
        EXPECT_EQ(c.out, d.bytes) << c.in;
        EXPECT_TRUE(d.hasBuffer) << c.in;
        EXPECT_TRUE(d.log.empty()) << c.in;
    }
}

TEST(base64Decode, IgnoresLineBreaks) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 31 % 256);
    const std::string text =
        testing_support::base64Encode(testing_support::Bytes(bytes.begin(), bytes.end()));
    std::string wrapped;
    // Wraps the text at 76 characters per line, the MIME line length.
    for (size_t i = 0; i < text.size(); i += 76) wrapped += text.substr(i, 76) + "\n";
    EXPECT_EQ(bytes, decode(text).bytes);
    EXPECT_EQ(bytes, decode(wrapped).bytes);
}

TEST(base64Decode, OneCharacterBeforePaddingIsAnError) {
    // After the full group, the lone "T" carries only 6 bits, short of a byte. The decode fails
    // with length 0, no buffer and two log lines.
    const Decoded d = decode("TWFuT=");
    EXPECT_EQ(0, d.length);
    EXPECT_FALSE(d.hasBuffer);
    EXPECT_EQ((std::vector<std::string>{"base64Decode: encoding incomplete: at least 2 bits missing",
                                        "Base64Utils: error decoding"}),
              d.log);
}

TEST(base64Decode, AMissingOutPointerIsAProgrammingError) {
    EXPECT_ASSERTION(base64Decode(reinterpret_cast<const unsigned char*>("TWFu"), 4, nullptr), "out");
}

}  // namespace
}  // namespace nimbrel2d
