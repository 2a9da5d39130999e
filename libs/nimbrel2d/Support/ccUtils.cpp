#include "libs/nimbrel2d/Support/ccUtils.h"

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

}  // namespace nimbrel2d
