// Property lists of any bytes read as particle lists, images embedded in them included, then run
// for a few frames, in a headless GL context.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/nimbrel2d/GLContext.h"
#include "libs/nimbrel2d/CCParticleSystemQuad.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::makeGLContextCurrent();
    std::optional<platform::Value> list =
        platform::PropertyList::fromData(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!list || !list->isDictionary()) return 0;
    // The image must come from the list itself, never from a file the input names.
    list->asDictionary().set("textureFileName", "fuzz.png");
    {
        platform::AutoreleasePool pool;
        auto emitter =
            platform::Ref<nimbrel2d::CCParticleSystemQuad>::adopt(new nimbrel2d::CCParticleSystemQuad);
        if (emitter->initWithDictionary(*list))
            for (int frame = 0; frame < 3; ++frame) emitter->update(1.0f / 60);
    }
    nimbrel2d::CCTextureCache::purgeSharedTextureCache();
    return 0;
}
