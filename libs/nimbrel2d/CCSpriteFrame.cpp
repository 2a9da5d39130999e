/*
 * Describes one picture inside a texture and keeps its rectangle both in pixels and in points. The
 * full initializer stores the pixel values and derives the point rectangle from them; the
 * point-rectangle overload converts to pixels and calls it. The factories wrap the initializers in
 * ccAutoreleasedIfInitialised, while copy returns a new frame that the caller owns.
 */
#include "libs/nimbrel2d/CCSpriteFrame.h"

#include <cstdint>

#include "libs/nimbrel2d/Support/ccFactory.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/foundation/Format.h"

namespace nimbrel2d {

CCSpriteFrame* CCSpriteFrame::frameWithTexture(CCTexture2D* texture, CGRect rectInPixels, bool rotated,
                                               CGPoint offsetInPixels, CGSize originalSizeInPixels) {
    return ccAutoreleasedIfInitialised<CCSpriteFrame>([&](CCSpriteFrame& frame) {
        return frame.initWithTexture(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    });
}

CCSpriteFrame* CCSpriteFrame::frameWithTexture(CCTexture2D* texture, CGRect rect) {
    return ccAutoreleasedIfInitialised<CCSpriteFrame>(
        [&](CCSpriteFrame& frame) { return frame.initWithTexture(texture, rect); });
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* texture, CGRect rectInPixels, bool rotated,
                                    CGPoint offsetInPixels, CGSize originalSizeInPixels) {
    texture_ = texture;
    rectInPixels_ = rectInPixels;
    // The point rectangle is derived once, here; the setters do not keep the two rectangles in
    // step afterwards.
    rect_ = CC_RECT_PIXELS_TO_POINTS(rectInPixels);
    rotated_ = rotated;
    offsetInPixels_ = offsetInPixels;
    originalSizeInPixels_ = originalSizeInPixels;
    return true;
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* texture, CGRect rect) {
    const CGRect rectInPixels = CC_RECT_POINTS_TO_PIXELS(rect);
    // A point rectangle becomes an upright, untrimmed frame: zero offset, and an original size
    // equal to the converted pixel size.
    return initWithTexture(texture, rectInPixels, false, CGPointZero, rectInPixels.size);
}

CCSpriteFrame* CCSpriteFrame::copy() const {
    auto* frame = new CCSpriteFrame;
    // The copy is built from the pixel rectangle, so a rect_ changed only through setRect is
    // derived again rather than copied.
    frame->initWithTexture(texture_, rectInPixels_, rotated_, offsetInPixels_, originalSizeInPixels_);
    return frame;
}

std::string CCSpriteFrame::description() const {
    return platform::format("<%s = %08X | TextureName=%d, Rect = (%.2f,%.2f,%.2f,%.2f)>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)),
                            static_cast<int>(ccTextureName(texture_)), rect_.origin.x, rect_.origin.y,
                            rect_.size.width, rect_.size.height);
}

}  // namespace nimbrel2d
