#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace quillet {

/// A URL string from a domain and a path (joined as they are) and query parameters.
std::optional<std::string> urlStringUsingDomain(const std::string& domain, const std::string& path,
                                                const platform::Value& params);

/// A URL string from a base, which may carry a query already, and query parameters appended in the
/// dictionary's order. The base keeps its own delimiters; each parameter key and value is escaped on
/// its own, so "&", "=", "#" or "+" in a value stay part of that value. Parameters that are not
/// strings are left out, as is everything when `params` is not a dictionary. nullopt for a base with
/// more than one "?".
std::optional<std::string> urlStringUsingBaseUrl(const std::string& base, const platform::Value& params);

/// The text with every byte but the unreserved ones percent-escaped, as a query key or value.
std::string percentEscapedComponent(std::string_view text);
/// The text with each "%" and two hex digits turned back into its byte; other text, a lone "%"
/// included, stays as it is.
std::string percentDecodedComponent(std::string_view text);

}  // namespace quillet
