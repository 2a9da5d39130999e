#pragma once

#include "libs/nimbrel2d/ccTypes.h"

namespace nimbrel2d {

/// The blend function a node draws with. A node class adopts it beside CCNode.
class CCBlendProtocol {
public:
    virtual ccBlendFunc blendFunc() const = 0;
    virtual void setBlendFunc(ccBlendFunc blendFunc) = 0;

protected:
    ~CCBlendProtocol() = default;
};

}  // namespace nimbrel2d
