#pragma once

#include <string>
#include <vector>

namespace vantorals::levelcheck {

/// A level of the game by its civilization and position in that civilization's play order.
struct ShippedLevel {
    std::string civilization;
    int position;
};

/// Every level the game ships, civilization by civilization in play order.
const std::vector<ShippedLevel>& shippedLevels();

}  // namespace vantorals::levelcheck
