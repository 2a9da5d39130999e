#pragma once

#include <string>
#include <vector>

#include "platform/net/URL.h"

namespace platform::net {

/// One way to a server: straight there, or through a proxy.
struct Proxy {
    enum Type { None, HTTP, HTTPS, SOCKS };
    Type type = None;
    std::string host;
    int port = 0;
};

/// The proxies to try for a URL, in order, from the environment ("https_proxy", "http_proxy",
/// "all_proxy", any case; "no_proxy" lists host suffixes, "*" for all). Going direct is one entry
/// of type None, so the list is never empty.
std::vector<Proxy> proxiesForURL(const URL& url);

}  // namespace platform::net
