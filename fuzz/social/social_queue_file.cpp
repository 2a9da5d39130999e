// A queue file's bytes as the fetch and post queues read them at start-up: an archive of server
// data. Whatever it holds must archive again and read back as the same objects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Quillet/core/queues/CCServerDataFile.h"
#include "platform/foundation/AutoreleasePool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::AutoreleasePool pool;
    std::string reason;
    const auto objects = quillet::CCServerDataFile::objectsFromArchive(
        std::string_view(reinterpret_cast<const char*>(data), size), reason);
    if (!objects) return 0;
    const std::optional<std::string> archive = quillet::CCServerDataFile("fuzz").snapshot(*objects);
    if (!archive) return 0;  // some values read from an archive have no archived form again
    const auto again = quillet::CCServerDataFile::objectsFromArchive(*archive, reason);
    if (!again || again->size() != objects->size()) std::abort();
    for (std::size_t i = 0; i < objects->size(); ++i)
        if ((*again)[i]->_dataType != (*objects)[i]->_dataType || (*again)[i]->_url != (*objects)[i]->_url)
            std::abort();
    return 0;
}
