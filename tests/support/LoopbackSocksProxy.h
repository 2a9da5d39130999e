#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LoopbackAcceptor.h"

namespace testsupport {

/// A SOCKS5 proxy on 127.0.0.1 at a port the system picks: no authentication, CONNECT only, to
/// loopback addresses only (given as an IPv4 address or a name); it relays the bytes both ways.
class LoopbackSocksProxy {
public:
    LoopbackSocksProxy();
    ~LoopbackSocksProxy();
    LoopbackSocksProxy(const LoopbackSocksProxy&) = delete;
    LoopbackSocksProxy& operator=(const LoopbackSocksProxy&) = delete;

    int port() const { return acceptor_.port(); }
    /// "host:port" of each CONNECT asked for, as the client named it, in order.
    std::vector<std::string> destinations() const;

private:
    void serve(int client);
    /// Reads the greeting and the CONNECT; the connected socket to the destination, or -1.
    int connectAsAsked(int client);
    void relay(int client, int destination);

    mutable std::mutex mutex_;
    std::vector<std::string> destinations_;
    std::vector<std::thread> connections_;
    LoopbackAcceptor acceptor_;  // last: its thread uses everything above
};

}  // namespace testsupport
