// Any bytes read as a property list either give a value or are refused with a reason; a value read
// must survive the binary writing preferences and archives use, unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::PropertyList;
    std::string error;
    const auto value = PropertyList::fromData({reinterpret_cast<const char*>(data), size}, &error);
    if (!value) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto binary = PropertyList::toData(*value, PropertyList::Format::Binary);
    if (!binary) return 0;  // a date beyond the binary range has no binary form
    const auto again = PropertyList::fromData(*binary);
    if (!again || !(*again == *value)) std::abort();
    return 0;
}
