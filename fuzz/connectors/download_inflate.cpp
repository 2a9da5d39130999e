// A compressed download as a server may send it, inflated from its temporary file into another
// file, and a "Content-Range" value that says where a resumed body starts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "fuzz/nimbrel2d/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzing::MemoryFile file(data, size);
    const int result = quillet::uncompressZippedDataFromFile(file.path(), "/dev/null");
    if (result > 0) std::abort();  // the destination can always be made
    quillet::contentRangeStart(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
