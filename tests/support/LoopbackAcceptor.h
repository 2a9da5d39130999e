#pragma once

#include <functional>
#include <thread>

namespace testsupport {

/// A TCP socket listening on 127.0.0.1 at a port the system picks, whose thread hands each
/// connection it accepts to a callback until stopped.
class LoopbackAcceptor {
public:
    /// Throws when it cannot listen. `accepted` runs on the acceptor's thread and owns the socket.
    LoopbackAcceptor(int backlog, std::function<void(int socket)> accepted);
    ~LoopbackAcceptor();
    LoopbackAcceptor(const LoopbackAcceptor&) = delete;
    LoopbackAcceptor& operator=(const LoopbackAcceptor&) = delete;

    int port() const { return port_; }
    /// A descriptor that turns readable once stop() is called: connection threads can wait on it.
    int stopSignal() const { return stopPipe_[0]; }
    /// Ends the acceptor's thread; no connection is handed over once it returns.
    void stop();

private:
    void acceptLoop();

    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::function<void(int)> accepted_;
    std::thread thread_;
};

}  // namespace testsupport
