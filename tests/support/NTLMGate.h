#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/HttpExchange.h"

namespace testsupport {

/// The account an NTLM gate lets in.
struct NTLMAccount {
    std::string domain;
    std::string username;
    std::string password;
};

/// MD4 of the bytes (OpenSSL 3 keeps it out of reach behind its legacy provider).
std::array<std::uint8_t, 16> md4(std::string_view bytes);

/// The NTLM handshake of a server or a proxy, put in front of a loopback server's handler: a
/// connection is let through once it presented the account in an NTLMv2 answer (HMAC-MD5 over the
/// MD4 hash of the password); until then its requests are answered 401 (407 for a proxy) with the
/// handshake's next step: a bare "NTLM" challenge, or the server's challenge after the client's
/// first message. A wrong answer is refused with a bare challenge again.
class NTLMGate {
public:
    enum Side { Server, Proxy };
    NTLMGate(Side side, NTLMAccount account);

    /// The reply stopping the request, or nullopt when its connection has been let in.
    std::optional<HttpReply> stop(const HttpRequest& request);

    /// Every answer judged, in order: "<domain>\<user> accepted" or "... refused" (names as sent).
    std::vector<std::string> verdicts() const;

private:
    HttpReply challenge(const std::string& data) const;
    /// Whether an authenticate message answers the challenge with the account's password.
    bool verify(std::string_view message, const std::array<std::uint8_t, 8>& challenge,
                std::string& who) const;

    Side side_;
    NTLMAccount account_;
    mutable std::mutex mutex_;
    std::map<int, std::array<std::uint8_t, 8>> challenges_;  // by connection
    std::set<int> admitted_;
    std::vector<std::string> verdicts_;
};

}  // namespace testsupport
