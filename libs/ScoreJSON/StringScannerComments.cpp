#include "libs/ScoreJSON/StringScannerComments.h"

#include <utility>

#include "platform/foundation/Exception.h"

namespace scorejson {

bool isLinebreakCharacter(char16_t character) {
    switch (character) {
        case u'\n':
        case u'\f':
        case u'\r':
        case u'\u0085':
        case u'\u2028':
        case u'\u2029':
            return true;
        default:
            return false;
    }
}

bool scanCPlusPlusStyleComment(platform::StringScanner& scanner, std::string* out) {
    if (!scanner.scanString("//", nullptr)) return false;
    std::string text;
    // The captured text stops before the first line break character. The following call then
    // consumes the whole run of breaks, so "\r\n" and blank lines after the comment are passed
    // over too.
    scanner.scanUpToCharactersFromSet(isLinebreakCharacter, &text);
    scanner.scanCharactersFromSet(isLinebreakCharacter, nullptr);
    if (out) *out = std::move(text);
    return true;
}

bool scanCStyleComment(platform::StringScanner& scanner, std::string* out) {
    if (!scanner.scanString("/*", nullptr)) return false;
    std::string text;
    scanner.scanUpToString("*/", &text);  // an empty comment passes over nothing
    // Without its end, the scanner has moved to the end of the text.
    if (!scanner.scanString("*/", nullptr))
        platform::raise("NSGenericException", "%s",
                        "Started to scan a C style comment but it wasn't terminated.");
    if (text.find("/*") != std::string::npos)
        platform::raise("NSGenericException", "%s", "C style comments should not be nested.");
    if (out) *out = std::move(text);
    return true;
}

}  // namespace scorejson
