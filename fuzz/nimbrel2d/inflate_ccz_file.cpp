// Inflating any file as CCZ: a buffer within the cap, or -1 and nothing to free.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/nimbrel2d/MemoryFile.h"
#include "libs/nimbrel2d/Support/ZipUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::MemoryFile file(data, size);
    unsigned char* out = nullptr;
    const int length = nimbrel2d::ccInflateCCZFile(file.path().c_str(), &out);
    if (length > nimbrel2d::ccMaxInflatedLength || (length < 0) != (out == nullptr)) std::abort();
    std::free(out);
    return 0;
}
