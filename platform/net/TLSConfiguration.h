#pragma once

#include <string>

namespace platform::net {

/// How connections verify servers: always against the system's certificates, and also against
/// the authorities of one extra CA file when one is named (a private deployment's own CA).
class TLSConfiguration {
public:
    static std::string additionalCAFile();
    /// "" names none.
    static void setAdditionalCAFile(const std::string& path);
    /// Adds the extra CA file's authorities to an OpenSSL context (an SSL_CTX) about to verify a
    /// server; false when the file cannot be read.
    [[nodiscard]] static bool addAuthoritiesTo(void* sslContext);
};

}  // namespace platform::net
