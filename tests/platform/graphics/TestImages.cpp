#include "tests/platform/graphics/TestImages.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>

namespace platform::testing {

namespace {
void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void flush(png_structp) {}

bool write(png_structp png, png_infop info, const PngFile* file, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, file->width, file->height, file->bitDepth, file->colorType,
                 file->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!file->palette.empty()) {
        png_set_PLTE(png, info, file->palette.data(), static_cast<int>(file->palette.size()));
    }
    if (!file->paletteAlpha.empty()) {
        png_set_tRNS(png, info, file->paletteAlpha.data(), static_cast<int>(file->paletteAlpha.size()),
                     nullptr);
    }
    if (file->keyColour) png_set_tRNS(png, info, nullptr, 0, &*file->keyColour);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}
}  // namespace

Bytes writePng(const PngFile& file) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    png_set_write_fn(png, &out, append, flush);
    std::vector<png_bytep> rows;
    for (const Bytes& row : file.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    if (!write(png, info, &file, rows.data())) out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
[[noreturn]] void jumpBack(j_common_ptr common) {
    std::longjmp(reinterpret_cast<JpegError*>(common->err)->jump, 1);
}

bool compress(jpeg_compress_struct* info, JpegError* error, unsigned char** out, unsigned long* size,
              unsigned width, unsigned height, const Bytes* samples, JpegSamples kind, int quality,
              bool progressive) {
    if (setjmp(error->jump)) return false;
    jpeg_create_compress(info);
    jpeg_mem_dest(info, out, size);
    info->image_width = width;
    info->image_height = height;
    info->input_components = kind == JpegSamples::Grey ? 1 : kind == JpegSamples::RGB ? 3 : 4;
    info->in_color_space = kind == JpegSamples::Grey  ? JCS_GRAYSCALE
                           : kind == JpegSamples::RGB ? JCS_RGB
                                                      : JCS_CMYK;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    if (progressive) jpeg_simple_progression(info);
    jpeg_start_compress(info, TRUE);
    const unsigned stride = width * static_cast<unsigned>(info->input_components);
    while (info->next_scanline < height) {
        JSAMPROW row = const_cast<JSAMPLE*>(samples->data() + std::size_t{info->next_scanline} * stride);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}
}  // namespace

Bytes writeJpeg(unsigned width, unsigned height, const Bytes& samples, JpegSamples kind, int quality,
                bool progressive) {
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpBack;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Bytes out;
    if (compress(&info, &error, &buffer, &size, width, height, &samples, kind, quality, progressive)) {
        out.assign(buffer, buffer + size);
    }
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

std::optional<Bytes> readPngAsRgba(const Bytes& png, unsigned* width, unsigned* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return std::nullopt;
    *width = image.width;
    *height = image.height;
    return pixels;
}

}  // namespace platform::testing
