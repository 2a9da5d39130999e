#pragma once

#include <string>

#include "platform/foundation/Geometry.h"

namespace platform {

/// Text forms of the geometry records, as sprite-sheet and particle files store them:
/// "{x, y}", "{w, h}" and "{{x, y}, {w, h}}", numbers in their shortest exact form.
std::string NSStringFromCGPoint(CGPoint point);
std::string NSStringFromCGSize(CGSize size);
std::string NSStringFromCGRect(CGRect rect);

/// Lenient readers of those forms: the numbers are taken in order wherever they stand (braces,
/// commas and spaces are optional), and missing ones are 0.
CGPoint CGPointFromString(const std::string& text);
CGSize CGSizeFromString(const std::string& text);
CGRect CGRectFromString(const std::string& text);

}  // namespace platform
