#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillet::bench {

/// A loopback HTTP/1.1 server fast enough not to be what a client benchmark measures: each path
/// names a file, sent with sendfile(2) after a fixed head, over kept-alive connections (one thread
/// each). It reads only the request line and skips the rest of the head; requests carry no body.
class SendfileServer {
public:
    SendfileServer();
    ~SendfileServer();
    SendfileServer(const SendfileServer&) = delete;
    SendfileServer& operator=(const SendfileServer&) = delete;

    /// Answers GET requests for `path` with the file's bytes.
    void serveFile(const std::string& path, const std::string& file);
    /// "http://127.0.0.1:<port><path>".
    std::string url(const std::string& path) const;

private:
    void acceptLoop();
    void serve(int socket);

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::vector<int> sockets_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace quillet::bench
