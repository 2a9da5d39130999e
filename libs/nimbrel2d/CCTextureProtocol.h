#pragma once

#include "libs/nimbrel2d/CCBlendProtocol.h"

namespace nimbrel2d {

class CCTexture2D;

/// A node that draws one texture with a blend function (sprites, batch nodes, particle systems).
class CCTextureProtocol : public CCBlendProtocol {
public:
    virtual CCTexture2D* texture() const = 0;
    virtual void setTexture(CCTexture2D* texture) = 0;

protected:
    ~CCTextureProtocol() = default;
};

}  // namespace nimbrel2d
