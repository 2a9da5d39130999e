// "Set-Cookie" values as a server may send them, for an address chosen by the first byte. A cookie
// that is kept has a name, a domain the address belongs to and a path from the root, and goes back
// to that address under its own path unless it is for secure connections only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net/HTTPCookie.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const kAddresses[] = {"http://www.example.com/shop/cart", "https://example.com",
                                             "http://127.0.0.1:8080/a/b?q=1", "http://[::1]/"};
    const auto address = platform::net::URL::parse(kAddresses[data[0] % 4]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto cookie = platform::net::HTTPCookie::fromSetCookie(text, *address, 1700000000);
    if (!cookie) return 0;
    if (cookie->name.empty() || cookie->domain.empty() || cookie->path.empty() || cookie->path[0] != '/')
        std::abort();
    if (cookie->path.find_first_of("?#") == std::string::npos) {
        const auto underItsPath = platform::net::URL::parse("https://" + address->host() + cookie->path);
        if (underItsPath && underItsPath->host() == address->host() && !cookie->isSentTo(*underItsPath))
            std::abort();
    }
    platform::net::HTTPCookie::requestHeaderValue({*cookie});
    return 0;
}
