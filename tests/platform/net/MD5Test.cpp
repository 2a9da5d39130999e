/*
 * Checks that md5Hex digests every byte of its input, including empty input and an embedded NUL,
 * and returns lower-case hex.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/net/MD5.h"

TEST(MD5Test, DigestsAreLowerCaseHexOfTheWholeInput) {
    const struct {
        std::string input;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    // Printing the size tells the cases apart, since one input has an unprintable byte.
    for (const auto& c : cases) EXPECT_EQ(platform::net::md5Hex(c.input), c.hex) << c.input.size();
}
