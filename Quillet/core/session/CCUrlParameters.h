#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace quillet {

/// The form text of a dictionary: "key=value" pairs joined by "&" in the dictionary's order, each
/// key and value percent-escaped. Values are texts or numbers (printed "%f" at full precision);
/// other entries are left out.
std::string urlEncodedDictionary(const platform::Value::Dictionary& dictionary);

/// The query parameters of a link, each key and value percent-decoded: nullopt without "?" or with
/// nothing after it. Only pieces of exactly one "=" count.
std::optional<platform::Value::Dictionary> paramDictionaryFromUrlString(const std::string& link);

}  // namespace quillet
