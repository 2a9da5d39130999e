// Loading a square TMX map of base64-gzip tiles into a drawable layer, beside expat collecting the
// layer's text, a plain Base64 loop and zlib inflating it straight into a buffer of the layer's known
// size, and a plain loop building the same quads; and drawing its layer, beside one raw GL draw of the
// same quads.
#include <GLES/gl.h>
#include <expat.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/engine/EngineStage.h"
#include "bench/support/Pairs.h"
#include "libs/nimbrel2d/CCTMXTiledMap.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/ZipUtils.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "tests/libs/nimbrel2d/TMXFiles.h"

namespace nimbrel2d::bench {
namespace {

const std::vector<long> kMapSides{32, 100, 128};
/// The tileset of every map: 8-pixel tiles, eight to a row of its 64-pixel picture.
constexpr int kTilePixels = 8;
constexpr int kTilesetPixels = 64;

std::filesystem::path folder() {
    const auto path = std::filesystem::temp_directory_path() / "vantorals-bench";
    std::filesystem::create_directories(path);
    return path;
}

void writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
}

/// A map of side x side tiles, every cell filled from the tileset's 64 tiles, written with its
/// tileset image; returns the map's path.
std::string writeMap(long side) {
    const auto path = folder();
    std::vector<std::uint8_t> rgbx(kTilesetPixels * kTilesetPixels * 4);
    for (std::size_t i = 0; i < rgbx.size(); ++i) rgbx[i] = i % 4 == 3 ? 0xFF : std::uint8_t(i * 13);
    {
        platform::AutoreleasePool pool;
        const std::vector<std::uint8_t> png = platform::encodePng(*platform::Image::imageWithBitmap(
            rgbx.data(), kTilesetPixels, kTilesetPixels, platform::BitmapLayout::RGBX));
        writeFile(path / "tmx-tiles.png", png.data(), png.size());
    }
    std::vector<std::uint32_t> gids(std::size_t(side * side));
    for (std::size_t i = 0; i < gids.size(); ++i) gids[i] = std::uint32_t(1 + (i * 7) % 64);
    using namespace testing_support;
    const std::string map =
        tmxMap("orthogonal", int(side), int(side), kTilePixels, kTilePixels,
               tmxTileset("tiles", 1, kTilePixels, kTilePixels, "tmx-tiles.png") +
                   tmxLayer("ground", int(side), int(side), gids, TileEncoding::Base64Gzip));
    const auto file = path / ("tmx-map-" + std::to_string(side) + ".tmx");
    writeFile(file, map.data(), map.size());
    return file.string();
}

/// The map read and its layer's quads built, the tileset's texture through the texture cache.
void loadMap(benchmark::State& state) {
    EngineStage stage;
    const std::string file = writeMap(state.range(0));
    for (auto _ : state) {
        platform::AutoreleasePool pool;
        benchmark::DoNotOptimize(CCTMXTiledMap::tiledMapWithTMXFile(file));
    }
}

/// The least a loader can do: expat over the file, the data element's text kept, then decoded and
/// inflated into the layer's own buffer, the texture looked up in the cache, and a quad per tile
/// written into an array of the layer's size, with its indices.
struct DataText {
    std::string text;
    bool inData = false;
};

/// Base64 text into bytes, skipping what is not of its alphabet (the text's line breaks and indent)
/// and stopping at "=".
std::vector<std::uint8_t> decodeBase64Plainly(std::string_view text) {
    static const auto values = [] {
        std::array<std::int8_t, 256> table;
        table.fill(-1);
        const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t i = 0; i < alphabet.size(); ++i) table[std::uint8_t(alphabet[i])] = std::int8_t(i);
        return table;
    }();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=') break;
        const std::int8_t value = values[std::uint8_t(c)];
        if (value < 0) continue;
        bits = bits << 6 | std::uint32_t(value);
        if (++count == 4) {
            bytes.insert(bytes.end(),
                         {std::uint8_t(bits >> 16), std::uint8_t(bits >> 8), std::uint8_t(bits)});
            count = 0;
        }
    }
    if (count >= 2) bytes.push_back(std::uint8_t(bits >> (6 * count - 8)));
    if (count == 3) bytes.push_back(std::uint8_t(bits >> 2));
    return bytes;
}

/// A gzip stream inflated by zlib in one call into `out`, whose size is known; false unless it
/// filled it exactly.
bool inflateInto(const std::vector<std::uint8_t>& gzip, std::vector<std::uint32_t>& out) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(gzip.data());
    stream.avail_in = uInt(gzip.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size() * sizeof(std::uint32_t));
    const int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return status == Z_STREAM_END && stream.avail_out == 0;
}

