#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Ref.h"
#include "platform/graphics/Image.h"
#include "tests/libs/nimbrel2d/EncodedBytes.h"
#include "tests/support/GLFixture.h"

namespace nimbrel2d::testing_support {

/// A straight (not premultiplied) colour, the same record the GL read-backs give.
using Colour = testsupport::RGBA;

/// A picture of width x height whose pixel (x, y), y = 0 the top row, has straight colour fill(x, y).
using Fill = std::function<Colour(unsigned x, unsigned y)>;

/// An image with alpha (drawn premultiplied, as a bitmap with alpha is) or an opaque one.
platform::Ref<platform::Image> makeImage(unsigned width, unsigned height, const Fill& fill, bool withAlpha);
/// The image as a PNG file (straight alpha; RGB when opaque) and as an opaque JPEG file.
Bytes pngFile(unsigned width, unsigned height, const Fill& fill, bool withAlpha);
Bytes jpegFile(unsigned width, unsigned height, const Fill& fill);

/// A picture of four solid quadrants, the same ones in every test so read-backs know what to expect.
Colour quadrant(unsigned x, unsigned y, unsigned width, unsigned height);
inline constexpr Colour kTopLeft{255, 0, 0, 255};
inline constexpr Colour kTopRight{0, 255, 0, 255};
inline constexpr Colour kBottomLeft{0, 0, 255, 255};
inline constexpr Colour kBottomRight{255, 255, 0, 255};

/// A version-2 PVR file: the 52-byte header, then `data`.
struct PvrHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t formatCode = 0;
    std::uint32_t dataLength = 0;
    std::uint32_t alphaMask = 0;
    const char* tag = "PVR!";
};
Bytes pvrFile(const PvrHeader& header, const Bytes& data);
/// Uncompressed RGBA8888 (code 0x12) or RGB565 (code 0x13) levels of the quadrant picture, level 0
/// first, each level `levels` halving down to 1 x 1 pixel; the header's data length covers them.
Bytes pvrQuadrantsRGBA8888(unsigned side, unsigned levels);
Bytes pvrQuadrantsRGB565(unsigned side);

/// A CCZ file: the 16-byte big-endian header (signature, compression type, version, a reserved word,
/// the inflated length) followed by `body` as it is.
Bytes cczFile(std::uint16_t type, std::uint16_t version, std::uint32_t length, const Bytes& body,
              const char* signature = "CCZ!");
/// Containers of `content`: CCZ (version 2, zlib body) and gzip.
Bytes cczContainer(const Bytes& content);
Bytes gzipContainer(const Bytes& content);

/// The header fields of a TGA file that tests vary.
struct TgaHeader {
    unsigned char type = 2;
    int width = 2, height = 2;
    unsigned char depth = 24;
    unsigned char descriptor = 0;
    Bytes id;
    // Colour-map entries of 24 bits, carried by the file although the image does not use them.
    int colourMapEntries = 0;
};
/// A TGA file: the 18-byte header, the image id, the colour map, then `pixels` as they are.
Bytes tgaFile(const TgaHeader& header, const Bytes& pixels);

}  // namespace nimbrel2d::testing_support
