/*
 * Loads a PVR texture file into a GL texture in two steps. initWithContentsOfFile reads the whole
 * file into a malloc'd buffer, inflating .ccz or .gz first. unpackPVRData then checks the 52-byte
 * header and records each mip level as a pointer and length into that buffer, and createGLTexture
 * uploads those levels using the kFormats entry the header selected. The buffer is freed right
 * after the upload, so the level records are cleared then. A URL is accepted only as a file URL
 * and is turned into a path first.
 */
#include "libs/nimbrel2d/CCTexturePVR.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/Support/ZipUtils.h"
#include "libs/nimbrel2d/Support/ccGLErrors.h"
#include "libs/nimbrel2d/Support/ccUtils.h"
#include "platform/app/GLState.h"
#include "platform/bytes/Hex.h"

namespace nimbrel2d {

namespace {

// Header size in bytes; level data starts right after it.
constexpr unsigned kPVRHeaderLength = 52;
// Codes handled specially below: the two PVRTC codes set the block geometry, and BGRA8888 needs GL
// support.
constexpr unsigned kPVRTC2 = 0x18;
constexpr unsigned kPVRTC4 = 0x19;
constexpr unsigned kBGRA8888 = 0x1A;

// bitsPerPixel sizes each level, and compressed entries are uploaded with glCompressedTexImage2D,
// which needs PVRTC support.
struct PVRPixelFormat {
    unsigned code;  // the low byte of the header's flags
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    unsigned bitsPerPixel;
    bool compressed;
};

// Searched in this order.
constexpr PVRPixelFormat kFormats[] = {
    {0x10, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false},
    {0x11, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false},
    {0x12, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false},
    {0x13, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false},
    {0x16, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false},
    {0x17, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false},
    {kPVRTC2, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 2, true},
    {kPVRTC4, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 4, true},
    {kBGRA8888, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false},
    {0x1B, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false},
};
constexpr unsigned kFormatCount = sizeof kFormats / sizeof kFormats[0];

// Reads a header field byte by byte, so the result does not depend on host byte order or
// alignment.
std::uint32_t littleEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

/// The file path a "file:" URL names: its host empty or "localhost", its query and fragment
/// dropped, its percent escapes decoded. Nothing for any other URL, or for an escape that is
/// malformed or stands for a NUL byte (no path holds one).
std::optional<std::string> pathOfFileURL(const std::string& url) {
    static constexpr std::string_view kScheme = "file://";
    // Compares the scheme case-insensitively on the first seven characters; substr also copes with
    // shorter URLs.
    if (ccLowerCased(url.substr(0, kScheme.size())) != kScheme) return std::nullopt;
    const std::string_view rest = std::string_view(url).substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string host(rest.substr(0, slash));
    if (!host.empty() && ccLowerCased(host) != "localhost") return std::nullopt;
    // find_first_of gives npos when there is no query or fragment; npos minus slash still exceeds
    // what remains, so substr takes the rest.
    const std::string_view encoded = rest.substr(slash, rest.find_first_of("?#") - slash);
    std::string path;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            path += encoded[i];
            continue;
        }
        // i + 2 < size guarantees both hex digits exist. For example, "%20" gives high 2 and low
        // 0, so char 0x20 is appended, while a trailing "%2" gives -1 and is refused.
        const int high = i + 2 < encoded.size() ? platform::bytes::hexDigitValue(encoded[i + 1]) : -1;
        const int low = high >= 0 ? platform::bytes::hexDigitValue(encoded[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0)) return std::nullopt;
        path += char(high << 4 | low);
        // Skips the two hex digits just consumed.
        i += 2;
    }
    return path;
}

}  // namespace

CCTexturePVR* CCTexturePVR::pvrTextureWithContentsOfFile(const std::string& path) {
    auto* pvr = new CCTexturePVR;
    return platform::autoreleaseIfInitialised(pvr, pvr->initWithContentsOfFile(path));
}

CCTexturePVR* CCTexturePVR::pvrTextureWithContentsOfURL(const std::string& url) {
    auto* pvr = new CCTexturePVR;
    return platform::autoreleaseIfInitialised(pvr, pvr->initWithContentsOfURL(url));
}

CCTexturePVR::~CCTexturePVR() {
    // The GL texture is deleted only when no CCTexture2D has taken it over through setRetainName.
    if (name_ && !retainName_) platform::GLState::deleteTextures(1, &name_);
}

bool CCTexturePVR::initWithContentsOfURL(const std::string& url) {
    const std::optional<std::string> path = pathOfFileURL(url);
    // A URL that is not a file URL never touches the disk.
    return path && initWithContentsOfFile(*path);
}

bool CCTexturePVR::initWithContentsOfFile(const std::string& path) {
    const std::string lowerCase = ccLowerCased(path);
    unsigned char* data = nullptr;
    int length;
    if (lowerCase.ends_with(".ccz"))
        length = ccInflateCCZFile(path.c_str(), &data);
    else if (lowerCase.ends_with(".gz"))
        length = ccInflateGZipFile(path.c_str(), &data);
    else
        length = ccLoadFileIntoMemory(path.c_str(), &data);
    // A negative length means reading or inflating failed.
    if (length < 0) return false;

    // Reset before parsing, so that nothing from an earlier load survives a refused file.
    numberOfMipmaps_ = 0;
    name_ = 0;
    width_ = height_ = 0;
    tableFormatIndex_ = unsigned(-1);
    hasAlpha_ = false;
    retainName_ = false;

    // No upload is tried when parsing fails; the buffer is freed in either case.
    const bool loaded = unpackPVRData(data, unsigned(length)) && createGLTexture();
    std::free(data);
    // The records pointed into the buffer just freed.
    numberOfMipmaps_ = 0;
    return loaded;
}

