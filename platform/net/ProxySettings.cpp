#include "platform/net/ProxySettings.h"

#include <cstdlib>
#include <sstream>

namespace platform::net {

namespace {

std::string environment(const char* lower, const char* upper) {
    if (const char* value = std::getenv(lower); value && *value) return value;
    if (const char* value = std::getenv(upper); value && *value) return value;
    return "";
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool bypassed(const std::string& host) {
    std::istringstream list(environment("no_proxy", "NO_PROXY"));
    for (std::string entry; std::getline(list, entry, ',');) {
        entry.erase(0, entry.find_first_not_of(' '));
        entry.erase(entry.find_last_not_of(' ') + 1);
        if (entry == "*") return true;
        if (entry.empty()) continue;
        if (entry.front() == '.') entry.erase(0, 1);
        if (host == entry || endsWith(host, "." + entry)) return true;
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
