#include "platform/net/HTTPStream.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/net/CurlSetup.h"
#include "platform/net/URL.h"

namespace platform::net {

namespace {

constexpr long kCurlBufferSize = 262144;

/// How many challenges curl answers itself in one exchange: a login's handshake takes two at most,
/// a proxy's and its server's together four; a server that challenges again after every answer is
/// left at its challenge after that many.
constexpr int kMostHandshakeSteps = 6;

HTTPStreamError errorFor(CURLcode code) {
    HTTPStreamError error;
    error.description = curl_easy_strerror(code);
    switch (code) {
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            error.kind = HTTPStreamError::ConnectionLost;
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            error.kind = HTTPStreamError::Secure;
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            error.kind = HTTPStreamError::CannotFindHost;
            break;
        case CURLE_COULDNT_CONNECT:
            error.kind = HTTPStreamError::CannotConnect;
            break;
        case CURLE_OPERATION_TIMEDOUT:
            error.kind = HTTPStreamError::TimedOut;
            break;
        default:
            break;
    }
    return error;
}

/// The URL's text without "user:password@": the client applies credentials itself.
std::string withoutCredentials(const std::string& url) {
    const auto authority = url.find("://");
    if (authority == std::string::npos) return url;
    const auto end = url.find_first_of("/?#", authority + 3);
    const auto at = url.rfind('@', end == std::string::npos ? url.size() : end);
    if (at == std::string::npos || at < authority) return url;
    return url.substr(0, authority + 3) + url.substr(at + 1);
}

/// The account as curl's NTLM reads it: "domain\\user", or the user alone without a domain.
std::string accountName(const HTTPConnectionLogin& login) {
    return login.domain.empty() ? login.username : login.domain + "\\" + login.username;
}

/// Easy handles of finished exchanges, kept for the next streams: making one costs more than the
/// small exchange it serves. A handle comes back reset to curl's defaults, so no option, header
/// list, body or login of its last exchange reaches the next; curl keeps only its caches (names,
/// TLS sessions) across a reset. Never destroyed: streams may end on detached threads at exit.
/// Threads: any.
class IdleCurlHandles {
public:
    static IdleCurlHandles& shared() {
        static auto* const handles = new IdleCurlHandles;
        return *handles;
    }

    /// A kept handle, else a new one (nullptr when curl cannot make one).
    CURL* take() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                CURL* handle = idle_.back();
                idle_.pop_back();
                return handle;
            }
        }
        return curl_easy_init();
    }

    /// Keeps a handle no transfer uses (its exchange ended, or never started) for the next stream.
    void giveBack(CURL* handle) {
        curl_easy_reset(handle);
        {
            std::lock_guard lock(mutex_);
            if (idle_.size() < kKept) {
                idle_.push_back(handle);
                return;
            }
        }
        curl_easy_cleanup(handle);
    }

private:
    // As many as run at once in practice: the shared queue runs four requests.
    static constexpr std::size_t kKept = 8;
    std::mutex mutex_;
    std::vector<CURL*> idle_;
};

}  // namespace

/// One curl multi handle driven by a loop in one mode: its sockets end the loop's waits, and each
/// pass lets curl work, then hands what arrived to the streams.
class CurlTransfers : public RunLoopSource {
public:
    CurlTransfers() : multi_(curl_multi_init()) {}
    ~CurlTransfers() override { curl_multi_cleanup(multi_); }

    /// The transfers of the calling thread's `loop` in `mode`, made on first use.
    static std::shared_ptr<CurlTransfers> of(RunLoop& loop, const std::string& mode) {
        thread_local std::map<std::pair<RunLoop*, std::string>, std::shared_ptr<CurlTransfers>> registry;
        auto& transfers = registry[{&loop, mode}];
        if (!transfers) {
            transfers = std::make_shared<CurlTransfers>();
            transfers->loop_ = &loop;
            loop.addSource(transfers, mode);
        }
        return transfers;
    }

