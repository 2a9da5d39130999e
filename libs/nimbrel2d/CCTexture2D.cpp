/*
 * Turns images, decoded rasters, raw pixel buffers and PVR data into OpenGL textures. Images and
 * rasters first become a CCTexturePixels through pixelsOfImage or pixelsOfRaster. These choose a
 * pixel format, draw into a power-of-two buffer and pack 16-bit pixels where needed.
 * initWithPixels then uploads through keepData, initWithData and releaseData. The PVR paths take a
 * GL name made elsewhere through adoptName. Two atomics hold process-wide settings: the default
 * format for images, and whether PVR images count as premultiplied. maxS_ and maxT_ hold the
 * fraction of the texture that the content covers.
 */
#include "libs/nimbrel2d/CCTexture2D.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/CCTexturePVR.h"
#include "libs/nimbrel2d/Support/ccGLErrors.h"
#include "libs/nimbrel2d/Support/ccUtils.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/GLState.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/BitmapContext.h"

namespace nimbrel2d {

using platform::BitmapContext;
using platform::BitmapLayout;
using platform::Image;
using platform::ImageAlphaInfo;
using platform::ImageColorSpace;
using platform::ImageRaster;

namespace {

// Set on the main thread, read by the texture cache's loader threads too.
std::atomic<CCTexture2DPixelFormat> defaultAlphaPixelFormat_{kCCTexture2DPixelFormat_Default};
// Read by adoptName for every texture made from PVR data after it is set.
std::atomic<bool> PVRHaveAlphaPremultiplied_{false};

// The format and type pair handed to glTexImage2D.
struct GLPixelFormat {
    GLenum format;
    GLenum type;
};

// GL format (= internal format) and type of each upload format; nothing for Automatic or unknown.
const GLPixelFormat* glPixelFormat(CCTexture2DPixelFormat format) {
    // Indexed by the format minus RGBA8888, so it relies on the formats from RGBA8888 to RGB5A1
    // being consecutive in this order.
    static const GLPixelFormat table[] = {
        {GL_RGBA, GL_UNSIGNED_BYTE},           // RGBA8888
        {GL_RGB, GL_UNSIGNED_SHORT_5_6_5},     // RGB565
        {GL_ALPHA, GL_UNSIGNED_BYTE},          // A8
        {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},  // RGBA4444
        {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},  // RGB5A1
    };
    // Any value outside that run has no table entry.
    if (format < kCCTexture2DPixelFormat_RGBA8888 || format > kCCTexture2DPixelFormat_RGB5A1) return nullptr;
    return &table[format - kCCTexture2DPixelFormat_RGBA8888];
}

bool isSixteenBit(CCTexture2DPixelFormat format) {
    return format == kCCTexture2DPixelFormat_RGB565 || format == kCCTexture2DPixelFormat_RGBA4444 ||
           format == kCCTexture2DPixelFormat_RGB5A1;
}

bool hasAlpha(const ImageRaster& raster) { return !platform::isOpaque(raster.alphaInfo); }

CCTexture2DPixelFormat formatForImage(const ImageRaster& raster, CCTexture2DPixelFormat defaultFormat) {
    // An image with no color space is a pure alpha mask.
    if (raster.colorSpace == ImageColorSpace::None) return kCCTexture2DPixelFormat_A8;
    // Alpha or 8-bit components take the caller's default. Only an opaque image with fewer bits
    // drops to RGB565. Example: an opaque 8-bit picture uses the default, while an opaque 5-bit
    // one uses RGB565.
    if (hasAlpha(raster) || raster.bitsPerComponent >= 8) return defaultFormat;
    return kCCTexture2DPixelFormat_RGB565;
}

// The layout the image is drawn in for a format: premultiplied only when there is alpha to keep.
BitmapLayout layoutForFormat(CCTexture2DPixelFormat format, bool imageHasAlpha) {
    switch (format) {
        case kCCTexture2DPixelFormat_RGBA8888:
        case kCCTexture2DPixelFormat_RGBA4444:
        case kCCTexture2DPixelFormat_RGB5A1:
            // With no alpha in the image, premultiplying would change nothing, so the plain layout
            // is drawn.
            return imageHasAlpha ? BitmapLayout::PremultipliedRGBA : BitmapLayout::RGBX;
        case kCCTexture2DPixelFormat_RGB565:
            return BitmapLayout::RGBX;
        case kCCTexture2DPixelFormat_A8:
            return BitmapLayout::A8;
        default:
            // Reached for Automatic or unknown formats, which formatForImage never returns unless
            // given them as the default.
            platform::raise(platform::kInternalInconsistencyException, "Invalid pixel format");
    }
}

}  // namespace

// Keeps the high bits of each channel and drops the rest. Example: RGB565 of (255, 128, 0) is
// 31<<11 | 32<<5 | 0 = 0xFC00. RGBA4444 of (255, 128, 0, 255) is 0xF80F. In RGB5A1 the alpha bit
// is set only for alpha 128 and up.
std::uint16_t ccPixel16FromRGBA8888(CCTexture2DPixelFormat format, const std::uint8_t* rgba) {
    const unsigned r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
    switch (format) {
        case kCCTexture2DPixelFormat_RGB565:
            return std::uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        case kCCTexture2DPixelFormat_RGBA4444:
            return std::uint16_t((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4));
        case kCCTexture2DPixelFormat_RGB5A1:
            return std::uint16_t((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a >> 7));
        default:
            break;
    }
    PF_ASSERT(false, "Not a 16-bit pixel format: %d", int(format));
    return 0;  // not reached: the assertion does not return
}

std::uint64_t ccPVRTCLevelLength(unsigned bpp, unsigned length) {
    // Bytes of a square PVRTC level: bits per pixel times side squared over 8, at least 32.
    // Example: 4 bpp at side 64 gives 2048, and side 4 gives 8, raised to 32. The 64-bit math
    // keeps large sides from overflowing.
    return std::max<std::uint64_t>(std::uint64_t{bpp} * length * length / 8, 32);
}

CCTexture2D::~CCTexture2D() {
    // A name of 0 means no texture was ever made, so nothing is deleted.
    if (name_) platform::GLState::deleteTextures(1, &name_);
}

// The caller keeps ownership of data. GL reads it during glTexImage2D and the pointer is not kept.
bool CCTexture2D::initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned pixelsWide,
                               unsigned pixelsHigh, CGSize contentSize) {
    // Checked before a GL name exists, so a refused format leaves nothing behind.
    const GLPixelFormat* gl = glPixelFormat(pixelFormat);
    if (!gl) platform::raise(platform::kInternalInconsistencyException, "%s", "");

    glGenTextures(1, &name_);
    platform::GLState::current().bindTexture2D(name_);
    // width_ and height_ are set before the parameters because setTexParameters checks them for
    // power of two.
    width_ = pixelsWide;
    height_ = pixelsHigh;
    setAntiAliasTexParameters();
    // This object lives to the end of the function, so it covers the upload below.
    const ccTightlyPackedRows packedRows;
    // The internal format is passed the same as the format, as the table holds one value for both.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(gl->format), GLsizei(pixelsWide), GLsizei(pixelsHigh), 0, gl->format,
                 gl->type, data);

    size_ = contentSize;
    format_ = pixelFormat;
    // Example: content 100 pixels wide in a 128-pixel texture gives maxS_ = 0.78125, so drawing
    // stops at the content's edge.
    maxS_ = contentSize.width / float(pixelsWide);
    maxT_ = contentSize.height / float(pixelsHigh);
    // Cleared here. initWithPixels sets the real value only after the upload.
    hasPremultipliedAlpha_ = false;
    return true;
}

