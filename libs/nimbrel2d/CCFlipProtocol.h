#pragma once

namespace nimbrel2d {

/// A node whose picture can be mirrored on either axis (sprites); what CCFlipX and CCFlipY drive.
class CCFlipProtocol {
public:
    virtual bool flipX() const = 0;
    virtual void setFlipX(bool flipX) = 0;
    virtual bool flipY() const = 0;
    virtual void setFlipY(bool flipY) = 0;

protected:
    ~CCFlipProtocol() = default;
};

}  // namespace nimbrel2d
