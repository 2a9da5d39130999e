// How each level of the Vikings is won.
#include "tools/levelcheck/LevelSolution.h"

namespace vantorals::levelcheck {

const std::vector<LevelSolution>& vikingsSolutions() {
    static const std::vector<LevelSolution> solutions = {
        {"Vikings", 1, {cut(330, 540, 430, 540)}},
        {"Vikings", 2, {cut(130, 540, 230, 540), cut(530, 550, 630, 550)}},
        // One swipe through both chains of the red ball; the grey one above the red amphora stays.
        {"Vikings", 3, {cut(530, 560, 710, 560), cut(770, 540, 870, 540)}},
        {"Vikings", 4, {cut(110, 540, 210, 540), cut(210, 560, 310, 560)}},
        // Each ball drops as the ship comes to rest under it: the left one first, the right one a
        // crossing later.
        {"Vikings", 5, {wait(2.9), cut(190, 540, 290, 540), wait(6.6), cut(710, 540, 810, 540)}},
        // The heavy blue ball turns the bounced red one back into its amphora, then drops into its own.
        {"Vikings", 6, {cut(100, 540, 200, 540), wait(5), cut(720, 500, 820, 500)}},
        // The balloon rises under the roof into its corner; the ball drops once it hangs still.
        {"Vikings", 7, {cut(250, 70, 350, 70), wait(3), cut(500, 470, 620, 470)}},
        // The cannon's shot would fly past its amphora: the heavy blue ball stops it, then drops.
        {"Vikings", 8, {cut(110, 540, 210, 540), wait(5), cut(730, 450, 830, 450)}},
        // The shuttling platform never leaves both amphoras open: red drops while it is away to the
        // right, blue once it has gone back to the left.
        {"Vikings", 9, {wait(1.7), cut(390, 540, 490, 540), wait(2.8), cut(510, 550, 610, 550)}},
        {"Vikings", 10, {cut(260, 80, 260, 30), cut(750, 540, 850, 540)}},
        // Blue rolls over the shut trapdoor to its amphora; then the trapdoor opens for red.
        {"Vikings", 11, {cut(100, 545, 200, 545), wait(3), cut(460, 460, 560, 460), cut(370, 565, 470, 565)}},
        // The ball first lands on the catapult's arm, then the rope is cut.
        {"Vikings", 12, {cut(640, 540, 740, 540), wait(1.5), cut(730, 120, 770, 40)}},
        // The grey ball over the blue amphora stays; red would roll off the right-hand ledge and out,
        // so the heavy green ball stays until red has come back off it into the red amphora.
        {"Vikings", 13, {cut(650, 575, 750, 575), cut(250, 565, 350, 565), wait(4), cut(850, 470, 950, 470)}},
        {"Vikings", 14, {cut(150, 540, 250, 540), cut(510, 570, 610, 570)}},
        // The two cannons' shots cross under the swinging grey ball: blue first, fired as it swings
        // right on its second swing, then red, close behind, before it swings back.
        {"Vikings", 15, {wait(3.5), cut(770, 540, 870, 540), wait(1.1), cut(90, 540, 190, 540)}},
        // The bounced red ball would fly over the raised amphora: the heavy blue ball turns it down
        // into it, then drops into its own.
        {"Vikings", 16, {cut(100, 540, 200, 540), wait(6), cut(780, 480, 880, 480)}},
        {"Vikings", 17, {cut(150, 560, 250, 560), cut(810, 540, 910, 540)}},
        // The grey ball hangs where the balloon drags the red one: it goes first.
        {"Vikings",
         18,
         {cut(510, 470, 610, 470), cut(610, 70, 710, 70), wait(3), cut(340, 470, 460, 470),
          cut(770, 540, 870, 540)}},
        // The crossbow's shot would fly over both amphoras: the heavy green ball turns it back first.
        {"Vikings", 19, {cut(700, 80, 700, 30), wait(4), cut(310, 450, 410, 450)}},
        // The cannon fires twice: red first, turned back by the heavy blue ball; blue goes once red is
        // in; green rolls into the cannon last and flies over where blue hung, to the far wall.
        {"Vikings",
         20,
         {cut(110, 530, 210, 530), wait(4), cut(730, 435, 830, 435), wait(1.5), cut(10, 545, 110, 545)}},
    };
    return solutions;
}

}  // namespace vantorals::levelcheck
