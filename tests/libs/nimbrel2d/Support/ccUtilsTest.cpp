/*
 * Checks that ccNextPOT rounds up to the next power of two, keeps powers of two as they are and
 * maps 0 to 0.
 */
#include <gtest/gtest.h>

#include "libs/nimbrel2d/Support/ccUtils.h"

namespace nimbrel2d {
namespace {

TEST(ccNextPOT, RoundsUpToPowersOfTwo) {
    const struct {
        uint32_t in, out;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {64, 64}, {480, 512}, {1024, 1024}, {1025, 2048}};
    for (const auto& c : cases) EXPECT_EQ(c.out, ccNextPOT(c.in)) << c.in;
}

}  // namespace
}  // namespace nimbrel2d
