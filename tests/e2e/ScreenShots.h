#pragma once

#include <optional>
#include <string>

#include "tests/e2e/VirtualDisplay.h"

namespace e2e {

/// Keeps the screen as "<build>/screenshots/e2e/<name>.png", for a person (and CI's artefacts) to
/// look at, once what slides or fades in has come to rest, or after a few seconds on a screen whose
/// animations never stop; false when it could not be written. At the end of the test's process,
/// "<build>/screenshots/e2e-contact-sheet.png" is drawn again from every screenshot kept so far.
/// With `watched`, only that area of the screen need have come to rest.
bool keepScreenshot(VirtualDisplay& display, const std::string& name,
                    std::optional<VirtualDisplay::Area> watched = std::nullopt);

}  // namespace e2e
