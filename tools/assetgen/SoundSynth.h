#pragma once

#include <filesystem>
#include <vector>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

constexpr int kSampleRate = 44100;

/// The samples (mono, -1..1) of a short synthesised effect or a music loop. A tune starts and
/// ends on silence at a note boundary, so it loops without a click.
std::vector<float> synthesise(const SoundRecipe& sound);

/// Writes mono samples as an MP3 file (libsndfile's MPEG encoder); throws std::runtime_error.
void writeMp3(const std::vector<float>& samples, const std::filesystem::path& file);

}  // namespace assetgen
