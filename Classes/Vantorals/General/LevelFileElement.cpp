/*
 * Reads attributes of one TreeXML element, converting text to numbers, integers and booleans
 * through platform::Value.
 */
#include "Classes/Vantorals/General/LevelFileElement.h"

#include <cmath>

#include "Classes/TreeXML.h"
#include "platform/foundation/Value.h"

namespace vantorals {

namespace {

platform::Value valueOf(const TreeXMLElement* element, std::string_view attribute) {
    std::optional<std::string> text = TreeXML::valueOfAttributeNamed(attribute, element);
    // An absent attribute becomes an empty Value, not a Value of empty text.
    return text ? platform::Value(std::move(*text)) : platform::Value();
}

}  // namespace

bool LevelFileElement::has(std::string_view attribute) const {
    return TreeXML::valueOfAttributeNamed(attribute, element_).has_value();
}

std::string LevelFileElement::string(std::string_view attribute) const {
    // Absent and empty attributes both read as "", so has() is the only way to tell them apart.
    return TreeXML::valueOfAttributeNamed(attribute, element_).value_or("");
}

float LevelFileElement::number(std::string_view attribute) const {
    const double value = valueOf(element_, attribute).doubleValue();
    // Rejects NaN, infinities and magnitudes above kLargestNumber before narrowing to float. For
    // example, a parsed 12.5 gives 12.5f, and 2e7 gives 0.
    return std::isfinite(value) && std::fabs(value) <= kLargestNumber ? static_cast<float>(value) : 0;
}

int LevelFileElement::integer(std::string_view attribute) const {
    return valueOf(element_, attribute).intValue();
}

bool LevelFileElement::boolean(std::string_view attribute) const {
    return valueOf(element_, attribute).boolValue();
}

}  // namespace vantorals
