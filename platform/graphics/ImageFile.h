#pragma once

#include <string>

namespace platform {

class Image;

/// Encode `image` and write it to `path` whole or not at all (a temporary file beside it, then a
/// rename). False when encoding or writing failed; an existing file is then left as it was.
bool writePngFile(const Image& image, const std::string& path);
bool writeJpegFile(const Image& image, const std::string& path, float quality);

}  // namespace platform
