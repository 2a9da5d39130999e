#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameWorld.h"
#include "Classes/Vantorals/General/LevelPhysicsFactory.h"
#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/support/GLFixture.h"

namespace vantorals::test {

/// A GL surface, a small picture stored under the chain images' names and a few sprite frame
/// names, and a level layer with an empty world built by the factories.
class LevelFixture : public testsupport::HeadlessGLTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A level-file box or circle (level units) of the given kind, dynamic unless told.
    b2BodyParam bodyParam(const std::string& shape, float x, float y, float size,
                          const std::string& kind = "", int type = 2);
    /// Stores the small picture under each sprite frame name.
    void addFrames(const std::vector<std::string>& names);

    platform::Ref<nimbrel2d::CCNode> layer_;
    std::unique_ptr<GameWorld> world_;
    std::unique_ptr<LevelPhysicsFactory> factory_;
    std::unique_ptr<platform::AutoreleasePool> pool_;

private:
    nimbrel2d::CCTexture2D* texture_ = nullptr;
};

}  // namespace vantorals::test
