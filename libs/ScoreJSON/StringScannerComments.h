#pragma once

#include <string>

#include "platform/foundation/StringScanner.h"

namespace scorejson {

/// Line breaks as comments see them: U+000A, U+000C, U+000D, U+0085, U+2028 and U+2029.
bool isLinebreakCharacter(char16_t character);

/// The comment helpers of the byte scanner, on the platform's string scanner.
/// After "//": `out` (may be null) gets the text up to the line break, and the scanner moves past
/// the line breaks that follow. NO when no "//" is next.
bool scanCPlusPlusStyleComment(platform::StringScanner& scanner, std::string* out);
/// After "/*": `out` (may be null) gets the text up to "*/" (perhaps none) and the scanner moves
/// past it. NO when no "/*" is next; throws "NSGenericException" when the comment has no end or
/// holds another "/*".
bool scanCStyleComment(platform::StringScanner& scanner, std::string* out);

}  // namespace scorejson
