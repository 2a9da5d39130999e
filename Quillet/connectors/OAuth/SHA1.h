#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

/// A SHA-1 computation under way (FIPS 180-1): the five state words, the message length so far in
/// bits (low word first) and the bytes of the block not yet transformed.
struct SHA1_CTX {
    std::uint32_t state[5];
    std::uint32_t count[2];
    unsigned char buffer[64];
};

/// Runs one 64-byte block through the compression function.
void SHA1Transform(std::uint32_t state[5], const unsigned char buffer[64]);
void SHA1Init(SHA1_CTX* context);
void SHA1Update(SHA1_CTX* context, const unsigned char* data, std::size_t length);
/// Writes the 20-byte digest and wipes the context, so nothing of the message stays behind.
void SHA1Final(unsigned char digest[20], SHA1_CTX* context);

/// The SHA-1 digest of the bytes as 40 lower-case hexadecimal digits.
std::string sha1Hex(std::string_view bytes);

}  // namespace quillet
