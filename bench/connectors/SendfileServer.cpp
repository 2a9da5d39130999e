/*
 * Serves files over loopback HTTP for the client benchmarks. The constructor binds a kernel-chosen
 * loopback port and starts the accept thread, and each accepted connection gets its own thread
 * running serve. serve parses requests out of a per-connection buffer and looks up the path→file
 * map under the mutex, so serveFile may add paths while connections are open. The destructor shuts
 * every socket down to unblock the threads, joins them, and only then closes the descriptors.
 */
#include "bench/connectors/SendfileServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace quillet::bench {

namespace {

/// Sends the bytes; with `moreFollows` they are held back to leave with what follows (the body).
bool sendAll(int socket, std::string_view bytes, bool moreFollows) {
    // send may write only part of the bytes, so the loop advances past what was sent. EINTR is
    // retried, and an error or zero return ends the loop with false. MSG_NOSIGNAL keeps a closed
    // peer from raising SIGPIPE.
    while (!bytes.empty()) {
        const ssize_t sent =
            ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | (moreFollows ? MSG_MORE : 0));
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool sendFile(int socket, int file, off_t size) {
    off_t offset = 0;
    while (offset < size) {
        // sendfile advances `offset` itself, so the loop moves forward without adding `sent`.
        const ssize_t sent = ::sendfile(socket, file, &offset, static_cast<std::size_t>(size - offset));
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
    }
    return true;
}

}  // namespace

SendfileServer::SendfileServer() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // The zeroed port asks the kernel for a free one, which getsockname then reads back into
    // `address`.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener_, 64);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    // port_ is set before the acceptor starts, so url() is usable as soon as construction ends.
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

SendfileServer::~SendfileServer() {
    // Shutting the sockets down wakes every blocked accept and read.
    ::shutdown(listener_, SHUT_RDWR);
    {
        std::lock_guard lock(mutex_);
        for (int socket : sockets_) ::shutdown(socket, SHUT_RDWR);
    }
    acceptor_.join();
    for (std::thread& connection : connections_) connection.join();
    // Descriptors are closed only after every thread has joined, so no thread reads from a closed
    // or reused descriptor.
    for (int socket : sockets_) ::close(socket);
    ::close(listener_);
}

void SendfileServer::serveFile(const std::string& path, const std::string& file) {
    std::lock_guard lock(mutex_);
    files_[path] = file;
}

std::string SendfileServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void SendfileServer::acceptLoop() {
    while (true) {
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // accept fails once the destructor shuts the listener down, which ends this thread.
        if (socket < 0) return;
        // Each answer's last bytes leave at once instead of waiting for the client's delayed ACK.
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard lock(mutex_);
        sockets_.push_back(socket);
        // One thread per connection. They accumulate in connections_ and are joined only by the
        // destructor.
        connections_.emplace_back([this, socket] { serve(socket); });
    }
}

void SendfileServer::serve(int socket) {
    std::string pending;
    char buffer[4096];
    while (true) {
        // Reads until a whole head is buffered. Bytes after the head stay in `pending` as the
        // start of the next request on the same connection.
        const auto headEnd = pending.find("\r\n\r\n");
        if (headEnd == std::string::npos) {
            const ssize_t received = ::recv(socket, buffer, sizeof buffer, 0);
            if (received <= 0) return;
            pending.append(buffer, static_cast<std::size_t>(received));
            continue;
        }
        // The path is the text between the request line's first two spaces: "GET /big HTTP/1.1"
        // gives "/big". The method is not checked.
        const auto pathStart = pending.find(' ') + 1;
        const std::string path = pending.substr(pathStart, pending.find(' ', pathStart) - pathStart);
        pending.erase(0, headEnd + 4);
        std::string file;
        {
            std::lock_guard lock(mutex_);
            if (const auto found = files_.find(path); found != files_.end()) file = found->second;
        }
        // An unknown path leaves `file` empty and gets a 404 with an empty body. The connection
        // stays open for the next request.
        const int descriptor = file.empty() ? -1 : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
            if (descriptor >= 0) ::close(descriptor);
            if (!sendAll(socket, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false)) return;
            continue;
        }
        // The head is sent with MSG_MORE, so it leaves together with the first bytes sendfile
        // pushes.
        const bool sent = sendAll(socket,
                                  "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                  "Content-Length: " +
                                      std::to_string(status.st_size) + "\r\n\r\n",
                                  true) &&
                          sendFile(socket, descriptor, status.st_size);
        ::close(descriptor);
        // Any failed send ends this connection's thread.
        if (!sent) return;
    }
}

}  // namespace quillet::bench
