// A proxy auto-configuration script of any bytes, run for a fixed URL as a request would: whatever
// it does, it ends within the runner's limits, and every proxy it names is usable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXProxyScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const platform::net::URL url = *platform::net::URL::parse("http://origin.invalid/page?q=1");
    const std::string script(reinterpret_cast<const char*>(data), size);
    const std::optional<std::vector<platform::net::Proxy>> proxies = quillet::proxiesFromScript(script, url);
    if (!proxies) return 0;
    if (proxies->empty()) std::abort();
    for (const platform::net::Proxy& proxy : *proxies) {
        const bool direct = proxy.type == platform::net::Proxy::None && proxy.host.empty();
        const bool named = proxy.type != platform::net::Proxy::None && !proxy.host.empty() &&
                           proxy.port > 0 && proxy.port <= 65535;
        if (!direct && !named) std::abort();
    }
    return 0;
}
