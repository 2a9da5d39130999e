// A pull tab's skin as the theme describes it (any JSON), filled with a list of tabs. The fill
// leaves every item that is not a tab as it was and never changes the number of items.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/session/CCPullTabTable.h"
#include "platform/foundation/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (platform::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    if (size < 1) return 0;
    const int edge = int(data[0]) - 128;
    auto skin = quillet::JSONValue(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (!skin) return 0;
    const platform::Value filled =
        quillet::pulltab::withTabItems(*skin, {"leaderboards", "switchuser", "mystery", ""}, edge);
    const platform::Value& before = (*skin)["items"];
    const platform::Value& after = filled["items"];
    if (!before.isArray()) {
        if (filled != *skin) std::abort();
        return 0;
    }
    if (after.asArray().size() != before.asArray().size()) std::abort();
    for (std::size_t i = 0; i < before.asArray().size(); ++i) {
        const platform::Value& item = before.asArray()[i];
        const bool tab = item.isDictionary() && item["type"] == platform::Value("tab");
        if (!tab && after.asArray()[i] != item) std::abort();
    }
    return 0;
}
