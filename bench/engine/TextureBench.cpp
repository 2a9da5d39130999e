// Loading a 1024x1024 picture into a texture through the texture cache, beside decoding the same
// file with libjpeg or libpng and uploading the pixels with glTexImage2D.
#include <GLES/gl.h>

#include <cstddef>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/engine/EngineStage.h"
#include "bench/support/Pairs.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"

namespace nimbrel2d::bench {
namespace {

constexpr unsigned kSide = 1024;
using Bytes = std::vector<std::uint8_t>;

// A background-like picture: smooth gradients with some grain, opaque.
platform::Image* makePicture() {
    // Four bytes per pixel, so the buffer is 4 MiB.
    Bytes rgbx(std::size_t{kSide} * kSide * 4);
    for (unsigned y = 0; y < kSide; ++y) {
        for (unsigned x = 0; x < kSide; ++x) {
            std::uint8_t* p = &rgbx[(std::size_t{y} * kSide + x) * 4];
            // Grain in 0..22 comes from a hash of x and y and is added to the gradients. x/4 and
            // y/4 span 0..255, so the sums can wrap as bytes.
            const unsigned grain = (x * 7919u + y * 104729u) % 23;
            p[0] = std::uint8_t(x / 4 + grain);
            p[1] = std::uint8_t(y / 4 + grain);
            // Blue follows a sine along the diagonal, staying in about 28..228.
            p[2] = std::uint8_t(128 + 100 * std::sin(float(x + y) / 60));
            p[3] = 0xFF;
        }
    }
    return platform::Image::imageWithBitmap(rgbx.data(), kSide, kSide, platform::BitmapLayout::RGBX);
}

std::string writePicture(const char* name, const Bytes& bytes) {
    // Pictures go into one folder under the system temp directory. It is created if absent, and an
    // existing file of the same name is overwritten.
    const auto folder = std::filesystem::temp_directory_path() / "vantorals-bench";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// The static local encodes and writes the file on the first call only; later calls return the same
// path. The pool releases the image made for encoding.
const std::string& jpegPath() {
    static const std::string path = [] {
        platform::AutoreleasePool pool;
        return writePicture("background.jpg", platform::encodeJpeg(*makePicture(), 0.85f));
    }();
    return path;
}

const std::string& pngPath() {
    static const std::string path = [] {
        platform::AutoreleasePool pool;
        return writePicture("background.png", platform::encodePng(*makePicture()));
    }();
    return path;
}

Bytes readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file into bytes. A file that cannot be opened yields an empty vector.
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

void engineLoad(benchmark::State& state, const std::string& path) {
    EngineStage stage;
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    for (auto _ : state) {
        platform::AutoreleasePool pool;
        // Every texture is removed each iteration, so addImage reads, decodes and uploads again
        // instead of returning a cached texture. glFinish keeps the upload inside the timing.
        benchmark::DoNotOptimize(cache->addImage(path));
        glFinish();
        cache->removeAllTextures();
    }
}

// Each call makes a fresh texture name, waits for the upload to finish, then deletes it, so no
// texture accumulates across iterations.
void upload(const Bytes& rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glFinish();
    glDeleteTextures(1, &name);
}

void plainJpegLoad(benchmark::State& state) {
    EngineStage stage;
    // The pixel buffer is allocated once, outside the timed loop, and reused by every decode.
    Bytes rgba(std::size_t{kSide} * kSide * 4);
    for (auto _ : state) {
        // The file is read inside the loop, as the engine side reads from its path each time.
        const Bytes file = readFile(jpegPath());
        jpeg_decompress_struct decoder;
        jpeg_error_mgr errors;
        decoder.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&decoder);
        jpeg_mem_src(&decoder, file.data(), file.size());
        jpeg_read_header(&decoder, TRUE);
        // JCS_EXT_RGBA makes libjpeg-turbo emit four bytes per pixel, matching the GL_RGBA upload.
        decoder.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&decoder);
        while (decoder.output_scanline < decoder.output_height) {
            // Each scanline is written at its row's offset, with a stride of kSide*4, which takes
            // the decoded width to be kSide.
            JSAMPROW row = &rgba[std::size_t{decoder.output_scanline} * kSide * 4];
            jpeg_read_scanlines(&decoder, &row, 1);
        }
        jpeg_finish_decompress(&decoder);
        jpeg_destroy_decompress(&decoder);
        upload(rgba);
    }
}

void plainPngLoad(benchmark::State& state) {
    EngineStage stage;
    Bytes rgba(std::size_t{kSide} * kSide * 4);
    for (auto _ : state) {
        const Bytes file = readFile(pngPath());
        // The png_image starts zeroed with its version set, as libpng's simplified read API
        // requires before begin_read.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        image.format = PNG_FORMAT_RGBA;
        // A row stride of 0 lets libpng derive the stride from the width and format.
        png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr);
        upload(rgba);
    }
}

const bool registered = [] {
    // An empty range list registers each load pair with no size argument.
    benchsupport::registerPair("Texture.load.jpeg1024",
                               [](benchmark::State& state) { engineLoad(state, jpegPath()); }, plainJpegLoad,
                               {});
    benchsupport::registerPair("Texture.load.png1024",
                               [](benchmark::State& state) { engineLoad(state, pngPath()); }, plainPngLoad,
                               {});
    return true;
}();

}  // namespace
}  // namespace nimbrel2d::bench
