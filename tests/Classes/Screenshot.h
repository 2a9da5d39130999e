#pragma once

#include <string>

#include "tests/support/GLFixture.h"

namespace vantorals::test {

/// Reads back the framebuffer's `width` x `height` pixels, and keeps them as
/// "<build>/screenshots/<name>.png" for a person to look at.
testsupport::Pixels readScreenshot(unsigned frameBuffer, int width, int height, const std::string& name);

}  // namespace vantorals::test
