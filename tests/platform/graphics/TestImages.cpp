/*
 * Builds PNG and JPEG test files in memory, and reads PNGs back for comparison. writePng drives
 * libpng's write calls through a callback that appends to a Bytes buffer.
 * greyPngWithDataPastLastRow assembles the chunks itself with zlib, so the compressed stream can
 * hold more than the image needs. Both JPEG writers go through one libjpeg compressor whose error
 * exit long-jumps back. Library errors come back as an empty Bytes or std::nullopt rather than
 * ending the test program.
 */
#include "tests/platform/graphics/TestImages.h"

#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <span>

namespace platform::testing {

namespace {
// libpng's write callback. The io pointer is the Bytes that writePng registers, so every encoded
// byte lands at its end in write order.
void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void flush(png_structp) {}

bool write(png_structp png, png_infop info, const PngFile* file, png_bytepp rows) {
    // libpng reports errors by long-jumping to this point. Returning false lets writePng drop
    // whatever partial output was already appended.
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
    // With a null alpha array and zero entries, tRNS carries only the single colour that counts as
    // transparent in a grey or RGB image.
    if (file->keyColour) png_set_tRNS(png, info, nullptr, 0, &*file->keyColour);
    // The entries point into file's own strings, so file must outlive this call. zTXt stores each
    // text compressed.
    std::vector<png_text> texts;
    for (const auto& [keyword, text] : file->compressedText) {
        png_text entry{};
        entry.compression = PNG_TEXT_COMPRESSION_zTXt;
        entry.key = const_cast<char*>(keyword.c_str());
        entry.text = const_cast<char*>(text.data());
        entry.text_length = text.size();
        texts.push_back(entry);
    }
    if (!texts.empty()) png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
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
    // On failure the buffer may hold part of a file, so it is emptied and callers see an empty
    // result.
    if (!write(png, info, &file, rows.data())) out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {
void appendBigEndian(Bytes* out, std::uint32_t value) {
    // Most significant byte first, as PNG stores its integers: 258 becomes 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<std::uint8_t>(value >> shift));
}

// Lays out one PNG chunk: the length of the data alone, four type letters, the data, then a CRC-32
// over type and data, which is why start marks where the type begins. A broken checksum stores the
// bitwise complement, which can never equal the true CRC.
void appendChunk(Bytes* out, const char type[4], const Bytes& data, bool brokenChecksum = false) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    const auto checksum = ::crc32(0, out->data() + start, static_cast<uInt>(out->size() - start));
    appendBigEndian(out, static_cast<std::uint32_t>(brokenChecksum ? ~checksum : checksum));
}

/// Feeds `in` to the deflate stream, collecting what comes out.
void deflateInto(z_stream* stream, Bytes* out, std::span<const std::uint8_t> in, int flush) {
    stream->next_in = const_cast<Bytef*>(in.data());
    stream->avail_in = static_cast<uInt>(in.size());
    std::uint8_t block[1 << 16];
    // A block that deflate fills completely may leave more output waiting, so the loop repeats
    // until a call leaves room spare.
    do {
        stream->next_out = block;
        stream->avail_out = sizeof block;
        deflate(stream, flush);
        out->insert(out->end(), block, block + (sizeof block - stream->avail_out));
    } while (stream->avail_out == 0);
}
}  // namespace

// Writes the PNG by hand so the zlib stream can carry bytes no row uses. rows.front() gives the
// width, so rows must hold at least one row, all of the same length.
Bytes greyPngWithDataPastLastRow(const std::vector<Bytes>& rows, std::size_t extraBytes,
                                 bool brokenChunkAfter) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    appendBigEndian(&header, static_cast<std::uint32_t>(rows.front().size()));
    appendBigEndian(&header, static_cast<std::uint32_t>(rows.size()));
    // Bit depth 8 and the grey colour type, then compression, filter and interlace methods all 0,
    // which makes 13 header bytes.
    header.insert(header.end(), {8, PNG_COLOR_TYPE_GRAY, 0, 0, 0});
    appendChunk(&png, "IHDR", header);

    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    Bytes compressed;
    for (const Bytes& row : rows) {
        Bytes filtered{0};  // filter type 0: the row as it is
        filtered.insert(filtered.end(), row.begin(), row.end());
        deflateInto(&stream, &compressed, filtered, Z_NO_FLUSH);
    }
    // Zeros go in 1 MiB slices, so a large extraBytes needs no buffer of its own size. For
    // example, 2,621,440 extra bytes are fed as 1,048,576, then 1,048,576, then 524,288.
    const Bytes zeros(std::size_t{1} << 20, 0);
    for (std::size_t left = extraBytes; left > 0; left -= std::min(left, zeros.size()))
        deflateInto(&stream, &compressed, std::span(zeros).first(std::min(left, zeros.size())), Z_NO_FLUSH);
    // Empty input with Z_FINISH drains what zlib still holds and closes the stream, so all the
    // extra zeros lie before the stream's end.
    deflateInto(&stream, &compressed, {}, Z_FINISH);
    deflateEnd(&stream);
    appendChunk(&png, "IDAT", compressed);
    if (brokenChunkAfter) appendChunk(&png, "IDAT", Bytes(16, 0x55), true);
    appendChunk(&png, "IEND", {});
    return png;
}

namespace {
// The manager comes first, so the err pointer libjpeg hands back can be cast to the whole struct
// to reach jump.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
[[noreturn]] void jumpBack(j_common_ptr common) {
    std::longjmp(reinterpret_cast<JpegError*>(common->err)->jump, 1);
}

bool compress(jpeg_compress_struct* info, JpegError* error, unsigned char** out, unsigned long* size,
              unsigned width, unsigned height, const Bytes* samples, JpegSamples kind, int quality,
              bool progressive, const std::vector<jpeg_scan_info>* scans) {
    // Reached again, with a nonzero value, when jumpBack fires during any call below; compress
    // then returns false.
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
    // jpeg_set_defaults comes first because it resets quality and scan settings; TRUE keeps
    // quantization tables within baseline values.
    jpeg_set_quality(info, quality, TRUE);
    if (progressive) jpeg_simple_progression(info);
    if (scans) {
        info->scan_info = scans->data();
        info->num_scans = static_cast<int>(scans->size());
    }
    jpeg_start_compress(info, TRUE);
    // Rows are packed one after another: at width 4 with RGB the stride is 12, so scanline 2
    // starts at byte 24. samples needs height × stride bytes.
    const unsigned stride = width * static_cast<unsigned>(info->input_components);
    while (info->next_scanline < height) {
        JSAMPROW row = const_cast<JSAMPLE*>(samples->data() + std::size_t{info->next_scanline} * stride);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

/// A JPEG of `scans` when given, else of libjpeg's default (or progressive) script.
Bytes compressToJpeg(unsigned width, unsigned height, const Bytes& samples, JpegSamples kind, int quality,
                     bool progressive, const std::vector<jpeg_scan_info>* scans) {
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpBack;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Bytes out;
    if (compress(&info, &error, &buffer, &size, width, height, &samples, kind, quality, progressive, scans)) {
        out.assign(buffer, buffer + size);
    }
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocates the buffer and leaves it to the caller, so it is released whether or
    // not compression finished.
    free(buffer);
    return out;
}
}  // namespace

Bytes writeJpeg(unsigned width, unsigned height, const Bytes& samples, JpegSamples kind, int quality,
                bool progressive) {
    return compressToJpeg(width, height, samples, kind, quality, progressive, nullptr);
}

Bytes writeJpegOfEveryScan(unsigned width, unsigned height, const Bytes& rgb) {
    // The finest steps a file may take: each bit of each coefficient, from the 10th down.
    constexpr int kTopBit = 10;
    // 3 components × 64 coefficients (DCTSIZE2) × 11 bits, from 10 down to 0, give 2,112
    // single-coefficient scans.
    std::vector<jpeg_scan_info> scans;
    for (int component = 0; component < 3; ++component) {
        for (int coefficient = 0; coefficient < DCTSIZE2; ++coefficient) {
            for (int bit = kTopBit; bit >= 0; --bit) {
                jpeg_scan_info scan{};
                scan.comps_in_scan = 1;
                scan.component_index[0] = component;
                scan.Ss = coefficient;
                scan.Se = coefficient;
                // Successive approximation. A coefficient's first scan (Ah 0, Al 10) sends it
                // shifted right by 10. Each later scan refines one bit, with Ah naming the
                // previous Al: bit 9 gives Ah 10, Al 9.
                scan.Ah = bit == kTopBit ? 0 : bit + 1;
                scan.Al = bit;
                scans.push_back(scan);
            }
        }
    }
    return compressToJpeg(width, height, rgb, JpegSamples::RGB, 95, false, &scans);
}

// The requested format is set after begin_read, so finish_read converts any colour type and depth
// to 8-bit RGBA, packed since the stride passed is 0.
std::optional<Bytes> readPngAsRgba(const Bytes& png, unsigned* width, unsigned* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    // width and height are written only after a successful read.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return std::nullopt;
    *width = image.width;
    *height = image.height;
    return pixels;
}

}  // namespace platform::testing
