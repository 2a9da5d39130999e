/*
 * Checks Base64EncodeData against OpenSSL's single-line Base64. The encoder's output must match
 * EVP_EncodeBlock's once its CR LF line breaks are cut out, and a buffer that is too small must
 * come back untouched. encoded() fills its buffer with '#' and trims to the reported length, so
 * bytes past that length are never compared.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "Quillet/connectors/OAuth/Base64EncodeData.h"

namespace quillet {
namespace {

// A fixed pattern that covers many byte values: byte 0 is 11, byte 1 is 48, and so on, wrapping
// modulo 256.
std::string sampleBytes(std::size_t length) {
    std::string data(length, '\0');
    for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<char>(i * 37 + 11);
    return data;
}

/// Base64 of the bytes in one line, as OpenSSL writes it.
std::string oneLine(const std::string& data) {
    // Four characters for each started 3-byte group, plus the NUL EVP_EncodeBlock writes; for
    // example, 55 bytes give 4*19+1 = 77.
    std::vector<unsigned char> out(4 * ((data.size() + 2) / 3) + 1);
    const int length = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(data.data()),
                                       static_cast<int>(data.size()));
    // The returned length leaves out the NUL.
    return std::string(reinterpret_cast<char*>(out.data()), length);
}

std::string encoded(const std::string& data, std::size_t room = 256) {
    std::string out(room, '#');
    // Passes the room in and gets back the count of characters written.
    std::size_t length = room;
    EXPECT_TRUE(Base64EncodeData(reinterpret_cast<const unsigned char*>(data.data()), data.size(), out.data(),
                                 &length));
    return out.substr(0, length);
}

TEST(Base64EncodeDataTest, BreaksLinesAfterEveryEighteenGroups) {
    // Each line holds 18 groups, which is 72 characters. 54 bytes make 72 characters plus a CR LF
    // at 72, so 74. 55 bytes make 76 characters plus one break, so 78, with two '=' because 55 mod
    // 3 is 1. 108 bytes make 144 characters with breaks at 72 and 146, so 148.
    const struct {
        std::size_t bytes;
        std::size_t length;
        std::vector<std::size_t> lineEnds;  // where a CR LF stands
        int padding;
    } cases[] = {
        {0, 0, {}, 0},   {1, 4, {}, 2},     {2, 4, {}, 1},     {3, 4, {}, 0},
        {20, 28, {}, 1}, {54, 74, {72}, 0}, {55, 78, {72}, 2}, {108, 148, {72, 146}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string data = sampleBytes(c.bytes);
        std::string text = encoded(data);
        ASSERT_EQ(c.length, text.size());
        // Erases from the last break backwards, so removing one break does not shift the positions
        // of the earlier ones.
        for (auto end = c.lineEnds.rbegin(); end != c.lineEnds.rend(); ++end) {
            EXPECT_EQ("\r\n", text.substr(*end, 2));
            text.erase(*end, 2);
        }
        EXPECT_EQ(oneLine(data), text);
        // With no padding, substr(size) is empty and matches the empty string.
        EXPECT_EQ(std::string(c.padding, '='), text.substr(text.size() - c.padding));
    }
}

// 55 bytes need 78 characters, so 77 is one short. The call must fail, leave the length at 77 and
// write nothing, while exactly 78 is enough.
TEST(Base64EncodeDataTest, TooLittleRoomWritesNothing) {
    const std::string data = sampleBytes(55);
    std::string out(77, '#');
    std::size_t length = out.size();
    EXPECT_FALSE(Base64EncodeData(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                  out.data(), &length));
    EXPECT_EQ(77u, length);
    EXPECT_EQ(std::string(77, '#'), out);
    EXPECT_EQ(78u, encoded(data, 78).size());
}

}  // namespace
}  // namespace quillet