bool CCTexture2D::initWithImage(Image* uiImage) {
    if (!uiImage) return false;
    // Uses whatever default format is set at this moment and the device's configured size limit.
    std::optional<CCTexturePixels> pixels =
        pixelsOfImage(*uiImage, defaultAlphaPixelFormat_,
                      unsigned(CCConfiguration::sharedConfiguration()->maxTextureSize()));
    return pixels && initWithPixels(std::move(*pixels));
}

std::optional<CCTexturePixels> CCTexture2D::pixelsOfImage(const Image& image,
                                                          CCTexture2DPixelFormat defaultFormat,
                                                          unsigned maxTextureSize) {
    // An empty image cannot become a texture.
    if (image.width() == 0 || image.height() == 0) return std::nullopt;
    // Example: a 100×60 image gets a 128×64 texture. The padding is cleared by clearAndDrawImage.
    const unsigned POTWide = ccNextPOT(image.width());
    const unsigned POTHigh = ccNextPOT(image.height());
    // Refused rather than scaled when the padded size passes the limit.
    if (POTWide > maxTextureSize || POTHigh > maxTextureSize) return std::nullopt;

    const CCTexture2DPixelFormat pixelFormat = formatForImage(image.raster(), defaultFormat);
    const BitmapLayout layout = layoutForFormat(pixelFormat, hasAlpha(image.raster()));
    const std::size_t pixelCount = std::size_t{POTWide} * POTHigh;
    // Both buffers are written whole before they are read.
    auto pixels =
        std::make_unique_for_overwrite<std::uint8_t[]>(pixelCount * platform::bytesPerPixel(layout));
    BitmapContext(pixels.get(), POTWide, POTHigh, layout).clearAndDrawImage(image);

    // data stays null here and is filled below with either the drawn buffer or the packed one.
    CCTexturePixels texture{nullptr,
                            pixelCount * platform::bytesPerPixel(layout),
                            pixelFormat,
                            POTWide,
                            POTHigh,
                            CGSize{float(image.width()), float(image.height())},
                            layout == BitmapLayout::PremultipliedRGBA};
    // Packs from the drawn buffer, reading four bytes per pixel. Example: 128×64 in RGB565 gives
    // 8192 pixels, so length becomes 16384 bytes.
    if (isSixteenBit(pixelFormat)) {
        texture.length = pixelCount * sizeof(std::uint16_t);
        texture.data = std::make_unique_for_overwrite<std::uint8_t[]>(texture.length);
        for (std::size_t i = 0; i < pixelCount; ++i) {
            const std::uint16_t pixel = ccPixel16FromRGBA8888(pixelFormat, &pixels[i * 4]);
            // memcpy stores the pixel without an aligned 16-bit write, in the machine's byte
            // order.
            std::memcpy(&texture.data[i * sizeof pixel], &pixel, sizeof pixel);
        }
    } else {
        // Other formats upload the drawn buffer as it is, with no copy.
        texture.data = std::move(pixels);
    }
    return texture;
}

