// The JSON parser on any bytes; whatever it accepts must write and read back as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "Quillet/core/json/QLJsonParser.h"
#include "Quillet/core/json/QLJsonWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quillet::QLJsonParser parser;
    parser.setMaxDepth(0);  // the stack-safe limit alone
    const std::optional<platform::Value> value = parser.fragmentWithString(text);
    if (!value) return 0;
    quillet::QLJsonWriter writer;
    writer.setMaxDepth(0);
    writer.setHumanReadable(size % 2 == 1);
    const std::optional<std::string> written = writer.stringWithFragment(*value);
    if (!written) std::abort();
    const std::optional<platform::Value> again = parser.fragmentWithString(*written);
    if (!again || !(*again == *value)) std::abort();
    return 0;
}
