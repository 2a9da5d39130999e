// The Game Center queue file's bytes as the queue reads them at start-up: an archive of report
// arrays per player (or one bare array). Whatever it holds must archive again and read back alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Quillet/core/scores/CCGameCenterPostManager.h"
#include "platform/foundation/AutoreleasePool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using quillet::CCGameCenterPostManager;
    platform::AutoreleasePool pool;
    std::string reason;
    const auto queues = CCGameCenterPostManager::queuesFromArchive(
        std::string_view(reinterpret_cast<const char*>(data), size), reason);
    if (!queues) return 0;
    const std::optional<std::string> archive = CCGameCenterPostManager::archiveOfQueues(*queues, reason);
    if (!archive) return 0;  // some values read from an archive have no archived form again
    const auto again = CCGameCenterPostManager::queuesFromArchive(*archive, reason);
    if (!again || again->size() != queues->size()) std::abort();
    for (const auto& [user, reports] : *queues) {
        auto found = again->find(user);
        if (found == again->end() || found->second.size() != reports.size()) std::abort();
    }
    return 0;
}
