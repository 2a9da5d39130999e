#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/HTTPStream.h"

namespace quillet {

/// A user name and password a request presents, and the account domain NTLM names the user in.
/// Stores tell entries apart by the object, not by its text, so they are shared by pointer.
struct HXCredentials {
    std::string username;
    std::string password;
    std::string domain = "";
};

/// One challenge of a server (401, "WWW-Authenticate") or a proxy (407, "Proxy-Authenticate") and
/// how to answer it: Digest with MD5 and qop "auth", NTLM (when libcurl carries it), or Basic, the
/// first offered in that order. Other schemes (Negotiate...) cannot be answered. Every scheme it
/// answers needs a user name and password. Threads: an object may be shared by requests of several
/// threads.
class HXAuthentication {
public:
    enum class Scheme { Basic, Digest, NTLM };

    /// The object for the challenges of a response's headers; nullptr when they hold none it can
    /// answer (none at all, malformed ones, only other schemes).
    static std::shared_ptr<HXAuthentication> fromResponse(
        const std::vector<std::pair<std::string, std::string>>& headers, bool proxy);

    Scheme scheme() const { return scheme_; }
    /// "Basic", "Digest" or "NTLM".
    std::string schemeName() const;
    /// NTLM's realm: none.
    const std::string& realm() const { return realm_; }
    /// NTLM names the user within an account domain, and authenticates a connection in a
    /// handshake: its credentials go to the connection as a login, not into a header.
    bool authenticatesConnection() const { return scheme_ == Scheme::NTLM; }

    /// Whether the object still holds after the server challenged again: not once it was used,
    /// since the credentials presented were then refused, unless a Digest server only said its
    /// nonce went stale (the object takes the new one).
    bool acceptsNewChallenge(const std::vector<std::pair<std::string, std::string>>& headers, bool proxy);
    /// The "Authorization" (or "Proxy-Authorization") value presenting the credentials for a
    /// request of the method to the target (path and query); nullopt when they cannot be presented
    /// (always for NTLM).
    std::optional<std::string> authorizationValue(const HXCredentials& credentials, const std::string& method,
                                                  const std::string& target);
    /// The login presenting the credentials on the connection (NTLM only).
    platform::net::HTTPConnectionLogin connectionLogin(const HXCredentials& credentials);

    /// One challenge as parsed: the scheme (lower case) and its parameters (names in lower case).
    struct Challenge {
        std::string scheme;
        std::vector<std::pair<std::string, std::string>> parameters;
        std::string parameter(std::string_view name) const;
        bool has(std::string_view name) const;
    };
    /// Every challenge of one header value; nullopt when it is malformed.
    [[nodiscard]] static std::optional<std::vector<Challenge>> parseChallenges(std::string_view value);

private:
    HXAuthentication() = default;
    /// Takes the challenge when it is one this object can answer.
    bool adopt(const Challenge& challenge);

    mutable std::mutex mutex_;
    Scheme scheme_ = Scheme::Basic;
    std::string realm_;
    std::string nonce_;
    std::string opaque_;
    unsigned nonceCount_ = 0;
    bool used_ = false;
};

}  // namespace quillet
