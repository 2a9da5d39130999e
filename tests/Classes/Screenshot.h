#pragma once

#include <string>

#include "libs/nimbrel2d/CCNode.h"
#include "tests/support/GLFixture.h"

namespace vantorals::test {

/// Reads back the framebuffer's `width` x `height` pixels, and keeps them as
/// "<build>/screenshots/<name>.png" for a person to look at.
testsupport::Pixels readScreenshot(unsigned frameBuffer, int width, int height, const std::string& name);

/// Each text label under `panel`, however deep, is on the 1024 x 768 screen, shows its ink, and
/// stands on the panels' parchment: most of what is not its ink around its letters is the panel,
/// none of it a drawn heading's white letters.
void expectTextOnItsPanel(nimbrel2d::CCNode* panel, const testsupport::Pixels& pixels);

/// How many pixels of the screen's `rows` lowest rows show the panels' parchment.
int parchmentInBottomRows(const testsupport::Pixels& pixels, int rows);

}  // namespace vantorals::test
