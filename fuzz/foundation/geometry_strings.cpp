// The lenient readers of "{x, y}", "{w, h}" and "{{x, y}, {w, h}}" on any text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/foundation/GeometryStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::CGPointFromString(text);
    platform::CGSizeFromString(text);
    platform::CGRectFromString(text);
    return 0;
}
