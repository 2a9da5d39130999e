#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "libs/GlyphLabel/GlyphLabelStringDrawing.h"
#include "libs/nimbrel2d/ccTypes.h"
#include "platform/app/OpenGLES.h"
#include "platform/graphics/Image.h"

namespace glyphlabel {
class ZFont;
}

namespace nimbrel2d {

/// Horizontal placement of text in its box (left 0, centre 1, right 2).
using CCTextAlignment = glyphlabel::TextAlignment;

/// Pixel formats a texture can be uploaded in (the values are fixed: files and settings store them).
enum CCTexture2DPixelFormat : int {
    kCCTexture2DPixelFormat_Automatic = 0,  // not accepted for upload; textures from PVR files keep it
    kCCTexture2DPixelFormat_RGBA8888 = 1,
    kCCTexture2DPixelFormat_RGB565 = 2,
    kCCTexture2DPixelFormat_A8 = 3,
    kCCTexture2DPixelFormat_RGBA4444 = 4,
    kCCTexture2DPixelFormat_RGB5A1 = 5,
    kCCTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_RGBA8888,
};

/// The 16-bit pixel of one RGBA8888 pixel (bytes r, g, b, a) in RGB565, RGBA4444 or RGB5A1: the
/// conversion an image goes through when a 16-bit format is chosen for it.
std::uint16_t ccPixel16FromRGBA8888(CCTexture2DPixelFormat format, const std::uint8_t* rgba);

/// Bytes of one level of PVRTC data of a square `length` pixels a side at `bpp` (2 or 4) bits a
/// pixel, at least 32: counted in 64 bits, which hold it for any side an int can give.
std::uint64_t ccPVRTCLevelLength(unsigned bpp, unsigned length);

/// While it lives, the GL reads uploaded pixel rows tightly packed, as the engine's buffers and the
/// levels of texture files are (rows of a one- or two-byte-wide texture would otherwise be read as
/// padded to four bytes, past the end of the data); the previous alignment comes back after.
class ccTightlyPackedRows {
public:
    ccTightlyPackedRows() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~ccTightlyPackedRows() { glPixelStorei(GL_UNPACK_ALIGNMENT, saved_); }
    ccTightlyPackedRows(const ccTightlyPackedRows&) = delete;
    ccTightlyPackedRows& operator=(const ccTightlyPackedRows&) = delete;

private:
    GLint saved_ = 4;
};

/// GL sampling parameters: minifying filter, magnifying filter, wrap along S, wrap along T.
struct ccTexParams {
    GLuint minFilter;
    GLuint magFilter;
    GLuint wrapS;
    GLuint wrapT;
};

/// An image's pixels as initWithImage uploads them: power-of-two sides, in the pixel format the
/// image takes, the picture in the first rows and columns. Plain memory: made on any thread.
struct CCTexturePixels {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t length = 0;
    CCTexture2DPixelFormat format = kCCTexture2DPixelFormat_Default;
    unsigned pixelsWide = 0;
    unsigned pixelsHigh = 0;
    CGSize contentSize{};
    bool premultiplied = false;
};

/// One GL texture with its pixel format, its power-of-two size and the part of it that holds the
/// picture. Every operation issues GL calls: run it where a context of the renderer's share group
/// is current. No pixels are kept after upload.
/// Threads: any thread with such a context current; the default pixel format and the PVR alpha
/// setting may be read from any thread.
class CCTexture2D : public platform::Object {
public:
    CCTexture2D() = default;

    /// Uploads a buffer of pixelsWide x pixelsHigh pixels in `pixelFormat` (its first row at texture
    /// coordinate t = 0); the buffer stays the caller's and may be null (contents undefined).
    /// contentSize is the part holding the picture, in pixels. A format outside 1-5 raises
    /// NSInternalInconsistencyException with an empty reason.
    bool initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned pixelsWide,
                      unsigned pixelsHigh, CGSize contentSize);

    /// The picture in the first rows and columns of a power-of-two texture, its top row first. The
    /// format follows the image: a mask becomes A8, an image with alpha or 8-bit components the
    /// class default, any other RGB565. False (no texture) when the rounded size is beyond the
    /// GL's maximum. A default format outside 1-5 raises NSInternalInconsistencyException
    /// "Invalid pixel format".
    [[nodiscard]] bool initWithImage(platform::Image* uiImage);
    /// The pixels initWithImage would upload for the image with `defaultFormat` the class default
    /// and `maxTextureSize` the GL's largest side; nothing where initWithImage answers false. Issues
    /// no GL call: safe on any thread.
    static std::optional<CCTexturePixels> pixelsOfImage(const platform::Image& image,
                                                        CCTexture2DPixelFormat defaultFormat,
                                                        unsigned maxTextureSize);
    /// The same pixels for decoded pixels the caller gives up: a picture of power-of-two sides in a
    /// four-byte format becomes its texture's pixels where it is, without a copy.
    static std::optional<CCTexturePixels> pixelsOfRaster(platform::ImageRaster raster,
                                                         CCTexture2DPixelFormat defaultFormat,
                                                         unsigned maxTextureSize);
    /// Uploads what pixelsOfImage or pixelsOfRaster made, as initWithImage does.
    [[nodiscard]] bool initWithPixels(CCTexturePixels pixels);

