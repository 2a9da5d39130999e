#include "libs/nimbrel2d/Support/ccUtils.h"

#include <algorithm>
#include <cctype>

namespace nimbrel2d {

uint32_t ccNextPOT(uint32_t x) {
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

std::string ccLowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace nimbrel2d
