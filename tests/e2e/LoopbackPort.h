#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace e2e {

/// A port on loopback, bound for as long as the object lives. Listening, it takes connections and
/// never answers them (a proxy that holds every page loading); not listening, every connection to
/// it is refused.
class LoopbackPort {
public:
    enum class Kind { Refusing, Silent };

    explicit LoopbackPort(Kind kind) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            (kind == Kind::Silent && ::listen(socket_, 16) != 0) ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackPort() {
        if (socket_ >= 0) ::close(socket_);
    }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;
    /// 0 when no port could be had.
    int port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

}  // namespace e2e
