#pragma once

#include <string>
#include <string_view>

namespace quillet {

/// Signs OAuth requests with HMAC-SHA1.
class OAHMAC_SHA1SignatureProvider {
public:
    /// The signature method's name, as requests carry it.
    std::string name() const { return "HMAC-SHA1"; }
    /// The HMAC-SHA1 of the text's bytes under the secret's bytes, in Base64 (28 characters).
    std::string signClearText(std::string_view text, std::string_view secret) const;
};

}  // namespace quillet
