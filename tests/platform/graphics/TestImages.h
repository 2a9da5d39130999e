#pragma once

#include <png.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::testing {

using Bytes = std::vector<std::uint8_t>;

/// A PNG written directly with libpng, rows given as they are stored in the file.
struct PngFile {
    unsigned width = 0;
    unsigned height = 0;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    Bytes paletteAlpha;                     // tRNS of a palette image
    std::optional<png_color_16> keyColour;  // tRNS of a grey or RGB image
    /// Keyword and text of zTXt chunks, written before the image data.
    std::vector<std::pair<std::string, std::string>> compressedText;
    std::vector<Bytes> rows;
};
Bytes writePng(const PngFile& file);

/// A grey 8-bit PNG of `rows` (one byte a pixel) whose compressed stream goes on past the last
/// row with `extraBytes` zero bytes no row takes; then, when asked, one more image data chunk after
/// the stream's end, with a wrong checksum.
Bytes greyPngWithDataPastLastRow(const std::vector<Bytes>& rows, std::size_t extraBytes,
                                 bool brokenChunkAfter);

/// A JPEG written directly with libjpeg from samples of 1 (grey), 3 (RGB) or 4 (CMYK) bytes a pixel.
enum class JpegSamples { Grey, RGB, CMYK };
Bytes writeJpeg(unsigned width, unsigned height, const Bytes& samples, JpegSamples kind, int quality,
                bool progressive = false);
/// A progressive RGB JPEG that sends every bit of every coefficient of each component in a scan of
/// its own: 2,112 scans, about the most a valid file can have.
Bytes writeJpegOfEveryScan(unsigned width, unsigned height, const Bytes& rgb);

/// 8-bit RGBA of a PNG read directly with libpng, for cross-checks.
std::optional<Bytes> readPngAsRgba(const Bytes& png, unsigned* width, unsigned* height);

}  // namespace platform::testing
