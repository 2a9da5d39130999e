#include "platform/graphics/JpegCodec.h"

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "platform/graphics/BitmapContext.h"

// libjpeg's default error handler exits the process; ours longjmps back to the function that set
// the jump. Those functions keep only plain locals and work on objects owned by their caller, so
// the jump skips no destructor.

namespace platform {

namespace {

struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOnError(j_common_ptr common) {
    std::longjmp(reinterpret_cast<ErrorManager*>(common->err)->jump, 1);
}

/// libjpeg only warns about corrupt or missing data and then makes up the rest of the picture;
/// a half-invented image is refused like a broken one. Odd metadata is tolerated.
void refuseCorruptData(j_common_ptr common, int level) {
    if (level >= 0) return;
    const int code = common->err->msg_code;
    if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC) return;
    jumpOnError(common);
}

void printNothing(j_common_ptr) {}

/// A progressive picture is refined by each of its scans, and each scan passes over the whole
/// picture: a file of thousands of tiny scans costs thousands of passes. Encoders write about ten;
/// a picture of more scans than this is refused.
constexpr int kMaxScans = 100;

/// Called while the scans are taken in, after each row of blocks.
void refuseTooManyScans(j_common_ptr common) {
    if (reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > kMaxScans) jumpOnError(common);
}

void installErrorManager(ErrorManager& error) {
    jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOnError;
    error.manager.emit_message = refuseCorruptData;
    error.manager.output_message = printNothing;
}

class Decompressor {
public:
    Decompressor() {
        installErrorManager(error_);
        info_.err = &error_.manager;
        progress_.progress_monitor = refuseTooManyScans;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct info_{};
    ErrorManager error_{};
    jpeg_progress_mgr progress_{};
};

bool readHeader(jpeg_decompress_struct* info, ErrorManager* error, jpeg_progress_mgr* progress,
                std::span<const std::uint8_t> bytes, ImageRaster* header) {
    if (setjmp(error->jump)) return false;
    jpeg_create_decompress(info);
    info->progress = progress;
    jpeg_mem_src(info, bytes.data(), bytes.size());
    jpeg_read_header(info, TRUE);
    header->colorSpace =
        info->jpeg_color_space == JCS_GRAYSCALE ? ImageColorSpace::Gray : ImageColorSpace::RGB;
    header->bitsPerComponent = static_cast<unsigned>(info->data_precision);
    header->alphaInfo = ImageAlphaInfo::None;
    info->out_color_space = JCS_EXT_RGBA;
    return true;
}

bool readRows(jpeg_decompress_struct* info, ErrorManager* error, const ImageRaster* raster) {
    if (setjmp(error->jump)) return false;
    jpeg_start_decompress(info);
    if (info->output_width != raster->width || info->output_height != raster->height ||
        info->output_components != 4) {
        return false;
    }
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = raster->rgba.get() + std::size_t{info->output_scanline} * raster->width * 4;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

/// Collects the compressed bytes in a vector.
struct VectorDestination {
    jpeg_destination_mgr manager;
    std::vector<std::uint8_t>* out;
};

VectorDestination& destinationOf(j_compress_ptr info) {
    return *reinterpret_cast<VectorDestination*>(info->dest);
}

void startDestination(j_compress_ptr info) {
    VectorDestination& destination = destinationOf(info);
    destination.out->resize(16 * 1024);
    destination.manager.next_output_byte = destination.out->data();
    destination.manager.free_in_buffer = destination.out->size();
}

boolean growDestination(j_compress_ptr info) {
    VectorDestination& destination = destinationOf(info);
    const std::size_t used = destination.out->size();
    destination.out->resize(used * 2);
    destination.manager.next_output_byte = destination.out->data() + used;
    destination.manager.free_in_buffer = destination.out->size() - used;
    return TRUE;
}

void finishDestination(j_compress_ptr info) {
    VectorDestination& destination = destinationOf(info);
    destination.out->resize(destination.out->size() - destination.manager.free_in_buffer);
}

class Compressor {
public:
    explicit Compressor(std::vector<std::uint8_t>* out) {
        installErrorManager(error_);
        info_.err = &error_.manager;
        destination_.manager.init_destination = startDestination;
        destination_.manager.empty_output_buffer = growDestination;
        destination_.manager.term_destination = finishDestination;
        destination_.out = out;
    }
    ~Compressor() { jpeg_destroy_compress(&info_); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    jpeg_compress_struct info_{};
    ErrorManager error_{};
    VectorDestination destination_{};
};

bool writeRows(jpeg_compress_struct* info, ErrorManager* error, jpeg_destination_mgr* destination,
               const std::uint8_t* rgbx, unsigned width, unsigned height, int quality) {
    if (setjmp(error->jump)) return false;
    jpeg_create_compress(info);
    info->dest = destination;
    info->image_width = width;
    info->image_height = height;
    info->input_components = 4;
    info->in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        JSAMPROW row = const_cast<std::uint8_t*>(rgbx + std::size_t{info->next_scanline} * width * 4);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

}  // namespace

bool looksLikeJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<ImageRaster> decodeJpeg(std::span<const std::uint8_t> bytes) {
    Decompressor decompressor;
    ImageRaster raster;
    if (!readHeader(&decompressor.info_, &decompressor.error_, &decompressor.progress_, bytes, &raster))
        return std::nullopt;
    if (!raster.allocate(decompressor.info_.image_width, decompressor.info_.image_height))
        return std::nullopt;
    if (!readRows(&decompressor.info_, &decompressor.error_, &raster)) return std::nullopt;
    return raster;
}

std::optional<PixelSize> jpegPixelSize(std::span<const std::uint8_t> bytes) {
    Decompressor decompressor;
    ImageRaster header;
    if (!readHeader(&decompressor.info_, &decompressor.error_, &decompressor.progress_, bytes, &header))
        return std::nullopt;
    return PixelSize{decompressor.info_.image_width, decompressor.info_.image_height};
}

std::vector<std::uint8_t> encodeJpeg(const Image& image, float quality) {
    // JPEG has no alpha: draw the picture over black first.
    auto rgbx = std::make_unique_for_overwrite<std::uint8_t[]>(image.raster().byteCount());
    BitmapContext(rgbx.get(), image.width(), image.height(), BitmapLayout::RGBX).clearAndDrawImage(image);

    std::vector<std::uint8_t> encoded;
    Compressor compressor(&encoded);
    const int percent = static_cast<int>(std::lround(std::clamp(quality, 0.0f, 1.0f) * 100));
    if (!writeRows(&compressor.info_, &compressor.error_, &compressor.destination_.manager, rgbx.get(),
                   image.width(), image.height(), percent)) {
        return {};
    }
    return encoded;
}

}  // namespace platform
