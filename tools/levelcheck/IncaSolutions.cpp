// How each level of the Inca is won.
#include "tools/levelcheck/LevelSolution.h"

namespace vantorals::levelcheck {

const std::vector<LevelSolution>& incaSolutions() {
    static const std::vector<LevelSolution> solutions = {
        {"Inca", 1, {cut(330, 560, 630, 560)}},
        // The red ball rests on the arrow: it drops once the bow has shot.
        {"Inca", 2, {cut(240, 540, 360, 540), wait(2), cut(700, 500, 780, 500)}},
        {"Inca", 3, {cut(640, 560, 760, 560), wait(1), cut(60, 560, 260, 560)}},
        // Red drops before the log comes back under it; blue then lands on the log resting at its
        // left end and rolls off it into its amphora.
        {"Inca", 4, {cut(380, 520, 500, 520), wait(5), cut(440, 595, 560, 595)}},
        {"Inca", 5, {cut(240, 560, 360, 560)}},
        {"Inca", 6, {cut(340, 600, 460, 600), wait(1), cut(480, 600, 600, 600)}},
        // Red drops onto the lift's low end as it rises and is thrown over the wall; blue rolls the
        // whole lift, so it falls short of the wall only once the lift is on its way down.
        {"Inca", 7, {wait(2.55), cut(555, 600, 615, 600), wait(2.5), cut(360, 590, 420, 590)}},
        // Red floats over the volcano until the big grey ball stops it; let go at the start, the grey
        // ball would drop into the red amphora: it is cut as it reaches the far end of its swing, over
        // the volcano's detector.
        {"Inca", 8, {cut(350, 530, 440, 530), cut(70, 560, 190, 560), wait(1.7), cut(540, 615, 740, 615)}},
        {"Inca", 9, {cut(700, 560, 900, 560), wait(1.5), cut(420, 480, 530, 480)}},
        // Each landed ball turns the branches the way the next one must roll.
        {"Inca",
         10,
         {cut(420, 560, 540, 560), wait(2), cut(640, 560, 760, 560), wait(2.5), cut(180, 560, 300, 560)}},
        // The grey ball stays over the blue amphora; the red ball falls past the paddle's tip while
        // it stands upright, and the paddle keeps turning on its chain.
        {"Inca", 11, {cut(175, 560, 235, 560), wait(3), cut(560, 590, 640, 590)}},
        // Red rolls over the platform while it bridges the gap; blue falls through once it has gone.
        {"Inca", 12, {wait(3), cut(230, 560, 350, 560), wait(2.5), cut(130, 560, 250, 560)}},
        {"Inca", 13, {cut(140, 560, 260, 560), wait(3), cut(780, 560, 900, 560)}},
        // The logs roll together: red drops while they rest at their left ends, blue while they rest
        // at their right ends.
        {"Inca", 14, {wait(1.1), cut(120, 580, 240, 580), wait(4), cut(720, 580, 840, 580)}},
        // Blue drops while the moving amphora is away from its own; red drops into the moving one
        // while it rests over the blue amphora, where it would stop blue.
        {"Inca", 15, {wait(1.5), cut(665, 500, 745, 500), wait(2.6), cut(600, 600, 700, 600)}},
        // The crossbow shoots the red ball against the slanted roof, which turns it aside.
        {"Inca",
         16,
         {cut(640, 580, 760, 580), wait(2), cut(760, 170, 820, 110), wait(1.5), cut(140, 560, 260, 560)}},
        // The grey ball stays over the blue amphora; the big red ball is cut while it swings over the
        // detector, not out past it.
        {"Inca", 17, {cut(830, 560, 900, 560), wait(2.4), cut(380, 600, 580, 600)}},
        // The balloon carries the red ball up the roof into its corner, where it settles over the amphora.
        {"Inca", 18, {cut(730, 560, 850, 560), cut(140, 80, 260, 80), wait(3), cut(380, 495, 600, 495)}},
        {"Inca", 19, {cut(440, 75, 500, 75), wait(2), cut(30, 560, 150, 560)}},
        // The gate drops the red ball; the swinging blue ball is cut on its way out over its amphora
        // and the wall behind stops it; the grey ball stays over the green amphora.
        {"Inca",
         20,
         {cut(380, 580, 450, 580), wait(4.9), cut(560, 590, 700, 590), wait(1), cut(900, 580, 960, 580)}},
    };
    return solutions;
}

}  // namespace vantorals::levelcheck
