#pragma once

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

class CCSprite;
class CCTexture2D;

/// How a progress timer uncovers its image.
enum CCProgressTimerType : int {
    kCCProgressTimerTypeRadialCCW = 0,        // a sector swept from twelve o'clock, counter-clockwise
    kCCProgressTimerTypeRadialCW = 1,         // the same, clockwise
    kCCProgressTimerTypeHorizontalBarLR = 2,  // a bar growing from the left
    kCCProgressTimerTypeHorizontalBarRL = 3,  // from the right
    kCCProgressTimerTypeVerticalBarBT = 4,    // from the bottom
    kCCProgressTimerTypeVerticalBarTB = 5,    // from the top
};

/// Where a progress shape is cut from: the image's extent in texture coordinates (maxS, maxT; t = 0
/// is its top row) and its size in pixels.
struct CCProgressImage {
    CGPoint texMax;
    CGSize pixels;
};

/// The part of an image shown at `percentage` (0 to 100): the vertices' texture coordinates and their
/// positions in pixels from the image's bottom-left corner (colours left 0). A triangle fan around the
/// anchor point for the radial types, from twelve o'clock over the corners passed to where the sweep
/// ends (3 to 7 vertices); a strip of 4 for the bars. Empty for an unknown type.
std::vector<ccV2F_C4F_T2F> ccProgressShape(int type, float percentage, CGPoint anchor, CCProgressImage image);

/// Shows part of a sprite's image according to a percentage. Nothing is drawn until the percentage is
/// first changed; the sprite's flips, colour and opacity are those it has when drawn.
class CCProgressTimer : public CCNode {
public:
    PF_NO_FACTORY(CCProgressTimer, node);
    /// Through the shared texture cache; nullptr when the image cannot be loaded.
    static CCProgressTimer* progressWithFile(const std::string& filename);
    static CCProgressTimer* progressWithTexture(CCTexture2D* texture);
    [[nodiscard]] bool initWithFile(const std::string& filename);
    /// Radial counter-clockwise, at 0 %, anchored at its centre, the size of the texture's content.
    [[nodiscard]] bool initWithTexture(CCTexture2D* texture);

    int type() const { return type_; }
    /// A new type shows from the next change of percentage.
    void setType(int type);
    float percentage() const { return percentage_; }
    /// Kept within 0 to 100; the shape is built again when the value changes.
    void setPercentage(float percentage);
    CCSprite* sprite() const { return sprite_.get(); }
    /// A new sprite shows from the next change of percentage.
    void setSprite(CCSprite* sprite);
    /// The shape as last built; empty when there is none.
    const std::vector<ccV2F_C4F_T2F>& vertexData() const { return vertexData_; }

    void draw() override;

protected:
    ~CCProgressTimer() override;

private:
    void updateProgress();
    /// The shape with the sprite's flips and colour, into drawn_.
    void prepareVertices();

    int type_ = kCCProgressTimerTypeRadialCCW;
    float percentage_ = 0;
    platform::Ref<CCSprite> sprite_;
    std::vector<ccV2F_C4F_T2F> vertexData_;
    std::vector<ccV2F_C4F_T2F> drawn_;
};

}  // namespace nimbrel2d