std::optional<CCTexturePixels> CCTexture2D::pixelsOfRaster(ImageRaster raster,
                                                           CCTexture2DPixelFormat defaultFormat,
                                                           unsigned maxTextureSize) {
    // The same format choice as pixelsOfImage, so both paths agree for a given raster.
    const CCTexture2DPixelFormat pixelFormat = formatForImage(raster, defaultFormat);
    const bool fourBytes = pixelFormat == kCCTexture2DPixelFormat_RGBA8888;
    const bool powersOfTwo =
        raster.width == ccNextPOT(raster.width) && raster.height == ccNextPOT(raster.height);
    // The fast path needs RGBA8888, power-of-two sides, a pixel buffer, a non-zero size and a fit
    // within the limit. Anything else is redrawn through an Image. Example: a 100×100 raster takes
    // the slow path and is padded to 128×128.
    if (!fourBytes || !powersOfTwo || !raster.rgba || raster.width == 0 || raster.height == 0 ||
        raster.width > maxTextureSize || raster.height > maxTextureSize) {
        const Ref<Image> image = Ref<Image>::adopt(new Image);
        if (!image->initWithRaster(std::move(raster))) return std::nullopt;
        return pixelsOfImage(*image, defaultFormat, maxTextureSize);
    }
    // The picture fills its texture: the decoded pixels are the texture's once premultiplied (an
    // opaque picture's fourth bytes are 0xFF already, as RGBX wants them).
    const BitmapLayout layout = layoutForFormat(pixelFormat, hasAlpha(raster));
    const std::size_t pixelCount = std::size_t{raster.width} * raster.height;
    // Premultiplied in place, once, only when the layout wants it and the decoder had not done it.
    if (layout == BitmapLayout::PremultipliedRGBA && !raster.isPremultiplied())
        platform::premultiplyRGBA(raster.rgba.get(), pixelCount);
    // The raster's own buffer becomes the texture data. The content size equals the texture size,
    // so maxS_ and maxT_ come out at 1.
    return CCTexturePixels{std::move(raster.rgba),
                           pixelCount * 4,
                           pixelFormat,
                           raster.width,
                           raster.height,
                           CGSize{float(raster.width), float(raster.height)},
                           layout == BitmapLayout::PremultipliedRGBA};
}

