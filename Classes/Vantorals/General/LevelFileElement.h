#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantorals {

struct TreeXMLElement;

/// One element of the level file, its attributes read with the platform's lenient conversions: an
/// absent number reads as 0, an absent boolean as false and an absent string as "".
class LevelFileElement {
public:
    /// A number beyond this, or not a number, reads as 0: nothing authored comes near it, and the
    /// physics world's sums would overflow with it.
    static constexpr double kLargestNumber = 1e7;

    explicit LevelFileElement(const TreeXMLElement* element) : element_(element) {}

    bool has(std::string_view attribute) const;
    std::string string(std::string_view attribute) const;
    float number(std::string_view attribute) const;
    int integer(std::string_view attribute) const;
    bool boolean(std::string_view attribute) const;

    /// Filter bits as the level file writes them: the integer's low 16 bits.
    std::uint16_t bits(std::string_view attribute) const {
        return static_cast<std::uint16_t>(integer(attribute));
    }

    const TreeXMLElement* element() const { return element_; }

private:
    const TreeXMLElement* element_;
};

}  // namespace vantorals
