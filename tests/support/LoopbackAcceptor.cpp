/*
 * Listens on a loopback port and runs one thread that polls the listener and a stop pipe, passing
 * each accepted socket to the callback. stop() wakes that thread and joins it.
 */
#include "tests/support/LoopbackAcceptor.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

LoopbackAcceptor::LoopbackAcceptor(int backlog, std::function<void(int socket)> accepted)
    : accepted_(std::move(accepted)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port is left 0 so bind picks a free one; getsockname then reads it back into address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, backlog) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        ::pipe2(stopPipe_, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot listen on loopback");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { acceptLoop(); });
}

LoopbackAcceptor::~LoopbackAcceptor() {
    stop();
    ::close(listener_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

void LoopbackAcceptor::stop() {
    if (!thread_.joinable()) return;
    // The byte is never read, so the pipe stays readable and wakes this loop and any other thread
    // polling stopSignal().
    [[maybe_unused]] const auto written = ::write(stopPipe_[1], "x", 1);
    thread_.join();
}

void LoopbackAcceptor::acceptLoop() {
    while (true) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) continue;
        // Checked before accepting, so a connection still waiting at stop is never handed over.
        if (waits[1].revents) return;
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket >= 0) accepted_(socket);
    }
}

}  // namespace testsupport
