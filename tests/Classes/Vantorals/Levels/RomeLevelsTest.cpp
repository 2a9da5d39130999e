// How each level of Rome is won.
#include <gtest/gtest.h>

#include "tests/Classes/Vantorals/Levels/LevelSolution.h"

namespace vantorals::test {
namespace {

const LevelSolution kRome[] = {
    {"Rome", 1, {cut(400, 535, 530, 535)}},
    {"Rome", 2, {cut(200, 545, 320, 545)}},
    {"Rome", 3, {cut(180, 545, 300, 545), cut(540, 560, 780, 560)}},
    {"Rome", 4, {cut(640, 565, 760, 565), wait(1.5), cut(320, 480, 440, 480)}},
    {"Rome", 5, {cut(540, 515, 660, 515), cut(760, 530, 880, 530)}},
    {"Rome", 6, {cut(440, 520, 560, 520), cut(690, 560, 870, 560)}},
    {"Rome", 7, {cut(60, 540, 180, 540)}},
    // The shuttling platform must be out of the ball's way.
    {"Rome", 8, {wait(1), cut(360, 570, 480, 570)}},
    // The trapdoor first, then the ball above it.
    {"Rome", 9, {cut(320, 500, 420, 500), wait(1.5), cut(470, 570, 580, 570)}},
};

INSTANTIATE_TEST_SUITE_P(Rome, LevelSolutionTest, testing::ValuesIn(kRome), solutionName);

}  // namespace
}  // namespace vantorals::test
