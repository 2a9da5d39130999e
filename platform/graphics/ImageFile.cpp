/*
 * Encodes an Image as PNG or JPEG and writes the bytes with writeFileAtomically, treating an empty
 * encoding as failure.
 */
#include "platform/graphics/ImageFile.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"

namespace platform {

namespace {

bool writeEncoded(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // An empty result is how an encoder reports failure (encodeJpeg returns {} on error), so
    // nothing is written and any existing file is left as it was.
    if (bytes.empty()) return false;  // the encoder refused the image
    return writeFileAtomically(path,
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

bool writePngFile(const Image& image, const std::string& path) {
    return writeEncoded(path, encodePng(image));
}

bool writeJpegFile(const Image& image, const std::string& path, float quality) {
    return writeEncoded(path, encodeJpeg(image, quality));
}

}  // namespace platform
