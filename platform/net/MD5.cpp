/*
 * Computes an MD5 digest with OpenSSL's one-shot EVP call and returns it hex-encoded.
 */
#include "platform/net/MD5.h"

#include <openssl/evp.h>

#include "platform/bytes/Hex.h"

namespace platform::net {

std::string md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // size comes back as 16, which bounds what is encoded.
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    return bytes::hexEncode(std::string_view(reinterpret_cast<const char*>(digest), size));
}

}  // namespace platform::net