    bool add(const std::shared_ptr<HTTPStream>& stream) {
        if (curl_multi_add_handle(multi_, stream->handle_) != CURLM_OK) return false;
        streams_.push_back(stream);
        loop_->wakeUp();
        return true;
    }

    void remove(HTTPStream* stream) {
        curl_multi_remove_handle(multi_, stream->handle_);
        std::erase_if(streams_, [stream](const auto& s) { return s.get() == stream; });
    }

    void poll(RunLoop&) override {
        if (streams_.empty()) return;
        for (const auto& stream : streams_) stream->applySchedule();
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            for (const auto& stream : streams_)
                if (stream->handle_ == message->easy_handle) stream->finish(message->data.result);
        }
        const std::vector<std::shared_ptr<HTTPStream>> snapshot = streams_;
        for (const auto& stream : snapshot) stream->deliver();
    }

    std::optional<double> nextWakeTime() const override {
        if (streams_.empty()) return std::nullopt;
        for (const auto& stream : streams_)
            if (stream->scheduled_ && (stream->done_ || stream->hasBytesAvailable() ||
                                       (stream->headIsFinal() && !stream->headDelivered_)))
                return loop_->clock()->now();
        long milliseconds = -1;
        curl_multi_timeout(multi_, &milliseconds);
        if (milliseconds < 0) return std::nullopt;
        return loop_->clock()->now() + milliseconds / 1000.0;
    }

    void addWatchedDescriptors(std::vector<pollfd>& descriptors) const override {
        if (streams_.empty()) return;
        fd_set read, write, error;
        FD_ZERO(&read);
        FD_ZERO(&write);
        FD_ZERO(&error);
        int highest = -1;
        curl_multi_fdset(multi_, &read, &write, &error, &highest);
        for (int fd = 0; fd <= highest; ++fd) {
            short events = 0;
            if (FD_ISSET(fd, &read)) events |= POLLIN;
            if (FD_ISSET(fd, &write)) events |= POLLOUT;
            if (events) descriptors.push_back({fd, events, 0});
        }
    }

private:
    CURLM* multi_;
    RunLoop* loop_ = nullptr;
    std::vector<std::shared_ptr<HTTPStream>> streams_;
};

HTTPStream::HTTPStream(HTTPMessage message, HTTPStreamSettings settings)
    : message_(std::move(message)), settings_(std::move(settings)) {}

