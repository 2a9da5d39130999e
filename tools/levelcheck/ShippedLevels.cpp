/*
 * Lists every shipped level as a civilization and position pair, in the order LevelOrder gives
 * civilizations.
 */
#include "tools/levelcheck/ShippedLevels.h"

#include "Classes/Vantorals/General/LevelOrder.h"

namespace vantorals::levelcheck {

const std::vector<ShippedLevel>& shippedLevels() {
    // Built once on the first call. Positions run from 1 to levelCount, so a count of zero or less
    // adds no levels for that civilization.
    static const std::vector<ShippedLevel> levels = [] {
        std::vector<ShippedLevel> all;
        for (const std::string& civilization : LevelOrder::civilizationNames()) {
            const int count = LevelOrder::levelCount(civilization);
            for (int position = 1; position <= count; ++position) all.push_back({civilization, position});
        }
        return all;
    }();
    return levels;
}

}  // namespace vantorals::levelcheck
