// Any bytes as a TMX map beside a tileset image and a tileset file, read and built into layers
// with their quads: a map, or nullptr for a file that is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/nimbrel2d/GLContext.h"
#include "libs/nimbrel2d/CCTMXTiledMap.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"

namespace {

void writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    if (!out) std::abort();
}

/// A folder made once for the run, holding "tiles.png" (16 x 16 pixels: four tiles of 8) and
/// "set.tsx" (a tileset of it), where each input is written as "map.tmx".
const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        char name[] = "/tmp/tmx_map-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        const std::filesystem::path path(name);
        std::vector<std::uint8_t> pixels(16 * 16 * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 37);
        const platform::AutoreleasePool pool;
        platform::Image* image =
            platform::Image::imageWithBitmap(pixels.data(), 16, 16, platform::BitmapLayout::RGBX);
        if (!image) std::abort();
        const std::vector<std::uint8_t> png = platform::encodePng(*image);
        writeFile(path / "tiles.png", png.data(), png.size());
        const std::string tileset =
            "<tileset name=\"set\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/></tileset>";
        writeFile(path / "set.tsx", tileset.data(), tileset.size());
        return path;
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::makeGLContextCurrent();
    const std::filesystem::path map = folder() / "map.tmx";
    writeFile(map, data, size);
    const platform::AutoreleasePool pool;
    nimbrel2d::CCTMXTiledMap::tiledMapWithTMXFile(map.string());
    return 0;
}
