/*
 * Builds a headless GL test level from its parts and tears them down again. SetUp creates an
 * autorelease pool, then two white 16 x 16 textures under the chain image names and sprite frames
 * for "Ball.png" and "Box.png". It then creates a layer, a world with gravity (0, -10) and a
 * physics factory over both. TearDown lets these go in dependency order and purges the shared
 * caches. bodyParam fills a level-file body description for tests.
 */
#include "tests/Classes/LevelFixture.h"

#include <cstdint>
#include <vector>

#include "libs/nimbrel2d/CCSpriteFrame.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/graphics/Image.h"

namespace vantorals::test {

void LevelFixture::SetUp() {
    HeadlessGLTest::SetUp();
    // The pool is made first so that nodes and textures created below have one to be released
    // into.
    pool_ = std::make_unique<platform::AutoreleasePool>();
    // 16 * 16 * 4 = 1024 bytes of 0xFF, which is opaque white in premultiplied RGBA.
    std::vector<std::uint8_t> white(16 * 16 * 4, 0xFF);
    auto* textures = nimbrel2d::CCTextureCache::sharedTextureCache();
    // texture_ keeps only the last texture added, "metal.png", and addFrames cuts every frame from
    // it.
    for (const char* name : {"chain.png", "metal.png"}) {
        texture_ = textures->addCGImage(
            platform::Image::imageWithBitmap(white.data(), 16, 16, platform::BitmapLayout::PremultipliedRGBA),
            name);
    }
    addFrames({"Ball.png", "Box.png"});
    layer_ = nimbrel2d::CCNode::node();
    world_ = std::make_unique<GameWorld>(b2Vec2(0, -10));
    // The factory keeps the layer pointer and a reference to the world, so it has to be reset
    // before either of them.
    factory_ = std::make_unique<LevelPhysicsFactory>(layer_.get(), *world_);
}

void LevelFixture::addFrames(const std::vector<std::string>& names) {
    auto* frames = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    for (const std::string& name : names) {
        frames->addSpriteFrame(
            nimbrel2d::CCSpriteFrame::frameWithTexture(texture_, platform::CGRectMake(0, 0, 16, 16)), name);
    }
}

void LevelFixture::TearDown() {
    texture_ = nullptr;
    // Factory first, then the world it refers to, then the layer; the pool is drained only after
    // all three have dropped their references.
    factory_.reset();
    world_.reset();
    layer_ = nullptr;
    pool_.reset();
    // The caches are purged after the pool drains and the cached texture pointer is cleared.
    nimbrel2d::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    nimbrel2d::CCTextureCache::purgeSharedTextureCache();
    HeadlessGLTest::TearDown();
}

b2BodyParam LevelFixture::bodyParam(const std::string& shape, float x, float y, float size,
                                    const std::string& kind, int type) {
    b2BodyParam param;
    param.type = type;
    param.shapeForm = shape;
    param.x = x;
    param.y = y;
    // One size serves as both sides, so a box is square and a circle's width is its diameter
    // field.
    param.width = param.height = size;
    param.bodyType = kind;
    param.density = 1;
    return param;
}

}  // namespace vantorals::test
