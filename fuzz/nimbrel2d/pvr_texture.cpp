// PVR data of any bytes unpacked and uploaded into a real GL ES texture in a headless context.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "libs/nimbrel2d/CCTexturePVR.h"
#include "platform/app/EAGLContext.h"
#include "platform/foundation/Ref.h"

namespace {

void makeContextCurrent() {
    static platform::Ref<platform::EAGLContext> context = [] {
        auto made = platform::Ref<platform::EAGLContext>::adopt(
            platform::EAGLContext::newContext(platform::EAGLRenderingAPI::OpenGLES1));
        if (!made || !platform::EAGLContext::setCurrentContext(made)) std::abort();
        return made;
    }();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    makeContextCurrent();
    auto pvr = platform::Ref<nimbrel2d::CCTexturePVR>::adopt(new nimbrel2d::CCTexturePVR);
    if (pvr->unpackPVRData(data, unsigned(size))) pvr->createGLTexture();
    return 0;
}
