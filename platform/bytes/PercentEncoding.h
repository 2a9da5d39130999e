#pragma once

#include <string>
#include <string_view>

namespace platform::bytes {

/// What a percent-encoder makes of a "%" that already starts an escape ("%" and two hex digits).
enum class ExistingEscapes { Encoded, Kept };

/// The text with every byte but ASCII letters, digits and those in `kept` written as "%" and two
/// upper-case hex digits.
std::string percentEncode(std::string_view text, std::string_view kept,
                          ExistingEscapes existing = ExistingEscapes::Encoded);

/// The text with each "%" and two hex digits turned back into its byte; anything else, a lone "%"
/// included, stays as it is.
std::string percentDecode(std::string_view text);

}  // namespace platform::bytes