HTTPStream::~HTTPStream() {
    close();
    // A handle stopped midway or left paused may hold its exchange's state: it goes.
    if (handle_ && (done_ || !transfers_) && !paused_ && !heldForHead_)
        IdleCurlHandles::shared().giveBack(handle_);
    else if (handle_)
        curl_easy_cleanup(handle_);
    curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

bool HTTPStream::supportsConnectionLogins() {
    return (curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_NTLM) != 0;
}

std::shared_ptr<HTTPStream> HTTPStream::create(HTTPMessage message, HTTPStreamSettings settings) {
    initialiseCurlOnce();
    std::shared_ptr<HTTPStream> stream(new HTTPStream(std::move(message), std::move(settings)));
    if (!stream->configure()) return nullptr;
    return stream;
}

bool HTTPStream::configure() {
    handle_ = IdleCurlHandles::shared().take();
    if (!handle_) return false;
    curl_slist* headers = nullptr;
    bool hasAccept = false;
    for (const auto& [name, value] : message_.headers) {
        // curl writes these fields itself for a login's handshake.
        if ((settings_.serverLogin && strcasecmp(name.c_str(), "Authorization") == 0) ||
            (settings_.proxyLogin && strcasecmp(name.c_str(), "Proxy-Authorization") == 0))
            continue;
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
        hasAccept = hasAccept || strcasecmp(name.c_str(), "Accept") == 0;
    }
    // No header of curl's own: no "Accept: */*", no waiting for "100 Continue".
    if (!hasAccept) headers = curl_slist_append(headers, "Accept:");
    headers = curl_slist_append(headers, "Expect:");
    headerList_ = headers;

    curl_easy_setopt(handle_, CURLOPT_URL, withoutCredentials(message_.url).c_str());
    curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle_, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(handle_, CURLOPT_BUFFERSIZE, kCurlBufferSize);
    curl_easy_setopt(handle_, CURLOPT_HTTP_VERSION,
                     message_.httpVersionOne ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (message_.method == "HEAD") {
        curl_easy_setopt(handle_, CURLOPT_NOBODY, 1L);
    } else if (message_.bodyStream || message_.method == "POST") {
        curl_easy_setopt(handle_, CURLOPT_POST, 1L);
        curl_easy_setopt(handle_, CURLOPT_READFUNCTION, onBodyRead);
        curl_easy_setopt(handle_, CURLOPT_READDATA, this);
        curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(message_.bodyLength));
        if (message_.method != "POST")
            curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, message_.method.c_str());
    } else if (message_.method != "GET") {
        curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, message_.method.c_str());
    }
    // The proxy is always named ("" going direct), so curl reads no setting of its own.
    const Proxy& proxy = settings_.proxy;
    if (proxy.type == Proxy::None) {
        curl_easy_setopt(handle_, CURLOPT_PROXY, "");
    } else {
        curl_easy_setopt(handle_, CURLOPT_PROXY, proxy.host.c_str());
        curl_easy_setopt(handle_, CURLOPT_PROXYPORT, static_cast<long>(proxy.port));
        curl_easy_setopt(handle_, CURLOPT_PROXYTYPE,
                         proxy.type == Proxy::SOCKS   ? CURLPROXY_SOCKS5_HOSTNAME
                         : proxy.type == Proxy::HTTPS ? CURLPROXY_HTTPS
                                                      : CURLPROXY_HTTP);
        curl_easy_setopt(handle_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    }
    if (const auto& login = settings_.serverLogin) {
        curl_easy_setopt(handle_, CURLOPT_HTTPAUTH, CURLAUTH_NTLM);
        curl_easy_setopt(handle_, CURLOPT_USERNAME, accountName(*login).c_str());
        curl_easy_setopt(handle_, CURLOPT_PASSWORD, login->password.c_str());
    }
    if (const auto& login = settings_.proxyLogin) {
        curl_easy_setopt(handle_, CURLOPT_PROXYAUTH, CURLAUTH_NTLM);
        curl_easy_setopt(handle_, CURLOPT_PROXYUSERNAME, accountName(*login).c_str());
        curl_easy_setopt(handle_, CURLOPT_PROXYPASSWORD, login->password.c_str());
    }
    curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYPEER, settings_.validatesCertificateChain ? 1L : 0L);
    curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle_, CURLOPT_SSL_CTX_FUNCTION, addConfiguredAuthorities);
    if (settings_.freshConnection) curl_easy_setopt(handle_, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(handle_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
    return true;
}

bool HTTPStream::open(RunLoop& loop, const std::string& mode, HTTPStreamClient* client) {
    if (open_ || done_) return false;
    client_ = client;
    transfers_ = CurlTransfers::of(loop, mode);
    open_ = transfers_->add(shared_from_this());
    return open_;
}

void HTTPStream::close() {
    if (!open_) return;
    open_ = false;
    client_ = nullptr;
    // The transfers may hold the last other reference to this stream.
    const auto keep = weak_from_this().lock();
    transfers_->remove(this);
}

void HTTPStream::consume(std::size_t count) {
    bufferStart_ += std::min(count, buffer_.size() - bufferStart_);
    if (bufferStart_ == buffer_.size()) {
        // Emptied, the buffer keeps its storage for what curl hands over next.
        buffer_.clear();
        bufferStart_ = 0;
    }
}

std::uint64_t HTTPStream::bytesWritten() const {
    curl_off_t sent = 0;
    if (handle_) curl_easy_getinfo(handle_, CURLINFO_SIZE_UPLOAD_T, &sent);
    return static_cast<std::uint64_t>(sent);
}

void HTTPStream::forbidConnectionReuse() {
    if (handle_) curl_easy_setopt(handle_, CURLOPT_FORBID_REUSE, 1L);
}

bool HTTPStream::mayBeHandshakeStep(const HTTPResponseHead& head) const {
    return (head.statusCode() == 401 && settings_.serverLogin) ||
           (head.statusCode() == 407 && settings_.proxyLogin);
}

bool HTTPStream::headIsFinal() const {
    return head_.isComplete() && (!head_.awaitsNextHead() || done_ || hasBytesAvailable());
}

std::size_t HTTPStream::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* stream = static_cast<HTTPStream*>(self);
    const std::string_view line(data, size * count);
    // A head that cannot be read ends the transfer (curl reports a write error).
    if (!stream->head_.addLine(line)) return 0;
    // When curl answers the challenge on the connection, the answer to that replaces this head.
    if (stream->head_.isComplete() && !stream->headDelivered_ && stream->mayBeHandshakeStep(stream->head_)) {
        if (++stream->handshakeSteps_ > kMostHandshakeSteps) {
            // Stopping the transfer here leaves this challenge as the response.
            stream->handshakeStopped_ = true;
            return 0;
        }
        stream->head_.awaitNextHead();
    }
    return line.size();
}

