#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

/// Whether the arrays and dictionaries of an XML or binary property list nest at most `limit`
/// levels deep, measured without recursion. libplist parses recursively, so a hostile file nested
/// many thousands deep would overflow the stack: such input is refused before it gets there.
/// Binary lists whose structure cannot be followed (bad offsets, cycles), or whose shared objects
/// would expand into far more nodes than the file holds references, are refused as well.
bool propertyListNestingWithin(std::string_view bytes, std::size_t limit);

}  // namespace platform
