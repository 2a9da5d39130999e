// A 401 or 407 challenge as a server or proxy may send it: split into challenges, turned into an
// authentication object, answered, and challenged again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Quillet/system/HTTP/HXHTTPRequest/HXAuthentication.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string value(reinterpret_cast<const char*>(data), size);
    (void)quillet::HXAuthentication::parseChallenges(value);  // refusing it is fine
    const std::vector<std::pair<std::string, std::string>> headers{{"WWW-Authenticate", value}};
    const auto authentication = quillet::HXAuthentication::fromResponse(headers, false);
    if (!authentication) return 0;
    if (authentication->authenticatesConnection())
        authentication->connectionLogin({"user", "pass\"word", "DOMAIN"});
    else
        authentication->authorizationValue({"user", "pass\"word"}, "GET", "/path?q=1");
    authentication->acceptsNewChallenge(headers, false);
    return 0;
}
