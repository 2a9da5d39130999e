/*
 * Runs a SOCKS5 proxy where each accepted client gets its own thread in serve(). connectAsAsked()
 * reads the greeting and the CONNECT request, records the named destination and opens a loopback
 * connection. serve() then sends the reply, and relay() copies bytes both ways until either side
 * closes or the acceptor stops.
 */
#include "tests/support/LoopbackSocksProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace testsupport {

namespace {

bool readExactly(int socket, void* into, std::size_t size) {
    auto* bytes = static_cast<std::uint8_t*>(into);
    while (size > 0) {
        const ssize_t got = ::recv(socket, bytes, size, 0);
        // A closed peer or an error (0 or less) fails the read, even partway through.
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(int socket, const void* from, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(from);
    while (size > 0) {
        const ssize_t sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

/// A socket connected to 127.0.0.1:port, or -1.
int connectToLoopback(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return socket;
    if (socket >= 0) ::close(socket);
    return -1;
}

}  // namespace

LoopbackSocksProxy::LoopbackSocksProxy()
    : acceptor_(16, [this](int client) {
          // Locked because the destructor's join reads connections_; joining happens only after
          // stop(), when no more are added.
          std::lock_guard lock(mutex_);
          connections_.emplace_back([this, client] { serve(client); });
      }) {}

LoopbackSocksProxy::~LoopbackSocksProxy() {
    acceptor_.stop();
    for (std::thread& connection : connections_) connection.join();
}

std::vector<std::string> LoopbackSocksProxy::destinations() const {
    std::lock_guard lock(mutex_);
    return destinations_;
}

void LoopbackSocksProxy::serve(int client) {
    const int destination = connectAsAsked(client);
    // The reply: succeeded (0) or refused (5), with a zero bound address.
    const std::uint8_t reply[10] = {5, static_cast<std::uint8_t>(destination < 0 ? 5 : 0), 0, 1};
    if (writeAll(client, reply, sizeof reply) && destination >= 0) relay(client, destination);
    if (destination >= 0) ::close(destination);
    ::close(client);
}

int LoopbackSocksProxy::connectAsAsked(int client) {
    std::uint8_t greeting[2];
    std::uint8_t methods[255];
    // The method count is one byte, so methods can hold any list. The offered methods are not
    // checked before no authentication is chosen.
    if (!readExactly(client, greeting, 2) || greeting[0] != 5 || !readExactly(client, methods, greeting[1]))
        return -1;
    const std::uint8_t noAuthentication[2] = {5, 0};
    std::uint8_t request[4];
    // request[1] is the command, and only 1 (CONNECT) continues; request[3] is the address type
    // read next.
    if (!writeAll(client, noAuthentication, 2) || !readExactly(client, request, 4) || request[1] != 1)
        return -1;
    std::string host;
    if (request[3] == 1) {
        in_addr address{};
        char text[INET_ADDRSTRLEN] = {};
        if (!readExactly(client, &address, 4)) return -1;
        host = ::inet_ntop(AF_INET, &address, text, sizeof text);
    } else if (request[3] == 3) {
        std::uint8_t length;
        if (!readExactly(client, &length, 1)) return -1;
        host.resize(length);
        if (!readExactly(client, host.data(), length)) return -1;
    } else {
        return -1;
    }
    std::uint8_t portBytes[2];
    if (!readExactly(client, portBytes, 2)) return -1;
    // Big-endian: bytes 0x1F and 0x90 give 8080.
    const int port = portBytes[0] << 8 | portBytes[1];
    {
        std::lock_guard lock(mutex_);
        // Recorded before the loopback check, so refused destinations also appear.
        destinations_.push_back(host + ":" + std::to_string(port));
    }
    if (host != "127.0.0.1" && host != "localhost") return -1;
    return connectToLoopback(port);
}

void LoopbackSocksProxy::relay(int client, int destination) {
    char buffer[16384];
    while (true) {
        pollfd waits[3] = {
            {client, POLLIN, 0}, {destination, POLLIN, 0}, {acceptor_.stopSignal(), POLLIN, 0}};
        if (::poll(waits, 3, -1) < 0) continue;
        // The stop pipe ends relays too, so the destructor's joins do not wait on idle
        // connections.
        if (waits[2].revents) return;
        for (int side = 0; side < 2; ++side) {
            if (!waits[side].revents) continue;
            const ssize_t got = ::recv(waits[side].fd, buffer, sizeof buffer, 0);
            // End of stream or an error on either side ends the relay; serve() then closes both
            // sockets.
            if (got <= 0 || !writeAll(waits[1 - side].fd, buffer, static_cast<std::size_t>(got))) return;
        }
    }
}

}  // namespace testsupport
