/*
 * A node that draws into a texture of its own: initialisation makes a zero-filled power-of-two
 * texture, attaches it to a framebuffer through a CCGrabber, and shows it through a child sprite
 * flipped upside down. Drawing into it goes between begin or beginWithClear and end, which must
 * pair: begin saves the clear colour and the matrix and points the viewport, projection and
 * framebuffer at the texture, and end puts them back. getUIImageAsDataFromBuffer reads the pixels
 * back between its own begin and end and turns the rows over; saveBuffer encodes them and writes a
 * file in the documents folder.
 */
#include "libs/nimbrel2d/CCRenderTexture.h"

#include <new>
#include <string_view>

#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCGrabber.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/Support/ccFactory.h"
#include "libs/nimbrel2d/Support/ccUtils.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"

namespace nimbrel2d {

namespace {

/// A plain file name: nothing that reaches outside the documents folder or names the folder itself.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

CCRenderTexture* CCRenderTexture::renderTextureWithWidth(int width, int height) {
    return renderTextureWithWidth(width, height, kCCTexture2DPixelFormat_RGBA8888);
}

CCRenderTexture* CCRenderTexture::renderTextureWithWidth(int width, int height,
                                                         CCTexture2DPixelFormat format) {
    return ccAutoreleasedIfInitialised<CCRenderTexture>(
        [&](CCRenderTexture& made) { return made.initWithWidth(width, height, format); });
}

bool CCRenderTexture::initWithWidth(int width, int height, CCTexture2DPixelFormat format) {
    PF_ASSERT(format != kCCTexture2DPixelFormat_A8,
              "only RGB and RGBA formats are valid for a render texture");
    if (!CCNode::init()) return false;
    auto grabber = platform::makeRef<CCGrabber>();
    if (!grabber->init()) return false;

    // Points to pixels, then each side up to a power of two: 100 by 60 at scale 2 is 200 by 120,
    // in a 256 by 128 texture.
    const auto w = static_cast<unsigned>(width * CC_CONTENT_SCALE_FACTOR());
    const auto h = static_cast<unsigned>(height * CC_CONTENT_SCALE_FACTOR());
    const unsigned wide = ccNextPOT(w), high = ccNextPOT(h);
    auto texture = platform::makeRef<CCTexture2D>();
    {
        // Four zero bytes per pixel; the buffer is freed when this scope closes.
        const std::vector<std::uint8_t> zeros(std::size_t{wide} * high * 4);
        if (!texture->initWithData(zeros.data(), format, wide, high, CGSizeMake(w, h))) return false;
    }
    // The binding is back and the framebuffer goes with the grabber before anything is raised.
    if (!grabber->attach(texture.get()))
        platform::raise("Render Texture", "Could not attach texture to framebuffer");
    // The members are set only after every step has passed, so a failed initialisation leaves none
    // of them set.
    grabber_ = grabber;
    texture_ = texture;
    pixelFormat_ = format;
    texture_->setAliasTexParameters();

    sprite_ = CCSprite::spriteWithTexture(texture_.get());
    // GL rows run bottom-up, image rows top-down.
    sprite_->setScaleY(-1);
    addChild(sprite_);
    // A source factor of one suits colour already multiplied by alpha.
    sprite_->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    return true;
}

CCRenderTexture::~CCRenderTexture() = default;

void CCRenderTexture::beginDrawing(bool clear, const GLfloat colour[4]) {
    // Drawing sessions cannot nest.
    PF_ASSERT(!drawing_, "CCRenderTexture: begin while drawing into it");
    drawing_ = true;
    // Saved here, put back by end.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor_);
    // Popped by end.
    glPushMatrix();
    // What lands on the screen's pixel (x, y) lands on the texture's pixel (x, y).
    const CGSize texSize = texture_->contentSizeInPixels();
    const CGSize size = CCDirector::sharedDirector()->displaySizeInPixels();
    // Scales the projection by the display size over the texture's content size: a 960 by 640
    // display and a 480 by 320 texture give ratio 2 and a range of -0.5 to 0.5.
    const float widthRatio = size.width / texSize.width;
    const float heightRatio = size.height / texSize.height;
    glOrthof(-1 / widthRatio, 1 / widthRatio, -1 / heightRatio, 1 / heightRatio, -1, 1);
    glViewport(0, 0, static_cast<GLsizei>(texSize.width), static_cast<GLsizei>(texSize.height));
    // The framebuffer is bound before the clear so that the clear reaches the texture.
    grabber_->bind();
    if (clear) {
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

// The null colour is read only when clearing.
void CCRenderTexture::begin() { beginDrawing(false, nullptr); }

void CCRenderTexture::beginWithClear(float r, float g, float b, float a) {
    const GLfloat colour[4] = {r, g, b, a};
    beginDrawing(true, colour);
}

void CCRenderTexture::end() {
    PF_ASSERT(drawing_, "CCRenderTexture: end without begin");
    drawing_ = false;
    // The framebuffer binding goes back before the matrix and viewport do.
    grabber_->restore();
    glPopMatrix();
    const CGSize size = CCDirector::sharedDirector()->displaySizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    glClearColor(clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3]);
}

void CCRenderTexture::clear(float r, float g, float b, float a) {
    // A clear is an empty drawing session.
    beginWithClear(r, g, b, a);
    end();
}

std::vector<std::uint8_t> CCRenderTexture::getUIImageAsDataFromBuffer(int format) {
    PF_ASSERT(pixelFormat_ == kCCTexture2DPixelFormat_RGBA8888, "only RGBA8888 can be saved as image");
    const CGSize size = texture_->contentSizeInPixels();
    const auto w = static_cast<unsigned>(size.width), h = static_cast<unsigned>(size.height);
    const std::size_t rowBytes = std::size_t{w} * 4;
    std::vector<std::uint8_t> read, topFirst;
    // Without memory the result is empty, which saveBuffer takes as failure.
    try {
        read.resize(rowBytes * h);
        topFirst.resize(rowBytes * h);
    } catch (const std::bad_alloc&) {
        return {};
    }
    // Between begin and end the texture's framebuffer is bound, so the pixels read are the
    // texture's.
    begin();
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE,
                 read.data());
    end();
    // GL's first row is the bottom one: with h = 4, row 0 goes to row 3.
    for (unsigned row = 0; row < h; ++row)
        std::copy_n(read.data() + row * rowBytes, rowBytes, topFirst.data() + (h - 1 - row) * rowBytes);
    // Raw data is returned top row first, unencoded.
    if (format == kCCImageFormatRawData) return topFirst;

    platform::Image* image =
        platform::Image::imageWithBitmap(topFirst.data(), w, h, platform::BitmapLayout::PremultipliedRGBA);
    if (!image) return {};
    // Any format other than PNG is encoded as JPEG at quality 1.
    return format == kCCImageFormatPNG ? platform::encodePng(*image) : platform::encodeJpeg(*image, 1.0f);
}

bool CCRenderTexture::saveBuffer(const std::string& name) { return saveBuffer(name, kCCImageFormatJPG); }

bool CCRenderTexture::saveBuffer(const std::string& name, int format) {
    // The name is checked before any pixels are read.
    if (!isPlainFileName(name)) {
        platform::logMessage("nimbrel2d: CCRenderTexture: \"%s\" is no file name of the documents folder",
                             name.c_str());
        return false;
    }
    const std::vector<std::uint8_t> data = getUIImageAsDataFromBuffer(format);
    if (data.empty()) return false;
    const std::string path = platform::FileLocations::documentsPath() + "/" + name;
    std::string error;
    // The write is atomic; on failure its error text is logged.
    if (platform::writeFileAtomically(
            path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), &error))
        return true;
    platform::logMessage("nimbrel2d: CCRenderTexture: %s not saved: %s", name.c_str(), error.c_str());
    return false;
}

}  // namespace nimbrel2d
