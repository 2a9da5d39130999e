// Text with comments in it, as a hand-edited file may hold them. Walking it comment by comment
// always ends, every comment read is well-formed UTF-8, and a comment that cannot be read raises
// the library's exception rather than anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libs/ScoreJSON/StringScannerComments.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::StringScanner scanner(std::string(reinterpret_cast<const char*>(data), size));
    while (!scanner.isAtEnd()) {
        const std::size_t before = scanner.scanLocation();
        std::string comment;
        try {
            if (!scorejson::scanCPlusPlusStyleComment(scanner, &comment) &&
                !scorejson::scanCStyleComment(scanner, &comment))
                scanner.scanCharacter();
        } catch (const platform::Exception&) {
            scanner.setScanLocation(before + 1);
        }
        if (!platform::isValidUtf8(comment) || scanner.scanLocation() <= before) std::abort();
    }
    return 0;
}
