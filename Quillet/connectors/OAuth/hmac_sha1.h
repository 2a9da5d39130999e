#pragma once

#include <cstddef>

namespace quillet {

/// HMAC-SHA1 (RFC 2104, 64-byte blocks) of the text under the key, written as 20 bytes to `digest`.
/// A key longer than a block is replaced by its SHA-1 digest first; the caller's key is not changed.
void hmac_sha1(const unsigned char* text, std::size_t textLength, const unsigned char* key,
               std::size_t keyLength, unsigned char digest[20]);

}  // namespace quillet
