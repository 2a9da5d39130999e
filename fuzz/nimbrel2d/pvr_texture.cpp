// PVR data of any bytes unpacked and uploaded into a real GL ES texture in a headless context.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/nimbrel2d/GLContext.h"
#include "libs/nimbrel2d/CCTexturePVR.h"
#include "platform/foundation/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::makeGLContextCurrent();
    auto pvr = platform::Ref<nimbrel2d::CCTexturePVR>::adopt(new nimbrel2d::CCTexturePVR);
    if (pvr->unpackPVRData(data, unsigned(size))) (void)pvr->createGLTexture();  // refusing it is fine
    return 0;
}
