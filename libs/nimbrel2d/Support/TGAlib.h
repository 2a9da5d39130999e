#pragma once

#include <cstdio>

namespace nimbrel2d {

/// Results of loading a TGA image (sImageTGA::status).
enum {
    TGA_OK = 0,
    TGA_ERROR_FILE_OPEN = 1,
    TGA_ERROR_READING_FILE = 2,
    TGA_ERROR_INDEXED_COLOR = 3,
    TGA_ERROR_MEMORY = 4,
    /// An image type, size or depth this loader does not handle.
    TGA_ERROR_COMPRESSED_FILE = 5,
};

/// A loaded TGA image: pixels bottom row first, RGB or RGBA at 24 and 32 bits per pixel.
struct sImageTGA {
    int status;
    unsigned char type, pixelDepth;
    signed short width, height;
    /// width × height × pixelDepth / 8 bytes, or nullptr; owned by the record.
    unsigned char* imageData;
    /// The rows are stored top to bottom and have not been reversed yet.
    int flipped;
};

/// Loads a true-colour (2), greyscale (3) or run-length true-colour (10) TGA file. Always returns a record
/// (nullptr only when the record itself cannot be allocated); check its status. Free it with tgaDestroy.
[[nodiscard]] sImageTGA* tgaLoad(const char* filename);
/// Frees the pixels, if any, and the record.
void tgaDestroy(sImageTGA* info);

/// The steps of tgaLoad. tgaLoadHeader reads the header and leaves the file at the pixel data (past the
/// image-ID and any colour map); the two pixel readers fill imageData and set status on a short read.
void tgaLoadHeader(FILE* file, sImageTGA* info);
void tgaLoadImageData(FILE* file, sImageTGA* info);
void tgaLoadRLEImageData(FILE* file, sImageTGA* info);
/// Reverses the rows in place and clears flipped; status TGA_ERROR_MEMORY when it cannot.
void tgaFlipImage(sImageTGA* info);

}  // namespace nimbrel2d
