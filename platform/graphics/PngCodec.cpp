#include "platform/graphics/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/graphics/PixelMath.h"

// libpng reports errors by longjmp. Every function below that calls setjmp keeps only plain locals
// and works on objects owned by its caller, so the jump skips no destructor.

namespace platform {

namespace {

[[noreturn]] void jumpOnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
    /// The picture's height and interlacing, set once its rows are being read (height 0 before).
    png_uint_32 height = 0;
    bool interlaced = false;
    /// Reading ended because every row was in.
    bool stoppedAfterLastRow = false;
};

/// Whether libpng holds every row: the last row of the (last) pass is read.
bool lastRowRead(png_structp png, const MemoryInput& input) {
    if (input.height == 0) return false;
    return input.interlaced ? png_get_current_pass_number(png) >= 7
                            : png_get_current_row_number(png) >= input.height;
}

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    // After the last row libpng would inflate whatever compressed data follows, however much, only
    // to see the stream end: reading stops at the last row instead.
    if (lastRowRead(png, *input)) {
        input->stoppedAfterLastRow = true;
        png_error(png, "every row is read");
    }
    if (input->size - input->offset < length) png_error(png, "truncated");
    std::memcpy(out, input->data + input->offset, length);
    input->offset += length;
}

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

/// libpng believes a chunk's declared length and allocates it before reading the chunk: 46 bytes of
/// file could claim gigabytes. Reading therefore goes through an allocator that refuses any single
/// block above the largest row libpng can be asked for (its default width limit of 1,000,000
/// pixels at 16-bit RGBA, 8 MB); the picture itself is allocated by us, under the image-size rule.
/// libpng meets a refusal with an error, or by skipping an ancillary chunk.
constexpr png_alloc_size_t kMaxBlockBytes = 16u << 20;

/// What may stand between the signature and the image data: the header, palette, transparency and
/// a few notes (text, colour profile, dates) fit many times over. A file with more is refused
/// before libpng reads any of it, so reading a header costs little whatever the file holds.
constexpr std::size_t kMaxBytesBeforeImageData = std::size_t{1} << 20;
constexpr unsigned kMaxChunksBeforeImageData = 64;

/// How far a look over a file's chunks goes: to the first image data, or to the end chunk.
enum class ChunkLook { ToImageData, ToEnd };

/// Follows the chunks by their lengths alone (nothing decompressed, no checksum computed) from
/// the signature: true when each is there whole up to where the look ends, the first is the
/// header, and no more than the budget stands before the image data.
bool chunksAreWhole(std::span<const std::uint8_t> bytes, ChunkLook look) {
    constexpr std::size_t kFraming = 12;  // length, type and checksum
    std::size_t at = 8;
    unsigned chunks = 0;
    bool imageData = false;
    for (;;) {
        if (bytes.size() - at < kFraming) return false;
        const std::uint32_t length = png_get_uint_32(&bytes[at]);
        if (length > bytes.size() - at - kFraming) return false;
        const std::string_view type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        if (chunks == 0 && type != "IHDR") return false;
        if (type == "IDAT") {
            if (look == ChunkLook::ToImageData) return true;
            imageData = true;
        } else if (type == "IEND") {
            return imageData;
        }
        at += kFraming + length;
        if (!imageData && (++chunks > kMaxChunksBeforeImageData || at > kMaxBytesBeforeImageData))
            return false;
    }
}

png_voidp boundedMalloc(png_structp, png_alloc_size_t size) {
    return size <= kMaxBlockBytes ? std::malloc(size) : nullptr;
}
void plainFree(png_structp, png_voidp block) { std::free(block); }

/// Owns libpng's structures for one read or one write.
template <bool kWrite>
class PngStructs {
public:
    PngStructs() {
        if constexpr (kWrite) {
            png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnPngError, ignoreWarning);
        } else {
            png_ = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, jumpOnPngError, ignoreWarning,
                                            nullptr, boundedMalloc, plainFree);
            // Only the chunks the pixels need are read; the others (text, profiles, unknown
            // ones) are skipped unread, never decompressed.
            if (png_) png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        }
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngStructs() {
        if constexpr (kWrite) {
            png_destroy_write_struct(&png_, &info_);
        } else {
            png_destroy_read_struct(&png_, &info_, nullptr);
        }
    }
    PngStructs(const PngStructs&) = delete;
    PngStructs& operator=(const PngStructs&) = delete;
    bool valid() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

