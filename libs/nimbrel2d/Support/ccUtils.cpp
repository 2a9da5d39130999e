/*
 * Small helpers for texture sizing and for comparing text without case.
 */
#include "libs/nimbrel2d/Support/ccUtils.h"

#include <algorithm>
#include <cctype>

#include "platform/bytes/Text.h"

namespace nimbrel2d {

uint32_t ccNextPOT(uint32_t x) {
    // Subtracting one first keeps an exact power in place: 64 becomes 63, the shifts fill it to
    // 63, and adding one gives 64 again.
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

std::string ccLowerCased(std::string text) { return platform::bytes::asciiLowercased(text); }

}  // namespace nimbrel2d
