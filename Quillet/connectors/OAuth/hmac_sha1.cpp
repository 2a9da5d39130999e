/*
 * Computes HMAC-SHA1 by building a 64-byte key block and hashing twice: first the text under the
 * inner pad, then the inner 20-byte digest under the outer pad.
 */
#include "Quillet/connectors/OAuth/hmac_sha1.h"

#include <cstring>

#include "Quillet/connectors/OAuth/SHA1.h"

namespace quillet {
namespace {

constexpr std::size_t kBlockSize = 64;

/// SHA-1 of the key block XOR `pad`, followed by `text`.
void paddedDigest(const unsigned char (&keyBlock)[kBlockSize], unsigned char pad, const unsigned char* text,
                  std::size_t textLength, unsigned char digest[20]) {
    unsigned char padded[kBlockSize];
    // The key block itself is left unchanged, so both passes start from the same bytes.
    for (std::size_t i = 0; i < kBlockSize; ++i) padded[i] = keyBlock[i] ^ pad;
    SHA1_CTX context;
    SHA1Init(&context);
    SHA1Update(&context, padded, kBlockSize);
    SHA1Update(&context, text, textLength);
    SHA1Final(digest, &context);
}

}  // namespace

void hmac_sha1(const unsigned char* text, std::size_t textLength, const unsigned char* key,
               std::size_t keyLength, unsigned char digest[20]) {
    // Shorter keys are copied in and the rest of the block stays zero. A 100-byte key becomes its
    // 20-byte digest followed by 44 zero bytes.
    unsigned char keyBlock[kBlockSize] = {};
    if (keyLength > kBlockSize) {
        SHA1_CTX context;
        SHA1Init(&context);
        SHA1Update(&context, key, keyLength);
        SHA1Final(keyBlock, &context);
    } else if (keyLength > 0) {
        std::memcpy(keyBlock, key, keyLength);
    }
    unsigned char inner[20];
    paddedDigest(keyBlock, 0x36, text, textLength, inner);
    paddedDigest(keyBlock, 0x5c, inner, sizeof inner, digest);
}

}  // namespace quillet
