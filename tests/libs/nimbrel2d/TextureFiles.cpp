/*
 * Builds in-memory image files for the texture-loading tests. Pictures are described by a Fill
 * function of straight colours. makeImage turns them into premultiplied platform Images, and
 * pngFile and jpegFile encode those. The fixed four-quadrant picture is laid out byte by byte as
 * uncompressed PVR levels. pvrFile, cczFile and tgaFile write their headers around whatever
 * payload a test passes, so tests can also build headers that disagree with their data. PVR fields
 * are written little-endian through putLittleEndian32, while the CCZ header is written big-endian
 * inline.
 */
#include "tests/libs/nimbrel2d/TextureFiles.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PixelMath.h"
#include "platform/graphics/PngCodec.h"

namespace nimbrel2d::testing_support {

using platform::BitmapLayout;
using platform::Image;
using platform::Ref;

// Writes one 4-byte pixel per (x, y), row 0 first, with each channel passed through
// pixel::multiply with the alpha in use. Without alpha, fill's a is ignored and 255 is used for
// both the multiply and the fourth byte.
Ref<Image> makeImage(unsigned width, unsigned height, const Fill& fill, bool withAlpha) {
    // The size_t widening happens before the multiplications, so width * height * 4 is not
    // computed in unsigned.
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const Colour c = fill(x, y);
            std::uint8_t* p = &pixels[(std::size_t{y} * width + x) * 4];
            const unsigned a = withAlpha ? c.a : 255;
            p[0] = platform::pixel::multiply(c.r, a);
            p[1] = platform::pixel::multiply(c.g, a);
            p[2] = platform::pixel::multiply(c.b, a);
            p[3] = std::uint8_t(a);
        }
    }
    auto image = Ref<Image>::adopt(new Image);
    // The layout has to match the bytes just written: premultiplied RGBA when alpha was applied,
    // RGBX when every fourth byte is 255.
    const auto layout = withAlpha ? BitmapLayout::PremultipliedRGBA : BitmapLayout::RGBX;
    // A bitmap the platform rejects throws, so callers never receive an uninitialised image.
    if (!image->initWithBitmap(pixels.data(), width, height, layout)) throw std::runtime_error("no image");
    return image;
}

Bytes pngFile(unsigned width, unsigned height, const Fill& fill, bool withAlpha) {
    const auto png = platform::encodePng(*makeImage(width, height, fill, withAlpha));
    return Bytes(png.begin(), png.end());
}

Bytes jpegFile(unsigned width, unsigned height, const Fill& fill) {
    // JPEG has no alpha, so the image is always built opaque; 1.0f is the quality argument passed
    // to the encoder.
    const auto jpeg = platform::encodeJpeg(*makeImage(width, height, fill, false), 1.0f);
    return Bytes(jpeg.begin(), jpeg.end());
}

// Halves round down, so on odd sides the middle row and column fall to the right and bottom: width
// 5 puts x 0..1 left and 2..4 right. On a 1 x 1 level, x < 0 and y < 0 are both false, giving
// kBottomRight.
Colour quadrant(unsigned x, unsigned y, unsigned width, unsigned height) {
    const bool left = x < width / 2, top = y < height / 2;
    if (top) return left ? kTopLeft : kTopRight;
    return left ? kBottomLeft : kBottomRight;
}

namespace {

// Least significant byte first: 52 is written as 0x34 00 00 00.
void putLittleEndian32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(value >> shift));
}

// Levels of the quadrant picture, the level's top row first, each pixel written by `put`.
template <class Put>
Bytes quadrantLevels(unsigned side, unsigned levels, Put put) {
    Bytes data;
    // Each level halves the side, clamped at 1, and draws its own quadrant picture at that size:
    // side 8 with 5 levels writes levels of 8, 4, 2, 1 and 1 pixels a side.
    for (unsigned level = 0, size = side; level<levels; ++level, size = size> 1 ? size / 2 : 1)
        for (unsigned y = 0; y < size; ++y)
            for (unsigned x = 0; x < size; ++x) put(data, quadrant(x, y, size, size));
    return data;
}

}  // namespace

