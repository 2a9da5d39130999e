// A compiled zone file's bytes as the time zone reader takes them: any zone it accepts answers
// offsets and dates for any time.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/TimeZone.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto zone =
        platform::TimeZone::fromData(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!zone) return 0;
    for (double time : {-1e12, -1.0, 0.0, 1782889200.0, 1e12}) zone->dateAt(time);
    return 0;
}
