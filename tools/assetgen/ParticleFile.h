#pragma once

#include "platform/foundation/Value.h"
#include "tools/assetgen/Manifest.h"

namespace assetgen {

/// The emitter property list of a particle file: every key the particle loader reads, gravity mode.
platform::Value particleProperties(const ParticleRecipe& particle);

}  // namespace assetgen
