/*
 * Computes SHA-1 digests. SHA1Init sets the state, and SHA1Update takes bytes in pieces of any
 * size, buffering a partial block in the context and transforming each full 64-byte block.
 * SHA1Final pads the message, appends its bit length and reads out the digest. sha1Hex runs all
 * three over one byte range and hex-encodes the 20 bytes.
 */
#include "Quillet/connectors/OAuth/SHA1.h"

#include <cstring>

#include "platform/bytes/Hex.h"

namespace quillet {
namespace {

// Only called with 1, 5 and 30 bits, so neither shift reaches 32.
std::uint32_t rotateLeft(std::uint32_t word, int bits) { return (word << bits) | (word >> (32 - bits)); }

}  // namespace

// Expands the block's 16 big-endian words to 80 and runs 80 rounds, in four groups of 20 that each
// have their own mixing function and constant. It then adds the result into the state, so
// successive blocks chain. Bytes 01 02 03 04 make w[0] = 0x01020304.
void SHA1Transform(std::uint32_t state[5], const unsigned char buffer[64]) {
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = std::uint32_t{buffer[4 * t]} << 24 | std::uint32_t{buffer[4 * t + 1]} << 16 |
               std::uint32_t{buffer[4 * t + 2]} << 8 | std::uint32_t{buffer[4 * t + 3]};
    for (int t = 16; t < 80; ++t) w[t] = rotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int t = 0; t < 80; ++t) {
        std::uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const std::uint32_t temp = rotateLeft(a, 5) + f + e + w[t] + k;
        e = d;
        d = c;
        c = rotateLeft(b, 30);
        b = a;
        a = temp;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

void SHA1Init(SHA1_CTX* context) {
    context->state[0] = 0x67452301;
    context->state[1] = 0xEFCDAB89;
    context->state[2] = 0x98BADCFE;
    context->state[3] = 0x10325476;
    context->state[4] = 0xC3D2E1F0;
    context->count[0] = context->count[1] = 0;
}

void SHA1Update(SHA1_CTX* context, const unsigned char* data, std::size_t length) {
    if (length == 0) return;
    // Bytes already buffered are the bit count divided by 8, modulo 64; 100 bytes so far gives 36.
    std::size_t used = (context->count[0] >> 3) & 63;
    // The count is rebuilt as 64 bits so that a carry out of the low word reaches the high one.
    const std::uint64_t bits =
        (std::uint64_t{context->count[1]} << 32 | context->count[0]) + std::uint64_t{length} * 8;
    context->count[0] = static_cast<std::uint32_t>(bits);
    context->count[1] = static_cast<std::uint32_t>(bits >> 32);

    std::size_t taken = 0;
    // Example: 36 bytes buffered and 100 new. The block is filled with 28 and transformed, one
    // 64-byte block is transformed straight from data, and the last 8 are buffered.
    if (used + length >= 64) {
        taken = 64 - used;
        std::memcpy(context->buffer + used, data, taken);
        SHA1Transform(context->state, context->buffer);
        for (; taken + 64 <= length; taken += 64) SHA1Transform(context->state, data + taken);
        used = 0;
    }
    std::memcpy(context->buffer + used, data + taken, length - taken);
}

void SHA1Final(unsigned char digest[20], SHA1_CTX* context) {
    // The length is captured before the padding changes the count, high word first and most
    // significant byte first.
    unsigned char length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<unsigned char>(context->count[i < 4 ? 1 : 0] >> (24 - 8 * (i % 4)));
    const unsigned char one = 0x80, zero = 0;
    SHA1Update(context, &one, 1);
    while (((context->count[0] >> 3) & 63) != 56) SHA1Update(context, &zero, 1);
    SHA1Update(context, length, 8);
    for (int i = 0; i < 20; ++i)
        digest[i] = static_cast<unsigned char>(context->state[i / 4] >> (24 - 8 * (i % 4)));
    std::memset(context, 0, sizeof *context);
}

std::string sha1Hex(std::string_view bytes) {
    SHA1_CTX context;
    SHA1Init(&context);
    SHA1Update(&context, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    unsigned char digest[20];
    SHA1Final(digest, &context);
    return platform::bytes::hexEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

}  // namespace quillet
