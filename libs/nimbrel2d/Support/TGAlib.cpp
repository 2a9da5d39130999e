#include "libs/nimbrel2d/Support/TGAlib.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace nimbrel2d {

namespace {
constexpr size_t kHeaderLength = 18;
constexpr unsigned char kTopToBottom = 0x20;

unsigned littleEndian16(const unsigned char* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

size_t bytesPerPixel(const sImageTGA* info) { return info->pixelDepth / 8; }
size_t pixelCount(const sImageTGA* info) { return size_t(info->width) * size_t(info->height); }

// TGA stores colour pixels as BGR(A).
void swapRedAndBlue(unsigned char* pixel, size_t bytes) {
    if (bytes >= 3) std::swap(pixel[0], pixel[2]);
}

bool supportedType(unsigned char type) { return type == 2 || type == 3 || type == 10; }

bool supportedShape(const sImageTGA* info) {
    const unsigned depth = info->pixelDepth;
    return info->width > 0 && info->height > 0 && (depth == 8 || depth == 16 || depth == 24 || depth == 32);
}

// Bytes left between the current position and the end of the file.
long remainingBytes(FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0) return -1;
    return end - here;
}

// The fewest bytes that can hold the image's pixels: run-length packets carry at most 128 pixels, each
// packet at least a count byte and one pixel. Lets a file cut short fail before its pixels are allocated.
size_t smallestEncoding(const sImageTGA* info) {
    const size_t pixels = pixelCount(info), bytes = bytesPerPixel(info);
    if (info->type != 10) return pixels * bytes;
    return (pixels + 127) / 128 * (1 + bytes);
}
}  // namespace

void tgaLoadHeader(FILE* file, sImageTGA* info) {
    unsigned char header[kHeaderLength];
    if (std::fread(header, 1, kHeaderLength, file) != kHeaderLength) {
        info->status = TGA_ERROR_READING_FILE;
        return;
    }
    info->type = header[2];
    info->width = static_cast<signed short>(littleEndian16(header + 12));
    info->height = static_cast<signed short>(littleEndian16(header + 14));
    info->pixelDepth = header[16];
    info->flipped = (header[17] & kTopToBottom) ? 1 : 0;
    // Pixels follow the image-ID field and, when the file carries one, the colour map.
    long skip = header[0];
    if (header[1] == 1) skip += long(littleEndian16(header + 5)) * ((header[7] + 7) / 8);
    if (skip > 0 && std::fseek(file, skip, SEEK_CUR) != 0) info->status = TGA_ERROR_READING_FILE;
}

void tgaLoadImageData(FILE* file, sImageTGA* info) {
    const size_t bytes = bytesPerPixel(info), total = pixelCount(info) * bytes;
    if (std::fread(info->imageData, 1, total, file) != total) {
        info->status = TGA_ERROR_READING_FILE;
        return;
    }
    for (size_t i = 0; i < total; i += bytes) swapRedAndBlue(info->imageData + i, bytes);
}

void tgaLoadRLEImageData(FILE* file, sImageTGA* info) {
    const size_t bytes = bytesPerPixel(info), pixels = pixelCount(info);
    unsigned char pixel[4] = {};
    unsigned run = 0;
    bool repeating = false;
    for (size_t i = 0; i < pixels; ++i) {
        // A packet's first pixel and every literal pixel are read; a repeated run copies the last one.
        bool readPixel = true;
        if (run != 0) {
            --run;
            readPixel = !repeating;
        } else {
            const int packet = std::fgetc(file);
            if (packet == EOF) {
                info->status = TGA_ERROR_READING_FILE;
                return;
            }
            repeating = packet & 0x80;
            run = packet & 0x7F;
        }
        if (readPixel) {
            if (std::fread(pixel, 1, bytes, file) != bytes) {
                info->status = TGA_ERROR_READING_FILE;
                return;
            }
            swapRedAndBlue(pixel, bytes);
        }
        std::memcpy(info->imageData + i * bytes, pixel, bytes);
    }
}

void tgaFlipImage(sImageTGA* info) {
    const size_t rowBytes = size_t(info->width) * bytesPerPixel(info);
    auto* row = static_cast<unsigned char*>(std::malloc(rowBytes));
    if (!row) {
        info->status = TGA_ERROR_MEMORY;
        return;
    }
    for (int y = 0; y < info->height / 2; ++y) {
        unsigned char* top = info->imageData + size_t(y) * rowBytes;
        unsigned char* bottom = info->imageData + size_t(info->height - 1 - y) * rowBytes;
        std::memcpy(row, top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row, rowBytes);
    }
    std::free(row);
    info->flipped = 0;
}

namespace {
// Everything of tgaLoad between opening and closing the file; leaves the reason in status.
void loadFrom(FILE* file, sImageTGA* info) {
    tgaLoadHeader(file, info);
    if (info->status != TGA_OK) return;
    if (info->type == 1) {
        info->status = TGA_ERROR_INDEXED_COLOR;
        return;
    }
    if (!supportedType(info->type) || !supportedShape(info)) {
        info->status = TGA_ERROR_COMPRESSED_FILE;
        return;
    }
    const long available = remainingBytes(file);
    if (available < 0 || size_t(available) < smallestEncoding(info)) {
        info->status = TGA_ERROR_READING_FILE;
        return;
    }
    info->imageData = static_cast<unsigned char*>(std::malloc(pixelCount(info) * bytesPerPixel(info)));
    if (!info->imageData) {
        info->status = TGA_ERROR_MEMORY;
        return;
    }
    if (info->type == 10) {
        tgaLoadRLEImageData(file, info);
    } else {
        tgaLoadImageData(file, info);
    }
}
}  // namespace

sImageTGA* tgaLoad(const char* filename) {
    auto* info = static_cast<sImageTGA*>(std::calloc(1, sizeof(sImageTGA)));
    if (!info) return nullptr;
    FILE* file = std::fopen(filename, "rb");
    if (!file) {
        info->status = TGA_ERROR_FILE_OPEN;
        return info;
    }
    loadFrom(file, info);
    std::fclose(file);
    if (info->status != TGA_OK) {
        // Pixels that were not all read are no image.
        std::free(info->imageData);
        info->imageData = nullptr;
        return info;
    }
    if (info->flipped) tgaFlipImage(info);
    return info;
}

void tgaDestroy(sImageTGA* info) {
    if (!info) return;
    std::free(info->imageData);
    std::free(info);
}

}  // namespace nimbrel2d
