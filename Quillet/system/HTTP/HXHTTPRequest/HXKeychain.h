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
/// A file that cannot be read is left as it is (nothing is saved over it). Passwords are never
/// logged. Threads: every call is safe from any thread.
class HXKeychain {
public:
    static std::optional<HXCredentials> savedCredentials(const HXProtectionSpace& space);
    static void saveCredentials(const HXCredentials& credentials, const HXProtectionSpace& space);
    static void removeCredentials(const HXProtectionSpace& space);
    /// The file's path.
    static std::string path();
};

}  // namespace quillet
