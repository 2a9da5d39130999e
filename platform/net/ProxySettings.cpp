#include "platform/net/ProxySettings.h"

#include <unistd.h>

#include <cstring>
#include <string_view>

#include "platform/bytes/Text.h"

namespace platform::net {

namespace {

/// The proxy variables, read in one pass over the environment rather than a search per name:
/// every request asks. Each name counts as getenv finds it (its first entry), and a lower-case
/// name that is set and not empty wins over its upper-case one.
class ProxyEnvironment {
public:
    enum Name { NoProxy, HTTPProxy, HTTPSProxy, AllProxy, kNames };

    ProxyEnvironment() {
        for (char** entry = environ; *entry; ++entry) {
            const char* text = *entry;
            if (!mayStartAName(text[0])) continue;
            for (int i = 0; i < kNames; ++i)
                for (int upper = 0; upper < 2; ++upper) {
                    const std::string_view spelling = kSpellings[i][upper];
                    if (text[0] == spelling[0] && !found_[i][upper] &&
                        std::strncmp(text, spelling.data(), spelling.size()) == 0 &&
                        text[spelling.size()] == '=')
                        found_[i][upper] = text + spelling.size() + 1;
                }
        }
    }

    std::string operator[](Name name) const {
        for (const char* value : found_[name])
            if (value && *value) return value;
        return "";
    }

private:
    /// The first letter turns most entries away before any comparison of names.
    static bool mayStartAName(char letter) {
        switch (letter) {
            case 'n':
            case 'N':
            case 'h':
            case 'H':
            case 'a':
            case 'A':
                return true;
            default:
                return false;
        }
    }

    static constexpr std::string_view kSpellings[kNames][2] = {{"no_proxy", "NO_PROXY"},
                                                               {"http_proxy", "HTTP_PROXY"},
                                                               {"https_proxy", "HTTPS_PROXY"},
                                                               {"all_proxy", "ALL_PROXY"}};
    const char* found_[kNames][2] = {};
};

/// Whether `host` is `domain` or a name under it.
bool isWithin(std::string_view host, std::string_view domain) {
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.');
}

/// Whether the host is on the no-proxy list (its entries split in place: every request asks).
bool bypassed(const std::string& host, const ProxyEnvironment& environment) {
    const std::string list = environment[ProxyEnvironment::NoProxy];
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        entry = bytes::trimmed(entry, " ");
        if (entry.empty()) continue;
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
    const ProxyEnvironment environment;
    if (!bypassed(url.host(), environment)) {
        std::string setting =
            environment[url.scheme() == "https" ? ProxyEnvironment::HTTPSProxy : ProxyEnvironment::HTTPProxy];
        if (setting.empty()) setting = environment[ProxyEnvironment::AllProxy];
        if (!setting.empty())
            if (Proxy proxy = readProxy(setting); proxy.type != Proxy::None) proxies.push_back(proxy);
    }
    proxies.push_back(Proxy{});
    return proxies;
}

}  // namespace platform::net
