#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantorals {

/// The order in which each civilization's levels are played: level n (counted from 1) of a
/// civilization is a level stem of the level file.
class LevelOrder {
public:
    /// "Rome", "Vikings", "Inca", "Bonus", in that order.
    static const std::vector<std::string>& civilizationNames();
    /// How many levels the civilization has (20, or 10 for "Bonus"); an unknown name counts as Rome.
    static int levelCount(const std::string& civilization);
    /// The stem of level n of the civilization (an unknown name uses Rome's order), or nullopt when
    /// the civilization has no level n.
    static std::optional<std::string> levelStem(const std::string& civilization, int number);

    /// The most diamonds a level holds: the level's panel has a slot for each.
    static constexpr int kDiamondsPerLevel = 2;
    /// The diamonds of all the civilization's levels, the total its room and the map show (40, or 20
    /// for "Bonus").
    static int diamondCount(const std::string& civilization);
    /// The diamonds of "Rome", "Vikings" and "Inca" together (120), the total the bonus room's offer
    /// shows and the gift asks for.
    static int civilizationsDiamondCount();
};

}  // namespace vantorals
