// Any bytes as a bitmap-font description: a configuration, or nullptr for a file that breaks the
// format's rules.
#include <cstddef>
#include <cstdint>

#include "fuzz/nimbrel2d/GLContext.h"
#include "fuzz/nimbrel2d/MemoryFile.h"
#include "libs/nimbrel2d/CCLabelBMFont.h"
#include "platform/foundation/AutoreleasePool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The largest page a font may have is the GL's largest texture.
    fuzzing::makeGLContextCurrent();
    const fuzzing::MemoryFile file(data, size);
    const platform::AutoreleasePool pool;
    (void)nimbrel2d::CCBMFontConfiguration::configurationWithFNTFile(file.path());  // refusing it is fine
    return 0;
}
