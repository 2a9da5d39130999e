#pragma once

#include <string>

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCRGBAProtocol.h"
#include "libs/nimbrel2d/CCTextureAtlas.h"
#include "libs/nimbrel2d/CCTextureProtocol.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// A node drawing equal tiles cut from one image through a texture atlas, in one constant colour.
/// Which tile goes where is its subclass's business (updateAtlasValues).
class CCAtlasNode : public CCNode, public CCRGBAProtocol, public CCTextureProtocol {
public:
    PF_NO_FACTORY(CCAtlasNode, node);
    /// An autoreleased node of initWithTileFile, or nullptr when that fails.
    static CCAtlasNode* atlasWithTileFile(const std::string& tile, int tileWidth, int tileHeight,
                                          unsigned itemsToRender);

    /// Tiles of tileWidth x tileHeight points; room for `itemsToRender` of them. False when the
    /// image cannot be loaded or holds no whole tile.
    [[nodiscard]] bool initWithTileFile(const std::string& tile, int tileWidth, int tileHeight,
                                        unsigned itemsToRender);

    /// Fills the atlas's quads; raises "CCAtlasNode:Abstract" unless a subclass does.
    virtual void updateAtlasValues();

    CCTextureAtlas* textureAtlas() const { return textureAtlas_; }
    void setTextureAtlas(CCTextureAtlas* atlas) { textureAtlas_ = atlas; }

    CCTexture2D* texture() const override { return textureAtlas_->texture(); }
    /// Also takes the texture's blending and premultiplication.
    void setTexture(CCTexture2D* texture) override;
    ccBlendFunc blendFunc() const override { return blendFunc_; }
    void setBlendFunc(ccBlendFunc blendFunc) override { blendFunc_ = blendFunc; }

    /// The colour as set.
    ccColor3B color() const override;
    void setColor(ccColor3B color) override;
    GLubyte opacity() const override { return opacity_; }
    void setOpacity(GLubyte opacity) override;
    bool doesOpacityModifyRGB() const override { return opacityModifyRGB_; }
    void setOpacityModifyRGB(bool modify) override;

    void draw() override;

protected:
    ~CCAtlasNode() override = default;
    /// Draws the first `count` quads.
    void drawQuads(unsigned count);

    platform::Ref<CCTextureAtlas> textureAtlas_;
    int itemsPerRow_ = 0;
    int itemsPerColumn_ = 0;
    int itemWidth_ = 0;   // pixels
    int itemHeight_ = 0;  // pixels

private:
    void calculateMaxItems();
    void updateBlendFunc();
    void updateOpacityModifyRGB();

    ccBlendFunc blendFunc_{CC_BLEND_SRC, CC_BLEND_DST};
    GLubyte opacity_ = 255;
    ccColor3B color_ = ccWHITE;  // as drawn: scaled by the opacity when premultiplied
    ccColor3B colorUnmodified_ = ccWHITE;
    bool opacityModifyRGB_ = true;
};

}  // namespace nimbrel2d
