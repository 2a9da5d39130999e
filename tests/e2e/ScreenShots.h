#pragma once

#include <string>

#include "tests/e2e/VirtualDisplay.h"

namespace e2e {

/// Keeps the screen as "<build>/screenshots/e2e/<name>.png", for a person (and CI's artefacts) to
/// look at, once what slides or fades in has come to rest, or after a few seconds on a screen whose
/// animations never stop; false when it could not be written.
bool keepScreenshot(VirtualDisplay& display, const std::string& name);

}  // namespace e2e
