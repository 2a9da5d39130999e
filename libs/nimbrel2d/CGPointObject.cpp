/*
 * Autoreleased factory for a parallax entry; its initialiser stores ratio and offset, clears the
 * child and always reports success.
 */
#include "libs/nimbrel2d/CGPointObject.h"

namespace nimbrel2d {

CGPointObject* CGPointObject::pointWithCGPoint(CGPoint ratio, CGPoint offset) {
    auto* made = new CGPointObject;
    return platform::autoreleaseIfInitialised(made, made->initWithCGPoint(ratio, offset));
}

bool CGPointObject::initWithCGPoint(CGPoint ratio, CGPoint offset) {
    ratio_ = ratio;
    offset_ = offset;
    child_ = nullptr;
    return true;
}

}  // namespace nimbrel2d
