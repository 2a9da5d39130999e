#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/HttpExchange.h"
#include "tests/support/LoopbackAcceptor.h"

typedef struct ssl_ctx_st SSL_CTX;

namespace testsupport {

class TestCertificateAuthority;

/// An HTTP/1.1 server on 127.0.0.1 at a port the system picks, plain or TLS, answering each
/// request by its path (the query is not looked at) from scripted replies or handlers. Requests
/// without a route get 404. Every request is logged. Connections are kept alive between requests
/// unless a reply closes them.
class LoopbackServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    LoopbackServer();
    /// A TLS server presenting the certificate `authority` issued for 127.0.0.1.
    explicit LoopbackServer(const TestCertificateAuthority& authority);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// Answers requests for the path with the handler (called on a server thread).
    void route(const std::string& path, Handler handler);
    /// Answers requests for the path with the same reply each time.
    void reply(const std::string& path, HttpReply reply);

    int port() const { return acceptor_.port(); }
    /// "http://127.0.0.1:<port>" (https for a TLS server).
    std::string origin() const;
    /// origin() followed by the path and query.
    std::string url(const std::string& pathAndQuery) const;

    std::vector<HttpRequest> requests() const;
    /// The connections accepted so far.
    int acceptCount() const { return accepted_; }

    /// A loopback port nobody listens on (connecting to it is refused).
    static int closedPort();

private:
    void accept(int socket);
    void serve(int socket, int connection);
    HttpReply answer(const HttpRequest& request);

    SSL_CTX* tls_ = nullptr;
    std::atomic<int> accepted_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::map<std::string, Handler> routes_;
    std::vector<HttpRequest> log_;
    std::vector<int> openSockets_;
    std::vector<std::thread> connections_;
    LoopbackAcceptor acceptor_;  // last: its thread uses everything above
};

}  // namespace testsupport
