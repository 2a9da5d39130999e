// Any bytes as the TGA map of an image-laid tile map over a fixed tile image: a map whose quads
// are built, or nullptr for a file that is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/nimbrel2d/GLContext.h"
#include "fuzz/nimbrel2d/MemoryFile.h"
#include "libs/nimbrel2d/CCTileMapAtlas.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"

namespace {

/// A tile image of 16 x 16 pixels (four rows of four tiles of 4), written once for the run.
const std::string& tileImage() {
    static const std::string path = [] {
        char name[] = "/tmp/tile_map_atlas-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        const std::vector<std::uint8_t> pixels(16 * 16 * 4, 0x80);
        const platform::AutoreleasePool pool;
        platform::Image* image =
            platform::Image::imageWithBitmap(pixels.data(), 16, 16, platform::BitmapLayout::RGBX);
        if (!image) std::abort();
        const std::vector<std::uint8_t> png = platform::encodePng(*image);
        const std::string file = std::string(name) + "/tiles.png";
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return file;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::makeGLContextCurrent();
    const fuzzing::MemoryFile file(data, size);
    const platform::AutoreleasePool pool;
    if (nimbrel2d::CCTileMapAtlas* map =
            nimbrel2d::CCTileMapAtlas::tileMapAtlasWithTileFile(tileImage(), file.path(), 4, 4)) {
        // Every cell of the map, read and re-tiled where it shows one.
        const nimbrel2d::sImageTGA* image = map->tgaInfo();
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) map->setTile({1, 2, 3}, nimbrel2d::ccg(x, y));
        }
    }
    return 0;
}
