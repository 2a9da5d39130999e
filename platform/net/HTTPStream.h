#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/InputStream.h"
#include "platform/net/HTTPResponseHead.h"
#include "platform/net/ProxySettings.h"

typedef void CURL;

namespace platform {
class RunLoop;
}

namespace platform::net {

class HTTPStream;
class CurlTransfers;

/// A request message as it goes on the wire.
struct HTTPMessage {
    std::string method = "GET";
    /// An absolute http or https URL; user and password in it are never sent.
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    /// The body, read as it is sent; none: no body.
    std::shared_ptr<InputStream> bodyStream;
    std::uint64_t bodyLength = 0;
    bool httpVersionOne = false;  // HTTP/1.0 instead of HTTP/1.1
};

/// An account curl presents itself with NTLM, a handshake of three messages over one connection
/// that a single header cannot carry. Never logged.
struct HTTPConnectionLogin {
    std::string domain;  // none when empty
    std::string username;
    std::string password;

    bool operator==(const HTTPConnectionLogin&) const = default;
};

struct HTTPStreamSettings {
    /// false: a server's certificate chain is not checked (its name still is).
    bool validatesCertificateChain = true;
    Proxy proxy;
    /// Opens a new connection instead of reusing an idle one.
    bool freshConnection = false;
    /// Logins for the server's and the proxy's NTLM challenges; the message's own "Authorization"
    /// (or "Proxy-Authorization") field is left out when one is set.
    std::optional<HTTPConnectionLogin> serverLogin;
    std::optional<HTTPConnectionLogin> proxyLogin;
};

/// How a stream failed, by meaning.
struct HTTPStreamError {
    enum Kind { ConnectionLost, Secure, Other, CannotFindHost, CannotConnect, TimedOut };
    Kind kind = Other;
    std::string description;
};

/// Hears a stream's events, in passes of the loop mode the stream was opened in.
class HTTPStreamClient {
public:
    virtual ~HTTPStreamClient() = default;
    virtual void streamHeadComplete(HTTPStream& stream) = 0;
    /// Body bytes wait in the stream; called again while some remain after a read.
    virtual void streamBytesAvailable(HTTPStream& stream) = 0;
    /// Offers body bytes straight from curl's buffer, once the head was delivered and while nothing
    /// waits in the stream, so a client may take them without a copy in between; answers whether
    /// it took them (bytes it leaves wait in the stream as usual). Called inside curl's pass: the
    /// client must not touch the stream here.
    virtual bool streamOffersBytes(HTTPStream&, std::string_view) { return false; }
    virtual void streamEnded(HTTPStream& stream) = 0;
    virtual void streamFailed(HTTPStream& stream, const HTTPStreamError& error) = 0;
};

/// One HTTP exchange over libcurl, used as transport only: it follows no redirect, keeps no
/// cookie, decodes no body and answers no authentication challenge but the NTLM handshake of a
/// login it was given, whose intermediate answers its client never sees. Every stream opened on one
/// loop and mode shares that loop's connections, so an idle kept-alive connection is reused.
/// Threads: everything belongs to the thread of the loop it was opened on.
class HTTPStream : public std::enable_shared_from_this<HTTPStream> {
public:
    static std::shared_ptr<HTTPStream> create(HTTPMessage message, HTTPStreamSettings settings);
    /// Whether this libcurl was built able to present connection logins (NTLM).
    static bool supportsConnectionLogins();
    ~HTTPStream();
    HTTPStream(const HTTPStream&) = delete;
    HTTPStream& operator=(const HTTPStream&) = delete;

    /// Starts the exchange; false when curl refuses it.
    [[nodiscard]] bool open(RunLoop& loop, const std::string& mode, HTTPStreamClient* client);
    /// Stops the exchange; no event follows. Safe to call twice and from an event.
    void close();
    bool isOpen() const { return open_; }

    const HTTPResponseHead& head() const { return head_; }
    bool hasBytesAvailable() const { return bufferStart_ < buffer_.size(); }
    /// The body bytes that arrived and are not consumed yet, read in place: valid until `consume`
    /// or the next pass of the loop.
    std::string_view bytesAvailable() const { return std::string_view(buffer_).substr(bufferStart_); }
    /// Marks the first `count` available bytes as read.
    void consume(std::size_t count);
    /// Body bytes of the request sent so far.
    std::uint64_t bytesWritten() const;
    /// Asks that the connection be closed, not kept, once the exchange ends.
    void forbidConnectionReuse();
    /// An unscheduled stream rests: nothing is sent or received and no event comes until it is
    /// scheduled again. A new stream is scheduled.
    void setScheduled(bool scheduled) { scheduled_ = scheduled; }
    bool isScheduled() const { return scheduled_; }

private:
    friend class CurlTransfers;
    HTTPStream(HTTPMessage message, HTTPStreamSettings settings);
    bool configure();
    /// Hands what arrived to the client (called by the transfers after each pass of curl).
    void deliver();
    void finish(int curlResult);
    /// Pauses or resumes the transfer to match the schedule (outside curl's callbacks).
    void applySchedule();
    /// Whether the head is whole and is the answer: one curl may still answer with the next step
    /// of a login's handshake waits until its body starts or the exchange ends.
    bool headIsFinal() const;
    /// Whether curl may answer this challenge itself, with a login it holds for its sender.
    bool mayBeHandshakeStep(const HTTPResponseHead& head) const;

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onBodyRead(char* buffer, std::size_t size, std::size_t count, void* self);

    HTTPMessage message_;
    HTTPStreamSettings settings_;
    CURL* handle_ = nullptr;
    void* headerList_ = nullptr;
    std::shared_ptr<CurlTransfers> transfers_;
    HTTPStreamClient* client_ = nullptr;
    HTTPResponseHead head_;
    bool headDelivered_ = false;
    /// The challenges curl answered itself so far, and whether the exchange was stopped at a
    /// challenge for one too many: that challenge is then the final head.
    int handshakeSteps_ = 0;
    bool handshakeStopped_ = false;
    std::string buffer_;
    std::size_t bufferStart_ = 0;
    bool open_ = false;
    bool done_ = false;
    std::atomic<bool> scheduled_ = true;
    bool paused_ = false;
    /// curl holds body bytes back until the head is delivered (see onBody).
    bool heldForHead_ = false;
    int result_ = 0;
};

}  // namespace platform::net