bool CCTexture2D::initWithPixels(CCTexturePixels pixels) {
    if (!uploadThroughHooks(std::move(pixels.data), pixels.length, pixels.format, pixels.pixelsWide,
                            pixels.pixelsHigh, pixels.contentSize))
        return false;
    // Set after the upload because initWithData clears it.
    hasPremultipliedAlpha_ = pixels.premultiplied;
    return true;
}

// This version hands the buffer straight to the upload and ignores the length.
std::uint8_t* CCTexture2D::keepData(std::uint8_t* data, std::size_t /*length*/) { return data; }

// This version frees the buffer once the upload is done.
void CCTexture2D::releaseData(std::unique_ptr<std::uint8_t[]> data) { data.reset(); }

bool CCTexture2D::uploadThroughHooks(std::unique_ptr<std::uint8_t[]> pixels, std::size_t length,
                                     CCTexture2DPixelFormat pixelFormat, unsigned pixelsWide,
                                     unsigned pixelsHigh, CGSize contentSize) {
    const bool uploaded =
        initWithData(keepData(pixels.get(), length), pixelFormat, pixelsWide, pixelsHigh, contentSize);
    // Runs after the upload whatever its result, so the buffer outlives glTexImage2D.
    releaseData(std::move(pixels));
    return uploaded;
}

// Takes a GL name made elsewhere, and this texture's destructor then deletes it. The whole texture
// is content, so maxS_ and maxT_ are 1.
void CCTexture2D::adoptName(GLuint name, unsigned width, unsigned height) {
    name_ = name;
    width_ = width;
    height_ = height;
    size_ = CGSize{float(width), float(height)};
    maxS_ = maxT_ = 1.0f;
    // Uses the process-wide PVR setting current at this call.
    hasPremultipliedAlpha_ = PVRHaveAlphaPremultiplied_;
}

bool CCTexture2D::initWithPVRFile(const std::string& file) {
    auto pvr = platform::Ref<CCTexturePVR>::adopt(new CCTexturePVR);
    if (!pvr->initWithContentsOfFile(file)) return false;
    // Set before the name is handed to this texture, which from then on deletes it.
    pvr->setRetainName(true);
    adoptName(pvr->name(), pvr->width(), pvr->height());
    setAntiAliasTexParameters();
    return true;
}

bool CCTexture2D::initWithPVRTCData(const void* data, int level, int bpp, bool hasAlpha, int length) {
    // Returns false before any GL name is made when the device lacks PVRTC.
    if (!CCConfiguration::sharedConfiguration()->supportsPVRTC()) return false;
    const std::uint64_t imageSize = ccPVRTCLevelLength(unsigned(bpp), unsigned(length));
    // glCompressedTexImage2D takes the size as a GLsizei, so a larger level is refused.
    if (imageSize > std::uint64_t(std::numeric_limits<GLsizei>::max())) return false;
    GLuint name = 0;
    glGenTextures(1, &name);
    platform::GLState::current().bindTexture2D(name);
    // PVRTC textures here are square: length is the side in pixels. The name is owned from this
    // point, so a failed upload below still has it deleted by the destructor.
    adoptName(name, unsigned(length), unsigned(length));
    setAntiAliasTexParameters();

    // Any bpp other than 4 is taken as 2 bpp.
    const GLenum internalFormat =
        hasAlpha ? (bpp == 4 ? GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG : GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG)
                 : (bpp == 4 ? GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG : GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG);
    // Clears older errors so the check below sees only this upload's.
    ccClearGLErrors();
    glCompressedTexImage2D(GL_TEXTURE_2D, level, internalFormat, length, length, 0, GLsizei(imageSize), data);
    // A GL that cannot take the data leaves an empty texture: that is no texture.
    return glGetError() == GL_NO_ERROR;
}

