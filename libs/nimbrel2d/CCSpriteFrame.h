#pragma once

#include <string>

#include "libs/nimbrel2d/CCTexture2D.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// One picture inside a texture: its rectangle, whether the texture holds it turned by 90 degrees,
/// and how it was trimmed (the offset of its centre from the centre of the untrimmed picture, and
/// that picture's size). Rectangles are kept in pixels, as stored, and in points.
class CCSpriteFrame : public platform::Object {
public:
    /// Pixel rectangle, offset and original size (autoreleased).
    static CCSpriteFrame* frameWithTexture(CCTexture2D* texture, CGRect rectInPixels, bool rotated,
                                           CGPoint offsetInPixels, CGSize originalSizeInPixels);
    /// A rectangle in points: upright, untrimmed.
    static CCSpriteFrame* frameWithTexture(CCTexture2D* texture, CGRect rect);
    bool initWithTexture(CCTexture2D* texture, CGRect rectInPixels, bool rotated, CGPoint offsetInPixels,
                         CGSize originalSizeInPixels);
    bool initWithTexture(CCTexture2D* texture, CGRect rect);

    /// A new frame (owned by the caller) with the same texture and values.
    CCSpriteFrame* copy() const;

    // Each setter stores only its own field: setRect leaves the pixel rectangle alone and back.
    CGRect rect() const { return rect_; }
    void setRect(CGRect rect) { rect_ = rect; }
    CGRect rectInPixels() const { return rectInPixels_; }
    void setRectInPixels(CGRect rect) { rectInPixels_ = rect; }
    bool rotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }
    CGPoint offsetInPixels() const { return offsetInPixels_; }
    void setOffsetInPixels(CGPoint offset) { offsetInPixels_ = offset; }
    CGSize originalSizeInPixels() const { return originalSizeInPixels_; }
    void setOriginalSizeInPixels(CGSize size) { originalSizeInPixels_ = size; }
    CCTexture2D* texture() const { return texture_; }
    void setTexture(CCTexture2D* texture) { texture_ = texture; }

    /// "<Class = XXXXXXXX | TextureName=n, Rect = (x,y,w,h)>".
    std::string description() const override;

protected:
    ~CCSpriteFrame() override = default;

private:
    CGRect rect_{};
    CGRect rectInPixels_{};
    bool rotated_ = false;
    CGPoint offsetInPixels_{};
    CGSize originalSizeInPixels_{};
    platform::Ref<CCTexture2D> texture_;
};

/// The GL name of a texture, 0 for none.
inline GLuint ccTextureName(const CCTexture2D* texture) { return texture ? texture->name() : 0; }

}  // namespace nimbrel2d
