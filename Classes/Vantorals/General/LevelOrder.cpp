/*
 * Maps a civilization name and a 1-based level number to a level-file stem through four fixed
 * play-order tables. It derives the level and diamond counts from the sizes of those tables. Every
 * lookup goes through orderOf, so any name other than "Vikings", "Inca" or "Bonus" is served
 * Rome's table.
 */
#include "Classes/Vantorals/General/LevelOrder.h"

namespace vantorals {

namespace {

// The stems were authored out of file order; the play order is what players know.
const std::vector<std::string> romeOrder = {
    "RomeLevel1",  "RomeLevel2",  "RomeLevel3",  "RomeLevel4",  "RomeLevel6",  "RomeLevel5",  "RomeLevel21",
    "RomeLevel8",  "RomeLevel9",  "RomeLevel22", "RomeLevel12", "RomeLevel23", "RomeLevel11", "RomeLevel7",
    "RomeLevel10", "RomeLevel17", "RomeLevel15", "RomeLevel13", "RomeLevel16", "RomeLevel14"};
const std::vector<std::string> vikingsOrder = {
    "VikingsLevel2",  "VikingsLevel3",  "VikingsLevel4",  "VikingsLevel6",  "VikingsLevel7",
    "VikingsLevel8",  "VikingsLevel10", "VikingsLevel9",  "VikingsLevel11", "VikingsLevel15",
    "VikingsLevel19", "VikingsLevel16", "VikingsLevel22", "VikingsLevel12", "VikingsLevel5",
    "VikingsLevel17", "VikingsLevel18", "VikingsLevel21", "VikingsLevel14", "VikingsLevel20"};
const std::vector<std::string> incaOrder = {
    "IncaLevel1",  "IncaLevel3",  "IncaLevel6",  "IncaLevel9",  "IncaLevel10", "IncaLevel15", "IncaLevel8",
    "IncaLevel23", "IncaLevel16", "IncaLevel17", "IncaLevel19", "IncaLevel18", "IncaLevel11", "IncaLevel7",
    "IncaLevel12", "IncaLevel13", "IncaLevel14", "IncaLevel22", "IncaLevel21", "IncaLevel20"};
const std::vector<std::string> bonusOrder = {"BonusLevel1", "BonusLevel5", "BonusLevel7", "BonusLevel6",
                                             "BonusLevel8", "BonusLevel4", "BonusLevel3", "BonusLevel2",
                                             "BonusLevel9", "BonusLevel10"};

// The comparison is exact and case-sensitive, so "vikings" falls through to Rome's table.
const std::vector<std::string>& orderOf(const std::string& civilization) {
    if (civilization == "Vikings") return vikingsOrder;
    if (civilization == "Inca") return incaOrder;
    if (civilization == "Bonus") return bonusOrder;
    return romeOrder;
}

}  // namespace

const std::vector<std::string>& LevelOrder::civilizationNames() {
    static const std::vector<std::string> names = {"Rome", "Vikings", "Inca", "Bonus"};
    return names;
}

int LevelOrder::levelCount(const std::string& civilization) {
    return static_cast<int>(orderOf(civilization).size());
}

std::optional<std::string> LevelOrder::levelStem(const std::string& civilization, int number) {
    const std::vector<std::string>& order = orderOf(civilization);
    // Positions run from 1 to the table size. For Rome, number 5 gives order[4], which is
    // "RomeLevel6"; 0, negative numbers and 21 give nullopt.
    if (number < 1 || number > static_cast<int>(order.size())) return std::nullopt;
    return order[number - 1];
}

int LevelOrder::diamondCount(const std::string& civilization) {
    // For Rome this is 2 × 20 = 40.
    return kDiamondsPerLevel * levelCount(civilization);
}

int LevelOrder::civilizationsDiamondCount() {
    int total = 0;
    for (const std::string& civilization : civilizationNames()) {
        // Bonus diamonds are left out, so the total is 40 + 40 + 40 = 120. A civilization added to
        // civilizationNames would be counted here unless it is excluded too.
        if (civilization != "Bonus") total += diamondCount(civilization);
    }
    return total;
}

}  // namespace vantorals
