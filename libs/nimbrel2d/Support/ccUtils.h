#pragma once

#include <cstdint>
#include <string>

namespace nimbrel2d {

/// The smallest power of two not below x (0 gives 0), used to size textures.
uint32_t ccNextPOT(uint32_t x);

/// The text with its ASCII letters lower-cased: file suffixes and URL parts compare without case.
std::string ccLowerCased(std::string text);

}  // namespace nimbrel2d
