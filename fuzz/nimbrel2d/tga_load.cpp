// TGA files of any bytes: a record whose pixels match its size, or an error status.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/nimbrel2d/MemoryFile.h"
#include "libs/nimbrel2d/Support/TGAlib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::MemoryFile file(data, size);
    nimbrel2d::sImageTGA* image = nimbrel2d::tgaLoad(file.path().c_str());
    if (!image) std::abort();
    if (image->status == nimbrel2d::TGA_OK && image->imageData) {
        // Touch the last byte: the pixels must be as long as the header says.
        const std::size_t length = std::size_t(image->width) * image->height * (image->pixelDepth / 8);
        if (length) image->imageData[length - 1] ^= 1;
    }
    nimbrel2d::tgaDestroy(image);
    return 0;
}