void buildQuadsPlainly(const std::uint32_t* gids, long side, std::vector<ccV3F_C4B_T2F_Quad>& quads,
                       std::vector<GLushort>& indices) {
    const auto cells = std::size_t(side * side);
    quads.reserve(cells);
    indices.reserve(cells * 6);
    constexpr float tile = kTilePixels, uv = float(kTilePixels) / kTilesetPixels;
    constexpr int perRow = kTilesetPixels / kTilePixels;
    const ccColor4B white{255, 255, 255, 255};
    for (long y = 0; y < side; ++y) {
        for (long x = 0; x < side; ++x) {
            const std::uint32_t gid = gids[x + y * side];
            if (gid == 0) continue;
            const float left = float((gid - 1) % perRow) * uv, top = float((gid - 1) / perRow) * uv;
            const float x1 = float(x) * tile, y1 = float(side - y - 1) * tile;
            ccV3F_C4B_T2F_Quad& quad = quads.emplace_back();
            quad.bl = {{x1, y1, 0}, white, {left, top + uv}};
            quad.br = {{x1 + tile, y1, 0}, white, {left + uv, top + uv}};
            quad.tl = {{x1, y1 + tile, 0}, white, {left, top}};
            quad.tr = {{x1 + tile, y1 + tile, 0}, white, {left + uv, top}};
            const auto v = GLushort(indices.size() / 6 * 4);
            indices.insert(indices.end(), {v, GLushort(v + 1), GLushort(v + 2), GLushort(v + 3),
                                           GLushort(v + 2), GLushort(v + 1)});
        }
    }
}

// Out of line, as the engine's loader is, so that a profiler can count either side's work alone
// (callgrind's --toggle-collect='*loadMapPlainly*' beside '*tiledMapWithTMXFile*').
[[gnu::noinline]] void loadMapPlainly(const std::string& file, const std::string& tileset, long side) {
    unsigned char* contents = nullptr;
    const int length = ccLoadFileIntoMemory(file.c_str(), &contents);
    DataText data;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &data);
    XML_SetElementHandler(
        parser,
        [](void* user, const char* name, const char**) {
            static_cast<DataText*>(user)->inData = std::string_view(name) == "data";
        },
        [](void* user, const char*) { static_cast<DataText*>(user)->inData = false; });
    XML_SetCharacterDataHandler(parser, [](void* user, const char* text, int size) {
        auto* data = static_cast<DataText*>(user);
        if (data->inData) data->text.append(text, std::size_t(size));
    });
    XML_Parse(parser, reinterpret_cast<const char*>(contents), length, XML_TRUE);
    XML_ParserFree(parser);
    std::free(contents);
    std::vector<std::uint32_t> gids(std::size_t(side * side));
    const bool inflated = inflateInto(decodeBase64Plainly(data.text), gids);
    benchmark::DoNotOptimize(CCTextureCache::sharedTextureCache()->addImage(tileset));
    std::vector<ccV3F_C4B_T2F_Quad> quads;
    std::vector<GLushort> indices;
    if (inflated) buildQuadsPlainly(gids.data(), side, quads, indices);
    benchmark::DoNotOptimize(quads.data());
    benchmark::DoNotOptimize(indices.data());
}

void expatInflateAndQuads(benchmark::State& state) {
    EngineStage stage;
    const long side = state.range(0);
    const std::string file = writeMap(side);
    const std::string tileset = (folder() / "tmx-tiles.png").string();
    for (auto _ : state) loadMapPlainly(file, tileset, side);
}

void drawLayer(benchmark::State& state) {
    EngineStage stage;
    platform::Ref<CCTMXTiledMap> map = CCTMXTiledMap::tiledMapWithTMXFile(writeMap(state.range(0)));
    stage.scene()->addChild(map);
    FrameState frame(FrameState::kBlended);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        stage.scene()->visit();
        glFinish();
    }
}

/// The layer's own quads, drawn by hand in one indexed call.
void oneDraw(benchmark::State& state) {
    EngineStage stage;
    platform::Ref<CCTMXTiledMap> map = CCTMXTiledMap::tiledMapWithTMXFile(writeMap(state.range(0)));
    const CCTextureAtlas* atlas = map->layerNamed("ground")->textureAtlas();
    const std::vector<ccV3F_C4B_T2F_Quad> quads(atlas->quads(), atlas->quads() + atlas->totalQuads());
    const std::vector<GLushort> indices(atlas->indices(), atlas->indices() + quads.size() * 6);
    const GLuint texture = atlas->texture()->name();
    FrameState frame(FrameState::kBlended);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, texture);
        constexpr GLsizei stride = sizeof(ccV3F_C4B_T2F);
        glVertexPointer(3, GL_FLOAT, stride, &quads[0].tl.vertices);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, &quads[0].tl.colors);
        glTexCoordPointer(2, GL_FLOAT, stride, &quads[0].tl.texCoords);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, indices.data());
        glFinish();
    }
}

const bool registered = [] {
    benchsupport::registerPair("TileMap.load", loadMap, expatInflateAndQuads, kMapSides);
    benchsupport::registerPair("TileMap.draw", drawLayer, oneDraw, kMapSides);
    return true;
}();

}  // namespace
}  // namespace nimbrel2d::bench