void CCTexture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    PVRHaveAlphaPremultiplied_ = haveAlphaPremultiplied;
}

// size_ holds pixels, and callers get points.
CGSize CCTexture2D::contentSize() const { return CC_SIZE_PIXELS_TO_POINTS(size_); }

void CCTexture2D::drawAtPoint(CGPoint point) {
    // Bottom-left vertices take t = maxT_ and top ones take t = 0, so the texture's first row is
    // drawn at the top.
    const GLfloat coordinates[] = {0.0f, maxT_, maxS_, maxT_, 0.0f, 0.0f, maxS_, 0.0f};
    // Texture size times the covered fraction gives the content's pixel size, so padding is not
    // drawn.
    const GLfloat width = GLfloat(width_) * maxS_;
    const GLfloat height = GLfloat(height_) * maxT_;
    const GLfloat vertices[] = {
        point.x,         point.y,          0.0f,  // bottom left
        width + point.x, point.y,          0.0f,  // bottom right
        point.x,         height + point.y, 0.0f,  // top left
        width + point.x, height + point.y, 0.0f,  // top right
    };
    platform::GLState::current().bindTexture2D(name_);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    // Four vertices in strip order give two triangles.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void CCTexture2D::drawInRect(CGRect rect) {
    const GLfloat coordinates[] = {0.0f, maxT_, maxS_, maxT_, 0.0f, 0.0f, maxS_, 0.0f};
    const GLfloat left = rect.origin.x, bottom = rect.origin.y;
    const GLfloat right = left + rect.size.width, top = bottom + rect.size.height;
    const GLfloat vertices[] = {left, bottom, right, bottom, left, top, right, top};
    platform::GLState::current().bindTexture2D(name_);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void CCTexture2D::setTexParameters(const ccTexParams* texParams) {
    // Only power-of-two textures may repeat. Others must clamp on both axes.
    PF_ASSERT((width_ == ccNextPOT(width_) && height_ == ccNextPOT(height_)) ||
                  (texParams->wrapS == GL_CLAMP_TO_EDGE && texParams->wrapT == GL_CLAMP_TO_EDGE),
              "GL_CLAMP_TO_EDGE should be used in NPOT textures");
    platform::GLState::current().bindTexture2D(name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(texParams->minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(texParams->magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(texParams->wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(texParams->wrapT));
}

void CCTexture2D::setAntiAliasTexParameters() {
    // Linear filtering, clamped at the edges. Both setters clamp, so they pass the check for any
    // size.
    const ccTexParams texParams = {GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    setTexParameters(&texParams);
}

void CCTexture2D::setAliasTexParameters() {
    const ccTexParams texParams = {GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    setTexParameters(&texParams);
}

void CCTexture2D::generateMipmap() {
    // Mipmaps are made only for power-of-two textures.
    PF_ASSERT(width_ == ccNextPOT(width_) && height_ == ccNextPOT(height_),
              "Mimpap texture only works in POT textures");
    platform::GLState::current().bindTexture2D(name_);
    glGenerateMipmapOES(GL_TEXTURE_2D);
}

void CCTexture2D::setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format) {
    // Atomic, so loader threads see the new value on their next initWithImage.
    defaultAlphaPixelFormat_ = format;
}

CCTexture2DPixelFormat CCTexture2D::defaultAlphaPixelFormat() { return defaultAlphaPixelFormat_; }

std::string CCTexture2D::description() const {
    // The address is cut to its low 32 bits to fit %08X.
    return platform::format("<%s = %08X | Name = %i | Dimensions = %ix%i | Coordinates = (%.2f, %.2f)>",
                            className().c_str(), static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)),
                            int(name_), int(width_), int(height_), double(maxS_), double(maxT_));
}

}  // namespace nimbrel2d
