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
};

}  // namespace vantorals
