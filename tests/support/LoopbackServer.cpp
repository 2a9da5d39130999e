/*
 * Serves HTTP over loopback with one thread per accepted connection. The acceptor hands each
 * socket to accept(), which starts serve(); serve() reads requests, logs them, looks up a handler
 * by path and writes the reply shaped by its flags. mutex_ guards the routes, log, TLS context,
 * open sockets and stop flag, which the test thread and all connection threads share. Destruction
 * shuts the open sockets and wakes delayed replies before joining every thread.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "tests/support/Gzip.h"
#include "tests/support/LoopbackAcceptor.h"
#include "tests/support/TestCertificateAuthority.h"

namespace testsupport {

namespace {

// The largest request head buffered while looking for the blank line; a longer head ends the
// connection.
constexpr std::size_t kLargestHead = 64 * 1024;

const char* reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 410:
            return "Gone";
        case 500:
            return "Internal Server Error";
        default:
            // Any status not listed still gets a well-formed status line.
            return "Status";
    }
}

/// One accepted connection, plain or TLS.
class Stream {
public:
    // For TLS the handshake runs here, on the connection thread. On failure, failed_ makes serve()
    // skip reading.
    Stream(int socket, SSL_CTX* tls) : socket_(socket) {
        if (!tls) return;
        ssl_ = SSL_new(tls);
        SSL_set_fd(ssl_, socket);
        if (SSL_accept(ssl_) != 1) {
            SSL_free(ssl_);
            ssl_ = nullptr;
            failed_ = true;
        }
    }
    ~Stream() {
        if (ssl_) {
            SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
    }
    bool failed() const { return failed_; }

    /// Bytes read into `buffer` (0 at the end or on an error).
    long read(char* buffer, int size) {
        // Negative results from SSL_read or recv become 0, so callers treat errors like the end of
        // the stream.
        if (ssl_) return std::max(0, SSL_read(ssl_, buffer, size));
        return std::max<long>(0, ::recv(socket_, buffer, static_cast<size_t>(size), 0));
    }
    bool write(const std::string& bytes) {
        std::size_t sent = 0;
        // Loops because a single send or SSL_write may take only part of the bytes.
        while (sent < bytes.size()) {
            const long n = ssl_ ? SSL_write(ssl_, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                                : ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int socket_;
    SSL* ssl_ = nullptr;
    bool failed_ = false;
};

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

/// Reads one request from the stream, with `pending` holding bytes read past the previous one.
bool readRequest(Stream& stream, std::string& pending, HttpRequest& request) {
    char buffer[8192];
    std::string::size_type headEnd;
    // pending may already hold a whole pipelined request from the previous read, so it is searched
    // before reading more.
    while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
        if (pending.size() > kLargestHead) return false;
        const long n = stream.read(buffer, sizeof buffer);
        if (n == 0) return false;
        pending.append(buffer, static_cast<size_t>(n));
    }
    const std::string head = pending.substr(0, headEnd);
    pending.erase(0, headEnd + 4);
    std::string::size_type lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) return false;
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    // Each pass takes the line after lineEnd. Lines without a colon are skipped, and names and
    // values are trimmed of spaces, tabs and carriage returns.
    while (lineEnd != std::string::npos) {
        const auto start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line =
            head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const auto colon = line.find(':');
        if (colon != std::string::npos)
            request.headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
    const std::string length = request.header("Content-Length");
    // Without Content-Length the body is empty. Bytes beyond the body stay in pending for the next
    // request.
    const std::size_t bodySize = length.empty() ? 0 : std::stoul(length);
    while (pending.size() < bodySize) {
        const long n = stream.read(buffer, sizeof buffer);
        if (n == 0) return false;
        pending.append(buffer, static_cast<size_t>(n));
    }
    request.body = pending.substr(0, bodySize);
    pending.erase(0, bodySize);
    return true;
}

/// The body as it goes on the wire: compressed and cut in chunks as the reply asks.
std::string wireBody(const HttpReply& reply) {
    const std::string body = reply.gzip ? gzipped(reply.body) : reply.body;
    if (!reply.chunked) return body;
    std::string out;
    char size[32];
    // A 10-byte body with chunkSize 4 becomes chunks of 4, 4 and 2, each sized in hex, then
    // "0\r\n", any trailers and a final blank line. An empty body yields only the terminator.
    for (std::size_t at = 0; at < body.size(); at += reply.chunkSize) {
        const std::string chunk = body.substr(at, reply.chunkSize);
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        out += size + chunk + "\r\n";
    }
    out += "0\r\n";
    for (const auto& [name, value] : reply.trailers) out += name + ": " + value + "\r\n";
    return out + "\r\n";
}

std::string headOf(const HttpReply& reply, std::size_t wireLength) {
    std::string head = std::string(reply.httpVersionOne ? "HTTP/1.0 " : "HTTP/1.1 ") +
                       std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    // A Content-Length set by the reply itself is kept as it is and not added twice. wireLength is
    // the length after gzip.
    bool lengthGiven = false;
    for (const auto& [name, value] : reply.headers) {
        head += name + ": " + value + "\r\n";
        if (strcasecmp(name.c_str(), "Content-Length") == 0) lengthGiven = true;
    }
    if (reply.gzip) head += "Content-Encoding: gzip\r\n";
    if (reply.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (!lengthGiven)
        head += "Content-Length: " + std::to_string(wireLength) + "\r\n";
    return head + "\r\n";
}

/// Whether the connection stays open after the reply.
bool keepsConnection(const HttpReply& reply, const HttpRequest& request) {
    // A request asking to close wins. Next, a Connection field in the reply decides: anything but
    // close keeps the connection. Otherwise only HTTP/1.1 replies keep it.
    if (strcasecmp(request.header("Connection").c_str(), "close") == 0) return false;
    for (const auto& [name, value] : reply.headers)
        if (strcasecmp(name.c_str(), "Connection") == 0) return strcasecmp(value.c_str(), "close") != 0;
    return !reply.httpVersionOne;
}

}  // namespace

// acceptor_ is declared last, so its thread starts only after every other member exists.
LoopbackServer::LoopbackServer() : acceptor_(64, [this](int socket) { accept(socket); }) {}

LoopbackServer::LoopbackServer(const TestCertificateAuthority& authority) : LoopbackServer() {
    // TLS replies go out through OpenSSL's socket writes, which cannot ask for MSG_NOSIGNAL: a client
    // that hangs up mid-reply must end that write, not the whole test process.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(context, authority.serverCertificate());
    SSL_CTX_use_PrivateKey(context, authority.serverKey());
    // The acceptor thread is already running, and serve() reads tls_ under mutex_.
    std::lock_guard lock(mutex_);
    tls_ = context;
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Shutting the sockets makes blocked reads return 0, so the connection threads leave their
        // loops.
        for (int socket : openSockets_) ::shutdown(socket, SHUT_RDWR);
    }
    stopped_.notify_all();
    // Once the acceptor has stopped, nothing adds to connections_, so they can be joined without
    // the lock.
    acceptor_.stop();
    for (std::thread& connection : connections_) connection.join();
    if (tls_) SSL_CTX_free(tls_);
}

void LoopbackServer::route(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    // A second route for the same path replaces the first.
    routes_[path] = std::move(handler);
}

void LoopbackServer::reply(const std::string& path, HttpReply reply) {
    // The reply is captured by value, so later changes to the caller's object have no effect.
    route(path, [reply](const HttpRequest&) { return reply; });
}

std::string LoopbackServer::origin() const {
    std::lock_guard lock(mutex_);
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port());
}

std::string LoopbackServer::url(const std::string& pathAndQuery) const { return origin() + pathAndQuery; }

std::vector<HttpRequest> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

int LoopbackServer::closedPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);  // bound but never listening: the port is free, and connecting is refused
    return ntohs(address.sin_port);
}

void LoopbackServer::accept(int socket) {
    // Counted outside the lock; the first connection gets number 1.
    const int connection = ++accepted_;
    std::lock_guard lock(mutex_);
    openSockets_.push_back(socket);
    connections_.emplace_back([this, socket, connection] { serve(socket, connection); });
}

void LoopbackServer::serve(int socket, int connection) {
    SSL_CTX* tls;
    {
        std::lock_guard lock(mutex_);
        // Copied once, so a connection accepted before the TLS constructor sets tls_ stays plain.
        tls = tls_;
    }
    {
        // The inner scope destroys the Stream, sending the TLS close, before the socket is closed.
        Stream stream(socket, tls);
        std::string pending;
        HttpRequest request;
        int served = 0;  // requests answered on this connection
        while (!stream.failed() && readRequest(stream, pending, request)) {
            request.connection = connection;
            {
                std::lock_guard lock(mutex_);
                log_.push_back(request);
            }
            const HttpReply reply = answer(request);
            if (reply.delaySeconds > 0) {
                std::unique_lock lock(mutex_);
                // Waits on stopped_ rather than sleeping, so the destructor can cut the delay
                // short and the reply is not sent.
                stopped_.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds),
                                  [this] { return stopping_; });
                if (stopping_) break;
            }
            // With OnReusedConnection the first request on a connection is answered, and any later
            // one drops the connection.
            if (reply.drop == HttpReply::Always ||
                (reply.drop == HttpReply::OnReusedConnection && served > 0))
                break;
            const std::string body = wireBody(reply);
            // The head still claims the full body length, so the client sees the connection close
            // mid-body.
            if (reply.closeAfterHead) {
                stream.write(headOf(reply, body.size()));
                break;
            }
            // A HEAD reply carries the head, including the body's Content-Length, but no body.
            if (!stream.write(headOf(reply, body.size()) + (request.method == "HEAD" ? "" : body))) break;
            if (!keepsConnection(reply, request)) break;
            // Reset because readRequest appends headers to the request it is given.
            request = HttpRequest();
            ++served;
        }
    }
    std::lock_guard lock(mutex_);
    // Removed before closing, so the destructor never shuts down a descriptor number that this
    // close freed for reuse.
    std::erase(openSockets_, socket);
    ::close(socket);
}

HttpReply LoopbackServer::answer(const HttpRequest& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Matched on the path alone; the query does not select the route.
        const auto found = routes_.find(request.path());
        if (found == routes_.end()) return HttpReply::withStatus(404);
        handler = found->second;
    }
    // Called outside the lock, so a handler may itself call route() or requests().
    return handler(request);
}

}  // namespace testsupport