/// Reads the header into `header` and asks libpng for 8-bit RGBA rows whatever the file holds.
bool readPngHeader(png_structp png, png_infop info, ImageRaster* header, png_uint_32* width,
                   png_uint_32* height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    header->alphaInfo =
        (colorType & PNG_COLOR_MASK_ALPHA) || transparency ? ImageAlphaInfo::Last : ImageAlphaInfo::None;
    header->colorSpace = (colorType & PNG_COLOR_MASK_COLOR) ? ImageColorSpace::RGB : ImageColorSpace::Gray;
    // A palette's entries are 8-bit colours whatever the depth of the indices.
    header->bitsPerComponent = colorType == PNG_COLOR_TYPE_PALETTE ? 8 : png_get_bit_depth(png, info);

    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == std::size_t{*width} * 4;
}

/// One read of a PNG in memory: libpng's structures over the bytes, with the signature and the
/// header read (when the chunks are whole as far as `look` goes and the header reads) at
/// construction.
struct PngRead {
    PngRead(std::span<const std::uint8_t> bytes, ChunkLook look) : input{bytes.data(), bytes.size(), 0} {
        if (!looksLikePng(bytes) || !chunksAreWhole(bytes, look) || !structs.valid()) return;
        png_set_read_fn(structs.png(), &input, readFromMemory);
        headerRead = readPngHeader(structs.png(), structs.info(), &raster, &width, &height);
    }
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;

    PngStructs<false> structs;
    MemoryInput input;
    /// The header's description of the picture; its pixels are the caller's to allocate.
    ImageRaster raster;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool headerRead = false;
};

/// Reads every row and stops there: what follows the last row is not decompressed. (The chunks
/// were seen whole up to the end chunk before, so a file cut anywhere is still refused.)
bool readPngRows(png_structp png, png_infop info, png_bytepp rows, MemoryInput* input) {
    if (setjmp(png_jmpbuf(png))) return input->stoppedAfterLastRow;
    input->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    input->height = png_get_image_height(png, info);
    png_read_image(png, rows);
    return true;
}

bool writePngRows(png_structp png, png_infop info, const ImageRaster* raster, int colorType, png_bytepp rows,
                  PngCompression compression) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (compression == PngCompression::None) {
        png_set_compression_level(png, 0);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_IHDR(png, info, raster->width, raster->height, 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (colorType == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

std::vector<png_bytep> rowPointers(std::uint8_t* pixels, unsigned width, unsigned height) {
    std::vector<png_bytep> rows(height);
    for (unsigned y = 0; y < height; ++y) rows[y] = pixels + std::size_t{y} * width * 4;
    return rows;
}

}  // namespace

bool looksLikePng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

std::optional<ImageRaster> decodePng(std::span<const std::uint8_t> bytes) {
    PngRead read(bytes, ChunkLook::ToEnd);
    if (!read.headerRead || !read.raster.allocate(read.width, read.height)) return std::nullopt;
    std::vector<png_bytep> rows = rowPointers(read.raster.rgba.get(), read.width, read.height);
    if (!readPngRows(read.structs.png(), read.structs.info(), rows.data(), &read.input)) return std::nullopt;
    return std::move(read.raster);
}

std::optional<PixelSize> pngPixelSize(std::span<const std::uint8_t> bytes) {
    const PngRead read(bytes, ChunkLook::ToImageData);
    if (!read.headerRead) return std::nullopt;
    return PixelSize{read.width, read.height};
}

std::vector<std::uint8_t> encodePng(const Image& image, PngCompression compression) {
    const ImageRaster& raster = image.raster();
    // PNG keeps straight colours.
    std::vector<std::uint8_t> straight;
    std::uint8_t* pixels = raster.rgba.get();
    if (raster.isPremultiplied()) {
        straight.assign(pixels, pixels + raster.byteCount());
        for (std::size_t i = 0; i < straight.size(); i += 4) {
            for (int c = 0; c < 3; ++c)
                straight[i + c] = pixel::unpremultiply(straight[i + c], straight[i + 3]);
        }
        pixels = straight.data();
    }
    std::vector<png_bytep> rows = rowPointers(pixels, raster.width, raster.height);
    const int colorType = isOpaque(raster.alphaInfo) ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA;

    std::vector<std::uint8_t> encoded;
    PngStructs<true> structs;
    if (!structs.valid()) return {};
    if (compression == PngCompression::None) {
        // Stored data is the rows (a filter byte each) plus a little framing: reserved at once, the
        // output is not copied again as it grows.
        const std::size_t rowBytes =
            std::size_t{raster.width} * (colorType == PNG_COLOR_TYPE_RGB ? 3 : 4) + 1;
        const std::size_t stored = rowBytes * raster.height;
        encoded.reserve(stored + stored / 256 + 1024);
    }
    png_set_write_fn(structs.png(), &encoded, appendToVector, flushNothing);
    if (!writePngRows(structs.png(), structs.info(), &raster, colorType, rows.data(), compression)) return {};
    return encoded;
}

}  // namespace platform
