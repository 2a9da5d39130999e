#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/URL.h"

namespace quillet {

/// The name and value of a request parameter as it is meant, before any encoding.
using OAParameter = std::pair<std::string, std::string>;

/// The text an OAuth signature covers: the method, the base URL (scheme and host in lower case, the
/// port only when it is not the scheme's usual one, no query) and every parameter, those of the URL's
/// query among them, each name and value percent-encoded, sorted by name and then by value.
std::string OASignatureBaseString(std::string_view method, const platform::net::URL& url,
                                  std::vector<OAParameter> parameters);

/// The key a signature is made with: both secrets percent-encoded and joined by "&".
std::string OASigningKey(std::string_view consumerSecret, std::string_view tokenSecret);

}  // namespace quillet
