// How each level of the Inca is won.
#include <gtest/gtest.h>

#include "tests/Classes/Vantorals/Levels/LevelSolution.h"

namespace vantorals::test {
namespace {

const LevelSolution kInca[] = {
    {"Inca", 1, {cut(330, 560, 630, 560)}},
    // The red ball rests on the arrow: it drops once the bow has shot.
    {"Inca", 2, {cut(240, 540, 360, 540), wait(2), cut(700, 500, 780, 500)}},
    {"Inca", 3, {cut(640, 560, 760, 560), wait(1), cut(60, 560, 260, 560)}},
    // The red ball falls once the log has rolled past the amphora to the left.
    {"Inca", 4, {cut(220, 560, 340, 560), wait(2), cut(540, 560, 660, 560)}},
    {"Inca", 5, {cut(240, 560, 360, 560)}},
    {"Inca", 6, {cut(340, 600, 460, 600), wait(1), cut(480, 600, 600, 600)}},
};

INSTANTIATE_TEST_SUITE_P(Inca, LevelSolutionTest, testing::ValuesIn(kInca), solutionName);

}  // namespace
}  // namespace vantorals::test
