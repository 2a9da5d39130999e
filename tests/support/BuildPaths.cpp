/*
 * Returns the build's source, bundle and executable paths as the configured header's macros give
 * them.
 */
#include "tests/support/BuildPaths.h"

#include "ConfiguredPaths.h"

namespace testsupport {

const char* sourceFolder() { return VANTORALS_SOURCE_DIR; }
const char* bundleFolder() { return VANTORALS_BUNDLE_DIR; }
const char* gameExecutable() { return VANTORALS_EXECUTABLE; }

}  // namespace testsupport
