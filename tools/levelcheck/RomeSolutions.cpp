// How each level of Rome is won.
#include "tools/levelcheck/LevelSolution.h"

namespace vantorals::levelcheck {

const std::vector<LevelSolution>& romeSolutions() {
    static const std::vector<LevelSolution> solutions = {
        {"Rome", 1, {cut(400, 535, 530, 535)}},
        // The big grey ball, let go first, rolls down the ramp and flies over the stop to the far
        // diamond, which the small one, rolling off slower, falls short of.
        {"Rome", 2, {cut(640, 545, 760, 545), wait(3.5), cut(200, 545, 320, 545)}},
        {"Rome", 3, {cut(180, 545, 300, 545), cut(540, 560, 780, 560)}},
        // Blue first, falling clear before the shelf, let go on the left, swings through its way.
        {"Rome", 4, {cut(600, 600, 700, 600), wait(1.5), cut(320, 480, 440, 480)}},
        // Red first: it glances off the hanging blue ball onto the ramp. Dropped after blue, it
        // would follow it into the blue amphora; blue goes once its swing has settled.
        {"Rome", 5, {cut(740, 600, 800, 600), wait(1.3), cut(780, 500, 880, 500)}},
        // The blue ball's amphora is off to the left: cut from its right chain, it swings on the left
        // one and is let go on its way left, into the funnel over the amphora.
        {"Rome", 6, {cut(440, 515, 560, 515), cut(800, 515, 870, 515), wait(0.5), cut(640, 570, 760, 570)}},
        // The grey ball rolls into the gap under the green one and fills it; dropped first, green
        // would fall into the gap itself.
        {"Rome", 7, {cut(130, 525, 250, 525), wait(3.5), cut(270, 560, 380, 560)}},
        // The grey ball rolls down the long shelf into the gap; the red ball, dropped while the
        // shuttling platform is away, rolls over it. Dropped sooner, red reaches the gap first.
        {"Rome", 8, {cut(20, 400, 120, 400), wait(4.5), cut(250, 565, 350, 565)}},
        // The trapdoor first: it opens slowly and tips anything resting on it to the left, so the red
        // ball is let go only once the trapdoor has turned away from under it.
        {"Rome", 9, {cut(320, 500, 420, 500), wait(2), cut(470, 570, 580, 570)}},
        {"Rome", 10, {cut(140, 540, 260, 540), cut(280, 560, 400, 560)}},
        // The lid opens slowly on its braked hinge and tips the big grey ball off; the blue ball drops
        // once it is open: sooner, it would roll off the lid with the grey one.
        {"Rome",
         11,
         {cut(600, 500, 700, 500), wait(0.25), cut(500, 580, 620, 580), wait(1.5), cut(750, 595, 850, 595)}},
        {"Rome", 12, {cut(40, 160, 120, 160), cut(700, 560, 880, 560)}},
        // The grey ball fills the gap in the shelf before the green ball rolls over it into the
        // fountain.
        {"Rome", 13, {cut(160, 400, 260, 400), wait(4), cut(300, 450, 410, 450)}},
        // The red ball drops before the hammer would strike it on its chain.
        {"Rome", 14, {cut(150, 500, 250, 500), wait(1.5), cut(90, 580, 170, 580)}},
        // The trapdoor under the green ball opens slowly on its braked hinge; the green ball drops once
        // it is open: sooner, it would roll off it short of its amphora.
        {"Rome", 15, {cut(720, 520, 770, 520), cut(340, 300, 440, 300), wait(2), cut(772, 570, 900, 570)}},
        // The lid opens slowly on its braked hinge and lets the statue down; the red ball drops once
        // it is open: sooner, it would land on the lid and roll off past its amphora.
        {"Rome", 16, {cut(640, 500, 740, 500), cut(350, 540, 450, 540), wait(2.5), cut(560, 590, 660, 590)}},
        // The shuttling platforms move as mirror images, so the two balls' ways are never clear at
        // once: green passes while the right platform is away, yellow once the left one has gone back.
        // On a platform a ball rolls off.
        {"Rome", 17, {wait(0.8), cut(670, 565, 770, 565), wait(2.45), cut(330, 555, 430, 555)}},
        // The big grey ball swings through the cannon's arc, and let go it would drop into the green
        // amphora: blue is fired while it is out of the way.
        {"Rome", 18, {cut(520, 450, 600, 450), wait(2.4), cut(710, 560, 810, 560)}},
        // The grey ball swings through the trampoline's bounce: green drops so as to pass behind it.
        // Red waits for the slow trapdoor under it to open.
        {"Rome",
         19,
         {cut(185, 580, 235, 580), wait(1), cut(70, 580, 160, 580), wait(1), cut(780, 540, 900, 540)}},
        // The trapdoor opens before the ball above it drops; the big grey ball swings through the
        // crossbow's flight, and let go it would drop into the yellow amphora: the crossbow is fired
        // while it swings out of the way.
        {"Rome",
         20,
         {cut(650, 500, 750, 500), wait(1.5), cut(800, 570, 910, 570), wait(0.9), cut(40, 160, 120, 160)}},
    };
    return solutions;
}

}  // namespace vantorals::levelcheck
