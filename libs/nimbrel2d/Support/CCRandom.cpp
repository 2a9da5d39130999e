#include "libs/nimbrel2d/Support/CCRandom.h"

#include <random>

namespace nimbrel2d {

namespace {
// Seeded with 1 at start, as the C library's generator is.
std::minstd_rand0& generator() {
    static std::minstd_rand0 engine(1);
    return engine;
}
}  // namespace

void CCRandom::seed(unsigned seed) { generator().seed(seed); }

int CCRandom::next() { return static_cast<int>(generator()() - std::minstd_rand0::min()); }

}  // namespace nimbrel2d
