#pragma once

#include <string>
#include <string_view>

namespace platform::bytes {

/// Two lower-case hex digits a byte.
std::string hexEncode(std::string_view bytes);

/// The value (0 to 15) of a hex digit of either case, or -1 for any other character.
int hexDigitValue(char c);

}  // namespace platform::bytes
