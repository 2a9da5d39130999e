#pragma once

#include "libs/nimbrel2d/ccTypes.h"

namespace nimbrel2d {

/// Colour and opacity of a node, as the fade and tint actions drive them. A node class adopts it
/// beside CCNode; the actions find it on their target with a checked cast.
class CCRGBAProtocol {
public:
    virtual ccColor3B color() const = 0;
    virtual void setColor(ccColor3B color) = 0;
    virtual GLubyte opacity() const = 0;
    virtual void setOpacity(GLubyte opacity) = 0;

    /// Optional: whether the opacity is also multiplied into the colour (premultiplied alpha).
    virtual bool doesOpacityModifyRGB() const { return false; }
    virtual void setOpacityModifyRGB(bool) {}

protected:
    ~CCRGBAProtocol() = default;
};

}  // namespace nimbrel2d
