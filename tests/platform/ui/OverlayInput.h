#pragma once

#include <gtest/gtest.h>

#include "tests/support/ToolkitOverlay.h"

namespace testsupport {

/// A test over the toolkit's window shown on a game window (see ToolkitOverlay).
class OverlayInput : public testing::Test, protected ToolkitOverlay {};

}  // namespace testsupport