// The header comes to 52 bytes: eleven 32-bit words (height before width), the four tag bytes,
// then the surface count. dataLength is written as given and not compared with data.size(), so
// tests can make the header and the payload disagree. header.tag must point to at least four
// bytes.
Bytes pvrFile(const PvrHeader& header, const Bytes& data) {
    Bytes file;
    putLittleEndian32(file, 52);
    putLittleEndian32(file, header.height);
    putLittleEndian32(file, header.width);
    putLittleEndian32(file, 0);  // mipmap count: not read
    putLittleEndian32(file, header.formatCode);
    putLittleEndian32(file, header.dataLength);
    for (int unread = 0; unread < 4; ++unread) putLittleEndian32(file, 0);  // bpp, red, green, blue masks
    putLittleEndian32(file, header.alphaMask);
    file.insert(file.end(), header.tag, header.tag + 4);
    putLittleEndian32(file, 1);  // surfaces
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

Bytes pvrQuadrantsRGBA8888(unsigned side, unsigned levels) {
    const Bytes data = quadrantLevels(side, levels, [](Bytes& out, Colour c) {
        // Four bytes per pixel, straight from the quadrant colours, all of which have alpha 255.
        out.insert(out.end(), {c.r, c.g, c.b, c.a});
    });
    // The data length covers every level together, not just level 0.
    return pvrFile({side, side, 0x12, std::uint32_t(data.size()), 0xFF000000}, data);
}

Bytes pvrQuadrantsRGB565(unsigned side) {
    const Bytes data = quadrantLevels(side, 1, [](Bytes& out, Colour c) {
        // Keeps the top 5, 6 and 5 bits of red, green and blue: kTopLeft gives (255 >> 3) << 11 =
        // 0xF800, and kTopRight gives (255 >> 2) << 5 = 0x07E0. The two bytes are then stored low
        // byte first.
        const unsigned pixel = (c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3);
        out.push_back(static_cast<unsigned char>(pixel & 0xFF));
        out.push_back(static_cast<unsigned char>(pixel >> 8));
    });
    // The alpha mask is 0 because the format has no alpha.
    return pvrFile({side, side, 0x13, std::uint32_t(data.size()), 0}, data);
}

Bytes cczFile(std::uint16_t type, std::uint16_t version, std::uint32_t length, const Bytes& body,
              const char* signature) {
    // The first four bytes of signature are copied, so it must have at least four.
    Bytes file(signature, signature + 4);
    // Type goes in the high half of the first word and version in the low half, followed by a zero
    // reserved word and the length, each most significant byte first: type 0, version 2 gives 00
    // 00 00 02.
    for (const std::uint32_t value : {std::uint32_t(type) << 16 | version, 0u, length})
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(static_cast<unsigned char>(value >> shift));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

Bytes cczContainer(const Bytes& content) {
    // The header's length is the inflated size, content.size(), not the size of the compressed
    // body.
    return cczFile(0, 2, std::uint32_t(content.size()), deflateStream(content, 15));
}

// The +16 on the window size follows zlib's convention for a gzip wrapper rather than the zlib one
// used for CCZ.
Bytes gzipContainer(const Bytes& content) { return deflateStream(content, 15 + 16); }

Bytes tgaFile(const TgaHeader& h, const Bytes& pixels) {
    // The 16-bit fields are split low byte first. A colour map is declared (type 1, 24-bit
    // entries) only when entries are requested. The first-entry and origin fields stay zero, and
    // width and height are cut to their low 16 bits.
    Bytes file = {static_cast<unsigned char>(h.id.size()),
                  static_cast<unsigned char>(h.colourMapEntries ? 1 : 0),
                  h.type,
                  0,
                  0,
                  static_cast<unsigned char>(h.colourMapEntries),
                  static_cast<unsigned char>(h.colourMapEntries >> 8),
                  static_cast<unsigned char>(h.colourMapEntries ? 24 : 0),
                  0,
                  0,
                  0,
                  0,
                  static_cast<unsigned char>(h.width),
                  static_cast<unsigned char>(h.width >> 8),
                  static_cast<unsigned char>(h.height),
                  static_cast<unsigned char>(h.height >> 8),
                  h.depth,
                  h.descriptor};
    file.insert(file.end(), h.id.begin(), h.id.end());
    // Three filler bytes per map entry, matching the declared 24-bit entry size.
    file.insert(file.end(), size_t(h.colourMapEntries) * 3, 0xEE);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

}  // namespace nimbrel2d::testing_support
