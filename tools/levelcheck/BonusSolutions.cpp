// How each level of the bonus room is won: its buttons move the platforms, its chains are cut.
#include "tools/levelcheck/LevelSolution.h"

namespace vantorals::levelcheck {

const std::vector<LevelSolution>& bonusSolutions() {
    static const std::vector<LevelSolution> solutions = {
        // The button opens both trapdoors; the balls drop through them.
        {"Bonus", 1, {pressButton(0), wait(1), cut(150, 540, 250, 540), cut(390, 540, 490, 540)}},
        // The balls wait on the fireworks shelf; the candle, let down on its detector, lights the rocket
        // whose burst throws them out to either side.
        {"Bonus", 2, {cut(290, 540, 390, 540), cut(410, 540, 510, 540), wait(1.5), pressButton(0)}},
        // One gate sinks, the other rises; each ball rolls through its gate to its amphora.
        {"Bonus",
         3,
         {pressButton(0), pressButton(1), wait(0.5), cut(60, 540, 160, 540), cut(800, 540, 900, 540)}},
        // Blue drops through the open gap; then the bridge closes it for red to cross.
        {"Bonus",
         4,
         {cut(430, 570, 530, 570), wait(2.4), pressButton(0), wait(0.5), cut(190, 575, 290, 575)}},
        // The lower trapdoors start open and each button opens an upper one as it shuts the other
        // column's lower one: red drops, its button shuts the right column again, then blue drops.
        {"Bonus",
         5,
         {cut(200, 575, 300, 575), cut(600, 575, 700, 575), wait(1), pressButton(1), wait(1.5),
          pressButton(1), wait(0.5), pressButton(0)}},
        // The first trapdoor is opened for red, then shut again so that blue rolls on to the second.
        {"Bonus",
         6,
         {pressButton(0), cut(40, 585, 140, 585), wait(4), pressButton(0), pressButton(1),
          cut(150, 585, 250, 585)}},
        // Blue crosses the bridge; with the bridge gone, red drops into the gap.
        {"Bonus", 7, {cut(750, 565, 850, 565), wait(5), pressButton(0), wait(0.5), cut(630, 565, 730, 565)}},
        // The pusher throws red off one end of the shelf, then, on its way back, blue off the other.
        {"Bonus",
         8,
         {cut(560, 555, 640, 555), wait(1.5), pressButton(0), wait(2), cut(660, 565, 740, 565), wait(1.5),
          pressButton(0)}},
        // The grey ball swings over the red amphora, which it must not fall into, and through the end of the
        // cannon's arc: red is let down into the cannon so as to be fired while it swings out of the way.
        {"Bonus",
         9,
         {cut(750, 540, 850, 540), pressButton(1), pressButton(0), wait(1.5), cut(80, 540, 180, 540)}},
        // Yellow and blue are let down first; the table, pulled aside, throws yellow off its shelf through
        // the circling diamond and leaves red hanging free.
        {"Bonus",
         10,
         {cut(350, 540, 450, 540), cut(830, 540, 930, 540), wait(1.5), pressButton(0), wait(0.5),
          cut(670, 480, 770, 480)}},
    };
    return solutions;
}

}  // namespace vantorals::levelcheck