    // ---- text (CCTexture2DText.cpp) ----
    /// The text's glyph coverage as alpha (A8) in a box of `dimensions` pixels, word-wrapped and
    /// aligned inside it, its first row the top of the text; the content size is the box. False
    /// for a box less than a pixel either way (nothing to draw) or larger than the GL takes.
    [[nodiscard]] bool initWithString(const std::string& string, CGSize dimensions, CCTextAlignment alignment,
                                      glyphlabel::ZFont* font);
    /// The font by name: a platform font, else a TrueType file of the bundle; false when neither.
    [[nodiscard]] bool initWithString(const std::string& string, CGSize dimensions, CCTextAlignment alignment,
                                      const std::string& fontName, float fontSize);
    /// One centred line in a box of the text's measured size.
    [[nodiscard]] bool initWithString(const std::string& string, const std::string& fontName, float fontSize);

    /// A texture from a PVR file (plain, ".ccz" or ".gz"), all its levels uploaded.
    [[nodiscard]] bool initWithPVRFile(const std::string& file);
    /// One level of raw PVRTC data (no header) of a square `length` pixels a side; false when the
    /// GL takes no PVRTC or the level is too big to hand to it.
    [[nodiscard]] bool initWithPVRTCData(const void* data, int level, int bpp, bool hasAlpha, int length);
    /// Whether textures made from PVR data are flagged premultiplied (initially not).
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);

    /// Draw the content with its bottom-left corner at `point` (GL units) or stretched over `rect`.
    /// The caller has enabled the vertex and texture-coordinate arrays and 2D texturing.
    void drawAtPoint(CGPoint point);
    void drawInRect(CGRect rect);

    /// Binds the texture and sets its filters and wraps. A non-power-of-two texture must clamp.
    void setTexParameters(const ccTexParams* texParams);
    /// Linear filters, clamped: the parameters of every new texture.
    void setAntiAliasTexParameters();
    /// Nearest filters, clamped.
    void setAliasTexParameters();
    /// Builds the mipmap levels of a power-of-two texture; the filters are left as they are.
    void generateMipmap();

    /// The format images with alpha or 8-bit components take (initially RGBA8888).
    static void setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format);
    static CCTexture2DPixelFormat defaultAlphaPixelFormat();

    GLuint name() const { return name_; }
    CGSize contentSizeInPixels() const { return size_; }
    /// The content size in points.
    CGSize contentSize() const;
    unsigned pixelsWide() const { return width_; }
    unsigned pixelsHigh() const { return height_; }
    CCTexture2DPixelFormat pixelFormat() const { return format_; }
    GLfloat maxS() const { return maxS_; }
    GLfloat maxT() const { return maxT_; }
    void setMaxS(GLfloat maxS) { maxS_ = maxS; }
    void setMaxT(GLfloat maxT) { maxT_ = maxT; }
    bool hasPremultipliedAlpha() const { return hasPremultipliedAlpha_; }

    std::string description() const override;

protected:
    ~CCTexture2D() override;

    /// Hooks for a subclass that keeps pixels, run once for each image or text upload: keepData
    /// sees the `length` bytes about to be uploaded and answers the buffer to upload (here its
    /// argument); releaseData takes the buffer once uploaded (here it frees it).
    virtual std::uint8_t* keepData(std::uint8_t* data, std::size_t length);
    virtual void releaseData(std::unique_ptr<std::uint8_t[]> data);

private:
    /// Uploads a buffer made for this texture through the keep and release hooks.
    bool uploadThroughHooks(std::unique_ptr<std::uint8_t[]> pixels, std::size_t length,
                            CCTexture2DPixelFormat pixelFormat, unsigned pixelsWide, unsigned pixelsHigh,
                            CGSize contentSize);
    /// Takes over a GL texture made elsewhere (PVR data): square texture coordinates, no format.
    void adoptName(GLuint name, unsigned width, unsigned height);

    GLuint name_ = 0;
    CGSize size_{};
    unsigned width_ = 0;
    unsigned height_ = 0;
    CCTexture2DPixelFormat format_ = kCCTexture2DPixelFormat_Automatic;
    GLfloat maxS_ = 0;
    GLfloat maxT_ = 0;
    bool hasPremultipliedAlpha_ = false;
};

}  // namespace nimbrel2d
