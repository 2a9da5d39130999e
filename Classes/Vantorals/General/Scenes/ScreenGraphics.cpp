/*
 * Holds the one installed ScreenGraphics in a file-level pointer. install sets or clears it, and
 * shared asserts that it is set before dereferencing it.
 */
#include "Classes/Vantorals/General/Scenes/ScreenGraphics.h"

#include "platform/foundation/Assert.h"

namespace vantorals {

namespace {
ScreenGraphics* installed = nullptr;
}

void ScreenGraphics::install(ScreenGraphics* graphics) { installed = graphics; }

ScreenGraphics& ScreenGraphics::shared() {
    PF_ASSERT(installed, "ScreenGraphics: none installed");
    return *installed;
}

}  // namespace vantorals
