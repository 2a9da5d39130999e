#include "platform/net/ProxySettings.h"

#include <cstdlib>
#include <string_view>

namespace platform::net {

namespace {

std::string environment(const char* lower, const char* upper) {
    if (const char* value = std::getenv(lower); value && *value) return value;
    if (const char* value = std::getenv(upper); value && *value) return value;
    return "";
}

/// Whether `host` is `domain` or a name under it.
bool isWithin(std::string_view host, std::string_view domain) {
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.');
}

/// Whether the host is on the no-proxy list (its entries split in place: every request asks).
bool bypassed(const std::string& host) {
    const std::string list = environment("no_proxy", "NO_PROXY");
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t first = entry.find_first_not_of(' ');
        if (first == std::string_view::npos) continue;
        entry = entry.substr(first, entry.find_last_not_of(' ') + 1 - first);
        if (entry == "*") return true;
        if (entry.front() == '.') entry.remove_prefix(1);
        if (isWithin(host, entry)) return true;
    }
    return false;
}

/// "scheme://host:port" or "host:port" as a proxy; type None when it cannot be read.
Proxy readProxy(const std::string& text) {
    const std::string withScheme = text.find("://") == std::string::npos ? "http://" + text : text;
    const std::optional<URL> url = URL::parse(withScheme);
    if (!url) return {};
    Proxy proxy;
    const std::string& scheme = url->scheme();
    proxy.type = scheme.rfind("socks", 0) == 0 ? Proxy::SOCKS
                 : scheme == "https"           ? Proxy::HTTPS
                                               : Proxy::HTTP;
    proxy.host = url->host();
    proxy.port = url->port() ? url->port() : 1080;
    return proxy;
}

}  // namespace

std::vector<Proxy> proxiesForURL(const URL& url) {
    std::vector<Proxy> proxies;
    if (!bypassed(url.host())) {
        std::string setting = url.scheme() == "https" ? environment("https_proxy", "HTTPS_PROXY")
                                                      : environment("http_proxy", "HTTP_PROXY");
        if (setting.empty()) setting = environment("all_proxy", "ALL_PROXY");
        if (!setting.empty())
            if (Proxy proxy = readProxy(setting); proxy.type != Proxy::None) proxies.push_back(proxy);
    }
    proxies.push_back(Proxy{});
    return proxies;
}

}  // namespace platform::net
