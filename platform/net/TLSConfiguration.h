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
};

}  // namespace platform::net
