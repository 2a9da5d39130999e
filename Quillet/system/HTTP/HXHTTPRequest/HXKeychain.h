#pragma once

#include <optional>
#include <string>

#include "Quillet/system/HTTP/HXHTTPRequest/HXAuthentication.h"

namespace quillet {

/// Where credentials are good: a server (host, port, protocol, realm) or a proxy (host, port, realm).
struct HXProtectionSpace {
    bool proxy = false;
    std::string host;
    int port = 0;
    std::string protocol;  // "" for a proxy
    std::string realm;
};

/// Credentials kept across runs, one per protection space, in the file "Credentials.plist" of the
/// documents folder: readable by the user alone, written whole to a temporary file and renamed.
/// A file that cannot be read is copied aside (platform::keepUnreadableCopy) before a save replaces
/// it, and left as it is while no copy can be made. Each call reports a
/// file it cannot read or write with the reason in `error` (its caller logs; the reasons never hold
/// a password). Threads: every call is safe from any thread.
class HXKeychain {
public:
    /// The credentials saved for the space; nullopt when none are, or (with the reason in `error`)
    /// when the file cannot be read.
    static std::optional<HXCredentials> savedCredentials(const HXProtectionSpace& space,
                                                         std::string* error = nullptr);
    /// Saves the credentials for the space, replacing any it had; false when they could not be.
    [[nodiscard]] static bool saveCredentials(const HXCredentials& credentials,
                                              const HXProtectionSpace& space, std::string* error = nullptr);
    /// Forgets the space's credentials; false when the file could not be read or written.
    [[nodiscard]] static bool removeCredentials(const HXProtectionSpace& space, std::string* error = nullptr);
    /// The file's path.
    static std::string path();
};

}  // namespace quillet
