/*
 * Checks the SHA-1 and HMAC-SHA1 code used for OAuth signing against known digests and against
 * OpenSSL's results for the same input. The helpers turn strings into byte pointers and digests
 * into lowercase hex, so every comparison is between two hex strings. The tests cover known
 * vectors, feeding a message in random chunks, the zeroed context after SHA1Final, and how HMAC
 * treats keys longer than one 64-byte block or exactly one block long.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>

#include "Quillet/connectors/OAuth/SHA1.h"
#include "Quillet/connectors/OAuth/hmac_sha1.h"

namespace quillet {
namespace {

const unsigned char* bytes(const std::string& text) {
    // Reinterprets the string's own storage without copying, so the pointer is valid only while
    // that string lives.
    return reinterpret_cast<const unsigned char*>(text.data());
}

// The default of 20 is the SHA-1 digest length, for callers that pass a fixed 20-byte buffer.
std::string hex(const unsigned char* digest, std::size_t size = 20) {
    std::ostringstream text;
    for (std::size_t i = 0; i < size; ++i)
        text << std::hex << std::setw(2) << std::setfill('0') << int{digest[i]};
    return text.str();
}

std::string openSSLSHA1(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // EVP_Digest sets size to the digest length, 20 for SHA-1, and that bounds the hex output.
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha1(), nullptr);
    return hex(digest, size);
}

std::string openSSLHMAC(const std::string& text, const std::string& key) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), bytes(text), text.size(), digest, &size);
    return hex(digest, size);
}

std::string ourHMAC(const std::string& text, const std::string& key) {
    unsigned char digest[20];
    // hmac_sha1 takes the text first and the key second, the reverse of OpenSSL's HMAC above, so
    // both wrappers give the tests the same (text, key) order.
    hmac_sha1(bytes(text), text.size(), bytes(key), key.size(), digest);
    return hex(digest);
}

TEST(SHA1Test, MatchesThePublishedVectors) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases) {
        // Traces by length rather than by text, since one input is a million characters long.
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(c.digest, sha1Hex(c.text));
    }
}

TEST(SHA1Test, AgreesWithOpenSSLWhateverTheChunksItIsFedIn) {
    // A fixed seed makes any failing length reproducible.
    std::mt19937 random(20261213);
    // Lengths up to 300 cross several 64-byte blocks, including the lengths where the padding
    // spills into an extra block.
    for (std::size_t length = 0; length <= 300; ++length) {
        std::string text(length, '\0');
        for (char& c : text) c = static_cast<char>(random());
        SHA1_CTX context;
        SHA1Init(&context);
        for (std::size_t fed = 0; fed < length;) {
            // A draw can be zero or larger than the remainder; min caps it at what is left, so 79
            // drawn with 10 bytes left feeds 10.
            const std::size_t chunk = std::min<std::size_t>(random() % 80, length - fed);
            SHA1Update(&context, bytes(text) + fed, chunk);
            fed += chunk;
        }
        unsigned char digest[20];
        SHA1Final(digest, &context);
        // ASSERT stops at the first mismatching length instead of reporting up to 301 failures.
        ASSERT_EQ(openSSLSHA1(text), hex(digest)) << "length " << length;
    }
}

TEST(SHA1Test, FinalLeavesNothingOfTheMessageInTheContext) {
    SHA1_CTX context;
    SHA1Init(&context);
    const std::string secret = "a signing key that must not linger";
    SHA1Update(&context, bytes(secret), secret.size());
    unsigned char digest[20];
    SHA1Final(digest, &context);
    const auto* raw = reinterpret_cast<const unsigned char*>(&context);
    // Every byte of the context object is checked, whatever field it belongs to, once SHA1Final
    // returns.
    EXPECT_TRUE(std::all_of(raw, raw + sizeof context, [](unsigned char b) { return b == 0; }));
}

TEST(HMACSHA1Test, MatchesTheRFC2202Vectors) {
    std::string counting;
    // Builds the key of bytes 1 through 25 used by one vector.
    for (char c = 1; c <= 25; ++c) counting += c;
    const struct {
        std::string key;
        std::string text;
        const char* digest;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {counting, std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& c : cases) {
        // Keys and texts are binary, so the expected digest names the case.
        SCOPED_TRACE(c.digest);
        EXPECT_EQ(c.digest, ourHMAC(c.text, c.key));
    }
}

TEST(HMACSHA1Test, AKeyLongerThanABlockIsHashedFirstAndOneOfABlockIsUsedAsItIs) {
    // A consumer secret of 42 characters, "&" and a token secret of 40: 83 bytes.
    const std::string longKey = std::string(42, 'c') + "&" + std::string(40, 't');
    const std::string blockKey(64, 'k');
    const std::string text = "GET&https%3A%2F%2Fexample.com%2Foauth%2Frequest_token&oauth_callback%3Doob";
    const std::string keptLongKey = longKey;

    // The 83-byte key exceeds the 64-byte block, so both implementations must hash it first.
    EXPECT_EQ(openSSLHMAC(text, longKey), ourHMAC(text, longKey));
    // Two calls give the same result and the key is unchanged afterwards, so nothing carries over
    // between calls.
    EXPECT_EQ(ourHMAC(text, longKey), ourHMAC(text, longKey));
    EXPECT_EQ(keptLongKey, longKey);
    unsigned char hashedKey[20];
    SHA1_CTX context;
    SHA1Init(&context);
    SHA1Update(&context, bytes(longKey), longKey.size());
    SHA1Final(hashedKey, &context);
    // Passing the SHA-1 of the long key directly must give the same MAC, showing that the long key
    // is replaced by its 20-byte hash.
    EXPECT_EQ(ourHMAC(text, std::string(reinterpret_cast<char*>(hashedKey), 20)), ourHMAC(text, longKey));

    EXPECT_EQ(openSSLHMAC(text, blockKey), ourHMAC(text, blockKey));
    // A 65-byte key, one past the block, must not give the same MAC as the 64-byte one.
    EXPECT_NE(ourHMAC(text, std::string(64, 'k') + "k"), ourHMAC(text, blockKey));
}

}  // namespace
}  // namespace quillet