std::size_t HTTPStream::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* stream = static_cast<HTTPStream*>(self);
    const std::string_view bytes(data, size * count);
    // Body that follows the first piece in the pass that completed the head waits in curl until
    // the head is delivered, so that it is offered from curl's buffer rather than piling up here.
    if (!stream->headDelivered_ && stream->open_ && stream->scheduled_ && stream->hasBytesAvailable() &&
        stream->headIsFinal()) {
        stream->heldForHead_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    const bool offered =
        stream->open_ && stream->scheduled_ && stream->headDelivered_ && !stream->hasBytesAvailable();
    if (!offered || !stream->client_->streamOffersBytes(*stream, bytes)) stream->buffer_.append(bytes);
    return bytes.size();
}

std::size_t HTTPStream::onBodyRead(char* buffer, std::size_t size, std::size_t count, void* self) {
    const auto& body = static_cast<HTTPStream*>(self)->message_.bodyStream;
    if (!body) return 0;
    const long read = body->read(buffer, size * count);
    return read < 0 ? CURL_READFUNC_ABORT : static_cast<std::size_t>(read);
}

void HTTPStream::applySchedule() {
    if (paused_ == !scheduled_) return;
    paused_ = !scheduled_;
    // Resuming lets a body held for the head come too.
    if (!paused_) heldForHead_ = false;
    curl_easy_pause(handle_, paused_ ? CURLPAUSE_ALL : CURLPAUSE_CONT);
}

void HTTPStream::finish(int curlResult) {
    done_ = true;
    result_ = curlResult;
}

void HTTPStream::deliver() {
    const auto keep = shared_from_this();
    if (!scheduled_) return;
    if (open_ && headIsFinal() && !headDelivered_) {
        headDelivered_ = true;
        client_->streamHeadComplete(*this);
    }
    while (open_ && scheduled_ && headDelivered_ && hasBytesAvailable()) {
        const std::size_t before = buffer_.size() - bufferStart_;
        client_->streamBytesAvailable(*this);
        if (buffer_.size() - bufferStart_ == before) break;  // a client that reads nothing now
    }
    if (open_ && scheduled_ && headDelivered_ && heldForHead_) {
        // curl hands the held body over again from here, now to be offered.
        heldForHead_ = false;
        curl_easy_pause(handle_, CURLPAUSE_CONT);
    }
    if (!open_ || !scheduled_ || !done_ || hasBytesAvailable()) return;
    HTTPStreamClient* client = client_;
    const CURLcode result = static_cast<CURLcode>(result_);
    close();
    if ((result == CURLE_OK || handshakeStopped_) && head_.isComplete()) {
        client->streamEnded(*this);
    } else if (result == CURLE_WRITE_ERROR || head_.isBroken()) {
        client->streamFailed(*this, {HTTPStreamError::Other, "The response head cannot be read"});
    } else {
        client->streamFailed(*this, errorFor(result == CURLE_OK ? CURLE_GOT_NOTHING : result));
    }
}

}  // namespace platform::net
