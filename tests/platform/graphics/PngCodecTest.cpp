/*
 * Checks PNG decoding through Image::imageWithData and pngPixelSize, and encoding through
 * encodePng, using files the testing helpers write. A table of colour types and bit depths pins
 * the exact 8-bit RGBA raster each must decode to, with the alpha info, colour space and source
 * depth the image reports. Further cases cover interlacing, every truncation, bad CRCs, oversized
 * dimensions, chunks whose claimed lengths would force huge allocations, a limit on chunks read
 * before the size is known, and data past the last row. The last tests round-trip rasters through
 * encodePng, compressed and stored. The memory checks rely on LargestAllocation and are skipped or
 * relaxed when it is not available.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/foundation/Ref.h"
#include "platform/graphics/PngCodec.h"
#include "tests/platform/graphics/TestImages.h"
#include "tests/support/LargestAllocation.h"

namespace platform {
namespace {

using testing::Bytes;
using testing::PngFile;

// Copies the whole decoded raster, which is 8-bit RGBA for every kind, so it can be compared with
// a literal byte list.
Bytes pixelsOf(const Image& image) {
    const ImageRaster& raster = image.raster();
    return Bytes(raster.rgba.get(), raster.rgba.get() + raster.byteCount());
}

// One entry of the decode table: the file to write and everything the decoded Image must report.
struct PngKind {
    const char* name;
    PngFile file;
    Bytes expectedRgba;  // 3 x 2 pixels, top row first
    ImageAlphaInfo alphaInfo;
    ImageColorSpace colorSpace;
    // The source file's depth as the image reports it, even though the raster is always 8 bits a
    // component.
    unsigned bitsPerComponent;
};

// Each row holds one scanline's raw samples in PNG packing, before filtering; 3 x 2 keeps every
// expected raster short enough to list.
PngFile file3x2(int colorType, int bitDepth, std::vector<Bytes> rows) {
    PngFile file;
    file.width = 3;
    file.height = 2;
    file.colorType = colorType;
    file.bitDepth = bitDepth;
    file.rows = std::move(rows);
    return file;
}

std::vector<PngKind> pngKinds() {
    std::vector<PngKind> kinds;
    // Colours stay straight, not premultiplied: (10, 20, 30) keeps alpha 40 unchanged.
    kinds.push_back({"rgba8",
                     file3x2(PNG_COLOR_TYPE_RGBA, 8,
                             {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120},
                              {130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 255}}),
                     {10,  20,  30,  40,  50,  60,  70,  80,  90,  100, 110, 120,  //
                      130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 255},
                     ImageAlphaInfo::Last,
                     ImageColorSpace::RGB,
                     8});
    // Opaque sources get alpha 255 appended to each triple.
    kinds.push_back(
        {"rgb8",
         file3x2(PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}}),
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255},
         ImageAlphaInfo::None,
         ImageColorSpace::RGB,
         8});
    // Grey is copied into red, green and blue.
    kinds.push_back({"grey8",
                     file3x2(PNG_COLOR_TYPE_GRAY, 8, {{0, 100, 255}, {7, 8, 9}}),
                     {0, 0, 0, 255, 100, 100, 100, 255, 255, 255, 255, 255,  //
                      7, 7, 7, 255, 8,   8,   8,   255, 9,   9,   9,   255},
                     ImageAlphaInfo::None,
                     ImageColorSpace::Gray,
                     8});
    // Each grey and alpha pair becomes grey, grey, grey, alpha.
    kinds.push_back({"greyAlpha8",
                     file3x2(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{50, 0, 60, 128, 70, 255}, {1, 2, 3, 4, 5, 6}}),
                     {50, 50, 50, 0, 60, 60, 60, 128, 70, 70, 70, 255,  //
                      1,  1,  1,  2, 3,  3,  3,  4,   5,  5,  5,  6},
                     ImageAlphaInfo::Last,
                     ImageColorSpace::Gray,
                     8});
    {
        PngFile file = file3x2(PNG_COLOR_TYPE_PALETTE, 8, {{0, 1, 2}, {2, 1, 0}});
        file.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        file.paletteAlpha = {0, 128};  // the third entry has no tRNS value: opaque
        // Row one indexes red at alpha 0, green at 128 and blue opaque, and row two runs in the
        // opposite order.
        kinds.push_back({"palette8WithTransparency",
                         file,
                         {255, 0, 0,   0,   0, 255, 0, 128, 0,   0, 255, 255,  //
                          0,   0, 255, 255, 0, 255, 0, 128, 255, 0, 0,   0},
                         ImageAlphaInfo::Last,
                         ImageColorSpace::RGB,
                         8});
    }
    {
        // Indices 0, 1, 2 / 3, 0, 1 packed four to a byte, high bits first.
        PngFile file = file3x2(PNG_COLOR_TYPE_PALETTE, 2, {{0b00011000}, {0b11000100}});
        // Three 2-bit pixels fill six bits, so the last pair in each byte is padding; 0b11000100
        // gives 3, 0, 1.
        file.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
        kinds.push_back({"palette2",
                         file,
                         {1,  2,  3,  255, 4, 5, 6, 255, 7, 8, 9, 255,  //
                          10, 11, 12, 255, 1, 2, 3, 255, 4, 5, 6, 255},
                         ImageAlphaInfo::None,
                         ImageColorSpace::RGB,
                         8});
    }
    // One bit a pixel, high bit first: 0b101 gives white, black, white and 0b010 the reverse; the
    // low five bits are padding.
    kinds.push_back({"grey1",
                     file3x2(PNG_COLOR_TYPE_GRAY, 1, {{0b10100000}, {0b01000000}}),
                     {255, 255, 255, 255, 0,   0,   0,   255, 255, 255, 255, 255,  //
                      0,   0,   0,   255, 255, 255, 255, 255, 0,   0,   0,   255},
                     ImageAlphaInfo::None,
                     ImageColorSpace::Gray,
                     1});
    // Nibbles scale by 17 so 15 reaches 255: 0x1F gives 17 and 255, 0x80 gives 136 with its low
    // nibble as padding, and 0x30 gives 51.
    kinds.push_back({"grey4",
                     file3x2(PNG_COLOR_TYPE_GRAY, 4, {{0x1F, 0x80}, {0x00, 0x30}}),
                     {17, 17, 17, 255, 255, 255, 255, 255, 136, 136, 136, 255,  //
                      0,  0,  0,  255, 0,   0,   0,   255, 51,  51,  51,  255},
                     ImageAlphaInfo::None,
                     ImageColorSpace::Gray,
                     4});
    {
        // 16-bit samples are scaled with rounding: 0x12FF is 18.92 of 255, so 19 (not its high byte 18).
        PngFile file = file3x2(PNG_COLOR_TYPE_RGBA, 16,
                               {{0x12, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x80, 0x80,  //
                                 0,    0,    0,    0,    0,    0,    0,    0,     //
                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                {0x01, 0x01, 0x02, 0x02, 0x03, 0x03, 0x04, 0x04,  //
                                 0,    0,    0,    0,    0,    0,    0,    0,     //
                                 0,    0,    0,    0,    0,    0,    0,    0}});
        // 0x0000 becomes 0, 0x8080 becomes 128, 0xFFFF becomes 255 and 0x0101 becomes 1.
        kinds.push_back({"rgba16",
                         file,
                         {19, 0, 255, 128, 0, 0, 0, 0, 255, 255, 255, 255,  //
                          1,  2, 3,   4,   0, 0, 0, 0, 0,   0,   0,   0},
                         ImageAlphaInfo::Last,
                         ImageColorSpace::RGB,
                         16});
    }
    {
        // A grey key colour is transparent.
        PngFile file = file3x2(PNG_COLOR_TYPE_GRAY, 16,
                               {{0x40, 0x40, 0xFF, 0xFF, 0, 0}, {0x40, 0x40, 0x40, 0x40, 0x40, 0x40}});
        // The key is matched against the full 16-bit sample, so 0x4040 pixels turn into
        // transparent grey 64 while 0xFFFF and 0x0000 stay opaque.
        png_color_16 key{};
        key.gray = 0x4040;
        file.keyColour = key;
        kinds.push_back({"grey16WithKeyColour",
                         file,
                         {64, 64, 64, 0, 255, 255, 255, 255, 0,  0,  0,  255,  //
                          64, 64, 64, 0, 64,  64,  64,  0,   64, 64, 64, 0},
                         ImageAlphaInfo::Last,
                         ImageColorSpace::Gray,
                         16});
    }
    return kinds;
}

TEST(PngCodecTest, EveryKindOfPngDecodesToEightBitRgba) {
    // The trace names the kind whose decode differs.
    for (const PngKind& kind : pngKinds()) {
        SCOPED_TRACE(kind.name);
        const Bytes png = testing::writePng(kind.file);
        ASSERT_FALSE(png.empty());
        Image* image = Image::imageWithData(png);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(3u, image->width());
        EXPECT_EQ(2u, image->height());
        EXPECT_EQ(kind.alphaInfo, image->alphaInfo());
        EXPECT_EQ(kind.colorSpace, image->colorSpace());
        EXPECT_EQ(kind.bitsPerComponent, image->bitsPerComponent());
        EXPECT_EQ(kind.expectedRgba, pixelsOf(*image));
    }
}

// Every pixel differs, so a row or column put back in the wrong place shows.
Bytes patternRgb(unsigned width, unsigned height) {
    Bytes pixels;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            // Red and green step by 20 along x and y and blue is x * y; pixel (3, 2) is (60, 40,
            // 6).
            pixels.insert(pixels.end(), {std::uint8_t(x * 20), std::uint8_t(y * 20), std::uint8_t(x * y)});
        }
    }
    return pixels;
}

TEST(PngCodecTest, InterlacedPngIsReassembled) {
    // 11 x 9 is no multiple of 8, so the Adam7 passes end in partial blocks, where a misplaced row
    // or column would show.
    const unsigned width = 11;
    const unsigned height = 9;
    const Bytes rgb = patternRgb(width, height);
    PngFile file;
    file.width = width;
    file.height = height;
    file.colorType = PNG_COLOR_TYPE_RGB;
    file.interlaced = true;
    for (unsigned y = 0; y < height; ++y)
        file.rows.emplace_back(rgb.begin() + y * width * 3, rgb.begin() + (y + 1) * width * 3);

    Image* image = Image::imageWithData(testing::writePng(file));
    ASSERT_NE(nullptr, image);
    const Bytes pixels = pixelsOf(*image);
    // Each source triple must land at the same pixel index, with alpha 255 added.
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
        ASSERT_EQ(rgb[i * 3], pixels[i * 4]) << "pixel " << i;
        ASSERT_EQ(rgb[i * 3 + 1], pixels[i * 4 + 1]) << "pixel " << i;
        ASSERT_EQ(rgb[i * 3 + 2], pixels[i * 4 + 2]) << "pixel " << i;
        ASSERT_EQ(255, pixels[i * 4 + 3]) << "pixel " << i;
    }
}

// The rgba8 picture from the table, used as a small valid file.
Bytes smallPng() {
    return testing::writePng(file3x2(PNG_COLOR_TYPE_RGBA, 8,
                                     {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120},
                                      {130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 255}}));
}

TEST(PngCodecTest, EveryTruncationIsRefused) {
    const Bytes png = smallPng();
    ASSERT_NE(nullptr, Image::imageWithData(png));
    // Every prefix shorter than the file must give null, including the empty one.
    for (std::size_t length = 0; length < png.size(); ++length) {
        EXPECT_EQ(nullptr, Image::imageWithData(std::span(png.data(), length)))
            << "first " << length << " bytes";
    }
}

// Byte-at-a-time CRC-32 as PNG chunks carry it: the table is built once on first call, the running
// value starts at all ones and is inverted at the end.
std::uint32_t crc32(const std::uint8_t* data, std::size_t length) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // 0 - (c & 1) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is XORed in only for a set bit.
            for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < length; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// PNG stores lengths, sizes and CRCs most significant byte first; 30000 becomes 00 00 75 30.
void putBigEndian(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(value >> (24 - 8 * i));
}

TEST(PngCodecTest, CorruptDataIsRefused) {
    const Bytes png = smallPng();
    // The IDAT chunk starts after the signature (8) and IHDR (25 bytes with its length, type and CRC).
    Bytes badCrc = png;
    // 8 + 25 + 8 skips the IDAT length and type to its first data byte; flipping it without
    // updating the CRC must be caught.
    badCrc[8 + 25 + 8] ^= 0xFF;
    EXPECT_EQ(nullptr, Image::imageWithData(badCrc));

    Bytes signatureThenGarbage(png.begin(), png.begin() + 8);
    // A genuine signature followed by i * 37 + 11 modulo 256.
    for (int i = 0; i < 200; ++i) signatureThenGarbage.push_back(std::uint8_t(i * 37 + 11));
    EXPECT_EQ(nullptr, Image::imageWithData(signatureThenGarbage));
}

TEST(PngCodecTest, HugeClaimedSizeIsRefusedBeforeAllocating) {
    Bytes png = smallPng();
    // IHDR data: width at 16, height at 20; its CRC covers the type and data (bytes 12 to 28).
    putBigEndian(&png[16], 30000);
    putBigEndian(&png[20], 30000);
    // The 17 bytes are the 4-byte type and 13 bytes of IHDR data, and the CRC follows at 12 + 17 =
    // 29.
    putBigEndian(&png[29], crc32(&png[12], 17));
    EXPECT_EQ(nullptr, Image::imageWithData(png));

    // A complete, valid picture one row past the limit is refused too.
    PngFile oversized;
    oversized.width = 1u << 16;
    // Width 65536 times one row more than kMaxPixels / 65536 puts the pixel count just past
    // kMaxPixels.
    oversized.height = (ImageRaster::kMaxPixels >> 16) + 1;
    oversized.colorType = PNG_COLOR_TYPE_GRAY;
    // At one bit a pixel a row is 65536 / 8 = 8192 bytes, keeping the file small while the pixel
    // count is large.
    oversized.bitDepth = 1;
    oversized.rows.assign(oversized.height, Bytes(oversized.width / 8, 0));
    const Bytes valid = testing::writePng(oversized);
    ASSERT_FALSE(valid.empty());
    EXPECT_EQ(nullptr, Image::imageWithData(valid));
}

/// A chunk as it stands in the file: length, type, data, CRC of type and data.
Bytes chunk(const char type[4], const Bytes& data, std::uint32_t claimedLength) {
    Bytes bytes(8, 0);
    // The length is written as given rather than taken from data, so a chunk can claim more bytes
    // than it carries.
    putBigEndian(&bytes[0], claimedLength);
    std::copy(type, type + 4, bytes.begin() + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.resize(bytes.size() + 4);
    // The CRC covers type and data, 4 + data.size() bytes from offset 4, but not the length field.
    putBigEndian(&bytes[bytes.size() - 4], crc32(&bytes[4], 4 + data.size()));
    return bytes;
}

/// The small PNG with `inserted` placed right after its header chunk.
Bytes withChunkAfterHeader(const Bytes& inserted) {
    Bytes png = smallPng();
    // 8 + 25 is the end of the signature and the IHDR chunk.
    png.insert(png.begin() + 8 + 25, inserted.begin(), inserted.end());
    return png;
}

TEST(PngCodecTest, NoChunkClaimsMoreMemoryThanTheLimit) {
    // Without the heap hooks the largest allocation cannot be measured.
    if (!testsupport::LargestAllocation::available()) GTEST_SKIP() << "needs the sanitizer's heap hooks";
    // Far above any chunk the decoder should hold, far below what the hostile lengths claim.
    constexpr std::size_t kBound = 16u << 20;
    const Bytes header = smallPng();
    const Bytes signatureAndHeader(header.begin(), header.begin() + 8 + 25);
    // Each file ends partway into a chunk claiming 0x7FFFFFFF bytes; a decoder that allocated what
    // the chunk claims would pass kBound before finding the data missing.
    auto claiming = [&](const char type[4], std::uint32_t length, const Bytes& data) {
        Bytes png = signatureAndHeader;
        const Bytes claimed = chunk(type, data, length);
        png.insert(png.end(), claimed.begin(), claimed.end() - 4);  // the file ends inside the chunk
        return png;
    };
    Bytes longText(20u << 20, 't');
    longText[1] = 0;  // a one-letter keyword, then the text
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"suggested palette of 2 GiB (46 bytes)", claiming("sPLT", 0x7FFFFFFF, {'p', 0, 8})},
        {"colour profile of 2 GiB", claiming("iCCP", 0x7FFFFFFF, {'p', 0, 0})},
        {"text of 2 GiB", claiming("tEXt", 0x7FFFFFFF, {'k', 0})},
        {"compressed text of 2 GiB", claiming("zTXt", 0x7FFFFFFF, {'k', 0, 0})},
        {"international text of 2 GiB", claiming("iTXt", 0x7FFFFFFF, {'k', 0, 0, 0})},
        {"exchangeable metadata of 2 GiB", claiming("eXIf", 0x7FFFFFFF, {'M', 'M'})},
        {"calibration of 2 GiB", claiming("pCAL", 0x7FFFFFFF, {'c', 0})},
        {"private chunk of 2 GiB", claiming("prVt", 0x7FFFFFFF, {1})},
        // All there and well formed, but more than the decoder holds for a chunk.
        {"text of 20 MiB", withChunkAfterHeader(chunk("tEXt", longText, longText.size()))},
    };
    for (const auto& c : cases) {
        // A fresh watch per file, so each refusal must happen without any single allocation above
        // 16 MiB.
        const testsupport::LargestAllocation watch;
        EXPECT_EQ(nullptr, Image::imageWithData(c.file)) << c.name;
        EXPECT_LE(watch.bytes(), kBound) << c.name;
    }

    // The widest picture libpng takes, in its widest pixels, still has room for its rows.
    PngFile widest;
    // One million pixels at 8 bytes each make every row 8,000,000 bytes; the limits above must not
    // refuse a legitimate picture with rows this large.
    widest.width = 1000000;
    widest.height = 2;
    widest.bitDepth = 16;
    widest.rows.assign(widest.height, Bytes(std::size_t{widest.width} * 8, 0x7F));
    const Ref<Image> decoded = Image::imageWithData(testing::writePng(widest));
    ASSERT_NE(nullptr, decoded);
    EXPECT_EQ(widest.width, decoded->width());
}

TEST(PngCodecTest, TheHeaderIsReadWithinABudgetAndNoAncillaryChunkIsExpanded) {
    // Texts that expand to 7 MB each from a few kilobytes: reading them would cost time and memory
    // for nothing the picture needs.
    const std::string longText(7'000'000, 'z');
    PngFile texts = file3x2(PNG_COLOR_TYPE_GRAY, 8, {{1, 2, 3}, {4, 5, 6}});
    for (const char* keyword : {"Comment", "Description", "Author", "Source"})
        texts.compressedText.emplace_back(keyword, longText);
    PngFile notes = texts;
    // assign replaces the four long texts, leaving 64 one-letter notes.
    notes.compressedText.assign(64, {"Note", "n"});
    PngFile tooManyNotes = notes;
    tooManyNotes.compressedText.emplace_back("Note", "n");
    const Bytes text(3u << 19, 't');  // 1.5 MiB

    const struct {
        const char* name;
        Bytes file;
        bool reads;
    } cases[] = {
        {"four texts of 7 MB compressed", testing::writePng(texts), true},
        // With the header, one chunk more than the budget allows.
        {"64 notes", testing::writePng(notes), false},
        {"63 notes",
         [&] {
             // One note fewer than the failing case: 63 notes plus the header fit the budget.
             PngFile fewer = notes;
             fewer.compressedText.pop_back();
             return testing::writePng(fewer);
         }(),
         true},
        {"65 notes", testing::writePng(tooManyNotes), false},
        {"1.5 MiB of text", withChunkAfterHeader(chunk("tEXt", text, text.size())), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        const testsupport::LargestAllocation watch;
        // pngPixelSize and imageWithData must agree: both read the file or both refuse it.
        EXPECT_EQ(c.reads, (pngPixelSize(c.file) == PixelSize{3, 2}));
        const Ref<Image> image = Image::imageWithData(c.file);
        EXPECT_EQ(c.reads, image != nullptr);
        // A 3 x 2 picture and libpng's working memory.
        if (testsupport::LargestAllocation::available()) {
            // Inflating even one of the 7 MB texts would pass this one-mebibyte total.
            EXPECT_LE(watch.totalBytes(), 1u << 20);
        }
    }
}

TEST(PngCodecTest, DecodingStopsAtTheLastRow) {
    std::vector<Bytes> rows;
    // A 64 x 48 grey ramp, x * 4 + y kept to a byte, so neighbouring rows and columns differ.
    for (std::uint8_t y = 0; y < 48; ++y) {
        Bytes row(64);
        for (std::uint8_t x = 0; x < 64; ++x) row[x] = std::uint8_t(x * 4 + y);
        rows.push_back(row);
    }
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"64 MiB more in the compressed stream", testing::greyPngWithDataPastLastRow(rows, 64u << 20, false)},
        // Past the stream's end: nothing there is read.
        {"a damaged image data chunk after the stream", testing::greyPngWithDataPastLastRow(rows, 0, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<Image> image = Image::imageWithData(c.file);
        ASSERT_NE(nullptr, image);
        ASSERT_EQ((PixelSize{64, 48}), (PixelSize{image->width(), image->height()}));
        for (unsigned y = 0; y < 48; ++y) {
            for (unsigned x = 0; x < 64; ++x)
                ASSERT_EQ(rows[y][x], image->raster().rgba[(y * 64 + x) * 4]) << x << ", " << y;
        }
    }
}

TEST(PngCodecTest, EncodesStraightColoursAndKeepsOpaqueImagesOpaque) {
    // A premultiplied bitmap comes out with straight colours.
    const std::array<std::uint8_t, 8> premultiplied{128, 64, 0, 128, 0, 0, 0, 0};
    Ref<Image> translucent =
        Image::imageWithBitmap(premultiplied.data(), 2, 1, BitmapLayout::PremultipliedRGBA);
    ASSERT_NE(nullptr, translucent.get());
    const Bytes translucentPng = encodePng(*translucent);
    unsigned width = 0;
    unsigned height = 0;
    // 128 and 64 at alpha 128 become 255 and 128 after unpremultiplying (64 * 255 / 128 = 127.5,
    // rounded up); the clear pixel stays all zero.
    EXPECT_EQ((Bytes{255, 128, 0, 128, 0, 0, 0, 0}), testing::readPngAsRgba(translucentPng, &width, &height));
    // Offset 25 is past the 8-byte signature, the IHDR length and type, 4 bytes each of width and
    // height, and the bit depth byte.
    EXPECT_EQ(PNG_COLOR_TYPE_RGBA, translucentPng.at(25));  // IHDR colour type

    // Straight colours go out unchanged and an opaque picture stays without alpha.
    for (const Bytes& source :
         {smallPng(),
          testing::writePng(file3x2(PNG_COLOR_TYPE_RGB, 8,
                                    {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}}))}) {
        Ref<Image> image = Image::imageWithData(source);
        ASSERT_NE(nullptr, image.get());
        const Bytes encoded = encodePng(*image);
        // A separate reader must see exactly the decoded raster at 3 x 2.
        EXPECT_EQ(testing::readPngAsRgba(encoded, &width, &height), pixelsOf(*image));
        EXPECT_EQ(3u, width);
        EXPECT_EQ(2u, height);
        Ref<Image> again = Image::imageWithData(encoded);
        ASSERT_NE(nullptr, again.get());
        // The RGB source must come back without alpha and the RGBA one with it.
        EXPECT_EQ(image->alphaInfo(), again->alphaInfo());
        EXPECT_EQ(pixelsOf(*image), pixelsOf(*again));
    }
}

TEST(PngCodecTest, UncompressedEncodingKeepsEveryPixelAndStoresTheRowsAsTheyAre) {
    // Noise, which a compressed PNG could not shrink much below its raw size either: the check is
    // that the stored form holds every raw byte (3 a pixel plus a filter byte a row) at least.
    constexpr unsigned kSide = 64;
    Bytes rgba(kSide * kSide * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = std::uint8_t(i % 4 == 3 ? 200 : (i * 2654435761u) >> 13);
    for (BitmapLayout layout : {BitmapLayout::RGBX, BitmapLayout::PremultipliedRGBA}) {
        SCOPED_TRACE(int(layout));
        Ref<Image> image = Image::imageWithBitmap(rgba.data(), kSide, kSide, layout);
        ASSERT_NE(nullptr, image.get());
        const Bytes stored = encodePng(*image, PngCompression::None);
        Ref<Image> again = Image::imageWithData(stored);
        ASSERT_NE(nullptr, again.get());
        // Stored and default compression must agree on opacity and decode to identical pixels.
        EXPECT_EQ(isOpaque(image->alphaInfo()), isOpaque(again->alphaInfo()));
        const Ref<Image> compact = Image::imageWithData(encodePng(*image));
        EXPECT_EQ(pixelsOf(*compact), pixelsOf(*again));
        // Opaque images keep 3 bytes a pixel, others 4; for 64 x 64 that is at least 64 * (64 * 3
        // + 1) = 12,352 or 64 * 257 = 16,448 bytes.
        const std::size_t channels = isOpaque(image->alphaInfo()) ? 3 : 4;
        EXPECT_GE(stored.size(), kSide * (kSide * channels + 1));
    }
}

}  // namespace
}  // namespace platform