bool CCTexturePVR::unpackPVRData(const unsigned char* data, unsigned length) {
    // Rejects null input, and anything shorter than the fixed header, before any field is read.
    if (!data || length < kPVRHeaderLength) return false;
    if (std::memcmp(data + 44, "PVR!", 4) != 0) return false;
    const std::uint32_t height = littleEndian32(data + 4);
    const std::uint32_t width = littleEndian32(data + 8);
    // A power of two each way; zero, which would pass that test, holds no picture.
    if (width == 0 || height == 0 || width != ccNextPOT(width) || height != ccNextPOT(height)) return false;

    // Only the low byte of the flags word selects the format; higher bits are ignored.
    const unsigned code = littleEndian32(data + 16) & 0xFF;
    unsigned index = 0;
    while (index < kFormatCount && kFormats[index].code != code) ++index;
    if (index == kFormatCount) return false;
    if (code == kBGRA8888 && !CCConfiguration::sharedConfiguration()->supportsBGRA8888()) return false;
    const PVRPixelFormat& format = kFormats[index];

    // The header's data length is only believed as far as the bytes are really there.
    const std::uint32_t dataLength = littleEndian32(data + 20);
    // length >= kPVRHeaderLength was checked above, so this subtraction cannot wrap.
    if (dataLength > length - kPVRHeaderLength) return false;

    tableFormatIndex_ = index;
    numberOfMipmaps_ = 0;
    width_ = width;
    height_ = height;
    // Any non-zero alpha field counts as having alpha.
    hasAlpha_ = littleEndian32(data + 40) != 0;

    std::uint32_t offset = 0;
    unsigned w = width, h = height;
    while (offset < dataLength) {
        // PVRTC levels are measured in blocks: 4x4 pixels at 4bpp, 8x4 pixels at 2bpp, at least 2
        // blocks each way. For example, a 256x256 PVRTC4 level 0 is 64x64 blocks of 8 bytes, 32768
        // bytes, and its 8x8 and 4x4 levels both come to 2x2 blocks, 32 bytes.
        unsigned blockSize = 1, widthBlocks = w, heightBlocks = h;
        if (code == kPVRTC4) {
            blockSize = 4 * 4;
            widthBlocks = w / 4;
            heightBlocks = h / 4;
        } else if (code == kPVRTC2) {
            blockSize = 8 * 4;
            widthBlocks = w / 8;
            heightBlocks = h / 4;
        }
        widthBlocks = std::max(widthBlocks, 2u);
        heightBlocks = std::max(heightBlocks, 2u);
        const std::uint64_t levelSize =
            std::uint64_t{widthBlocks} * heightBlocks * (blockSize * format.bitsPerPixel / 8);

        // Refused, not asserted: the count comes from the file, and the records are a fixed array.
        if (numberOfMipmaps_ + 1 > CC_PVRMIPMAP_MAX - 1) {
            numberOfMipmaps_ = 0;
            return false;
        }
        // The last level takes whatever bytes remain if the data ends early; createGLTexture
        // checks uncompressed levels for being whole.
        const std::uint32_t levelLength =
            std::uint32_t(std::min<std::uint64_t>(levelSize, dataLength - offset));
        mipmaps_[numberOfMipmaps_++] = {data + kPVRHeaderLength + offset, levelLength};
        offset += levelLength;
        // Each level halves both sides, never going below 1.
        w = std::max(w >> 1, 1u);
        h = std::max(h >> 1, 1u);
    }
    return true;
}

bool CCTexturePVR::createGLTexture() {
    // A file without pixel data makes no texture.
    if (numberOfMipmaps_ == 0) return false;
    const PVRPixelFormat& format = kFormats[tableFormatIndex_];
    if (format.compressed && !CCConfiguration::sharedConfiguration()->supportsPVRTC()) return false;

    // Deletes any earlier texture of this object before a new name is made.
    if (name_) platform::GLState::deleteTextures(1, &name_);
    glGenTextures(1, &name_);
    platform::GLState::current().bindTexture2D(name_);

    const ccTightlyPackedRows packedRows;
    // Clears pending errors, so the check after each level reports only that level's upload.
    ccClearGLErrors();

    unsigned w = width_, h = height_;
    for (int level = 0; level < numberOfMipmaps_; ++level) {
        const CCPVRMipmap& mipmap = mipmaps_[level];
        if (format.compressed) {
            // The GL reads exactly the length it is given.
            glCompressedTexImage2D(GL_TEXTURE_2D, level, format.internalFormat, GLsizei(w), GLsizei(h), 0,
                                   GLsizei(mipmap.len), mipmap.address);
        } else {
            // A last level cut short by the end of the data would make the GL read past it.
            if (mipmap.len < std::uint64_t{w} * h * format.bitsPerPixel / 8) return false;
            glTexImage2D(GL_TEXTURE_2D, level, GLint(format.internalFormat), GLsizei(w), GLsizei(h), 0,
                         format.format, format.type, mipmap.address);
        }
        // The first failing level stops the upload; the name stays set, and the destructor or the
        // next createGLTexture deletes it.
        if (glGetError() != GL_NO_ERROR) return false;
        w = std::max(w >> 1, 1u);
        h = std::max(h >> 1, 1u);
    }
    return true;
}

}  // namespace nimbrel2d
