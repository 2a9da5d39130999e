/*
 * Computes an HMAC-SHA1 digest into a 20-byte buffer and Base64-encodes it into a small stack
 * buffer.
 */
#include "Quillet/connectors/OAuth/OAHMAC_SHA1SignatureProvider.h"

#include "Quillet/connectors/OAuth/Base64EncodeData.h"
#include "Quillet/connectors/OAuth/hmac_sha1.h"
#include "platform/foundation/Assert.h"

namespace quillet {

std::string OAHMAC_SHA1SignatureProvider::signClearText(std::string_view text,
                                                        std::string_view secret) const {
    unsigned char digest[20];
    hmac_sha1(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
              reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), digest);
    // 20 bytes make 7 groups of 4 characters, 28 in all, and no full 72-character line, so no CR
    // LF is added and 32 bytes leave room.
    char encoded[32];
    std::size_t length = sizeof encoded;
    const bool fits = Base64EncodeData(digest, sizeof digest, encoded, &length);
    PF_ASSERT(fits, "OAHMAC_SHA1SignatureProvider: a digest's Base64 takes 28 characters");
    // `length` now holds the 28 characters written; no terminating zero was added, so the length
    // is passed explicitly.
    return std::string(encoded, length);
}

}  // namespace quillet
