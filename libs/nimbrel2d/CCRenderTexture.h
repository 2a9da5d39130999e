#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

class CCGrabber;
class CCSprite;

/// Image formats a render texture is saved in.
enum CCImageFormat : int {
    kCCImageFormatJPG = 0,
    kCCImageFormatPNG = 1,
    kCCImageFormatRawData = 2,
};

/// A node that draws into a texture of its own: what is visited between begin() and end() lands in
/// the texture, which its child sprite shows. The texture can be read back and saved as an image
/// file in the documents folder.
class CCRenderTexture : public CCNode {
public:
    PF_NO_FACTORY(CCRenderTexture, node);
    /// Width and height in points; RGBA8888 unless a format is given. nullptr (logged) when the GL has
    /// no framebuffer objects.
    static CCRenderTexture* renderTextureWithWidth(int width, int height);
    static CCRenderTexture* renderTextureWithWidth(int width, int height, CCTexture2DPixelFormat format);
    /// Asserts an RGB or RGBA format. Raises "Render Texture" when the framebuffer is incomplete.
    [[nodiscard]] bool initWithWidth(int width, int height,
                                     CCTexture2DPixelFormat format = kCCTexture2DPixelFormat_RGBA8888);

    CCSprite* sprite() const { return sprite_; }
    void setSprite(CCSprite* sprite) { sprite_ = sprite; }

    /// Drawing goes into the texture, as it would onto the screen, until end(); begins do not nest.
    void begin();
    /// begin(), then clears the texture to the colour.
    void beginWithClear(float r, float g, float b, float a);
    /// Drawing goes where it went before begin(); viewport and clear colour are the screen's again.
    void end();
    /// Clears the texture to a colour; the screen's clear colour is kept.
    void clear(float r, float g, float b, float a);

    /// The texture's content as an image of `format`: RGBA bytes with the top row first for raw data
    /// (colours premultiplied), else PNG (straight alpha) or JPEG (over black). Empty when it cannot be
    /// made. Asserts an RGBA8888 texture.
    std::vector<std::uint8_t> getUIImageAsDataFromBuffer(int format);
    /// Writes the image (JPEG unless a format is given) whole into the documents folder under a file
    /// name; false when the name has a path in it or the image or the file cannot be written.
    [[nodiscard]] bool saveBuffer(const std::string& name);
    [[nodiscard]] bool saveBuffer(const std::string& name, int format);

protected:
    ~CCRenderTexture() override;

private:
    void beginDrawing(bool clear, const GLfloat colour[4]);

    platform::Ref<CCGrabber> grabber_;
    platform::Ref<CCTexture2D> texture_;
    CCSprite* sprite_ = nullptr;  // held as a child
    CCTexture2DPixelFormat pixelFormat_ = kCCTexture2DPixelFormat_RGBA8888;
    GLfloat clearColor_[4] = {};
    bool drawing_ = false;
};

}  // namespace nimbrel2d
