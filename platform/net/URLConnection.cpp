/*
 * Runs one HTTP(S) exchange with libcurl on a detached thread, hop by hop, and posts every report
 * back to the run loop that started it. run builds a Transfer per hop; curl's header, body and
 * progress callbacks feed that Transfer, which decides at each complete head whether the hop is a
 * redirect to follow, asking the delegate synchronously through post and a promise, or the answer
 * to report. Cookies are read from and written to the shared storage at every hop, and connections
 * are reused across transfers through one process-wide curl share. cancel sets cancelled_, which
 * stops curl through the progress callback, and cuts the Channel's loop reference under its mutex
 * so later posts are dropped.
 */
#include "platform/net/URLConnection.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <strings.h>

#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/bytes/Text.h"
#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/CurlSetup.h"
#include "platform/net/GzipDecoder.h"
#include "platform/net/HTTPCookieStorage.h"

namespace platform::net {

namespace {

// run counts redirects already followed from zero, so ten are followed and an eleventh fails with
// kURLErrorHTTPTooManyRedirects.
constexpr int kMaximumRedirects = 10;

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

/// The connections kept alive between transfers, shared by every transfer thread, so requests to
/// one server follow each other on one connection. It lives as long as the program.
class KeptConnections {
public:
    static CURLSH* share() {
        // Allocated once and never deleted, so the share handle stays valid for detached transfer
        // threads for the whole run of the program.
        static KeptConnections* const kept = new KeptConnections;
        return kept->share_;
    }

private:
    KeptConnections() : share_(curl_share_init()) {
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        // Only connections are shared; cookies, DNS and TLS sessions stay per handle.
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    }
    // libcurl calls these around every use of shared data; each kind of data has its own mutex,
    // indexed by curl_lock_data.
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<KeptConnections*>(self)->locks_[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<KeptConnections*>(self)->locks_[data].unlock();
    }

    CURLSH* share_;
    std::mutex locks_[CURL_LOCK_DATA_LAST];
};

Error connectionErrorFor(CURLcode code) {
    int ours = kURLErrorUnknown;
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            ours = kURLErrorTimedOut;
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            ours = kURLErrorCannotFindHost;
            break;
        case CURLE_COULDNT_CONNECT:
            ours = kURLErrorCannotConnectToHost;
            break;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
            ours = kURLErrorNetworkConnectionLost;
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
            ours = kURLErrorServerCertificateUntrusted;
            break;
        case CURLE_SSL_CONNECT_ERROR:
            ours = kURLErrorSecureConnectionFailed;
            break;
        default:
            break;
    }
    // Codes with no case of their own become kURLErrorUnknown, still carrying curl's message.
    return Error(kURLErrorDomain, ours, curl_easy_strerror(code));
}

}  // namespace

/// The way back to the starting loop; cut when the connection is cancelled, so a transfer that
/// is still winding down reports nothing. The starting loop may end first (with its thread): what
/// is posted to it then is dropped.
struct URLConnection::Channel {
    std::mutex mutex;
    std::shared_ptr<RunLoop::Reference> loop;
    // Created with the Channel and reset under the mutex by cancel or at the end of run, whichever
    // comes first.
    std::optional<RunLoop::OpenSocket> socket;
    explicit Channel(RunLoop& startingLoop) : loop(startingLoop.reference()) { socket.emplace(loop); }
};

/// One hop of the exchange (one request, before any redirect it answers with).
struct URLConnection::Transfer {
    URLConnection& connection;
    const URLRequest& request;
    // The code from the latest status line; an interim 1xx head is replaced by the head that
    // follows it.
    int status = 0;
    std::vector<std::pair<std::string, std::string>> fields{};
    bool headComplete = false;
    bool redirecting = false;
    std::optional<GzipDecoder> gzip{};
    std::size_t received = 0;  // body bytes, as decoded
    bool undecodable = false;
    bool tooLong = false;

    // Returning the full size tells curl the header was taken; any other value would abort the
    // transfer.
    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        static_cast<Transfer*>(self)->headerLine(std::string(data, size * count));
        return size * count;
    }

    // Returning 0 makes curl abort with a write error; tooLong or undecodable, set in body, tell
    // run which error to report.
    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        return static_cast<Transfer*>(self)->body(std::string_view(data, size * count)) ? size * count : 0;
    }

    // Any nonzero result aborts curl_easy_perform, which lets cancel stop a transfer that is
    // waiting on the network.
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(self)->connection.cancelled_ ? 1 : 0;
    }

    void headerLine(const std::string& line) {
        if (line.rfind("HTTP/", 0) == 0) {
            const auto space = line.find(' ');
            // "HTTP/1.1 200 OK" gives atoi("200 OK"), that is 200; a status line without a space
            // gives 0. Each new status line starts a fresh field list.
            status = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
            fields.clear();
            headComplete = false;
            return;
        }
        if (bytes::trimmed(line).empty()) {
            // A 100 Continue head ends here without completing anything; the real status line
            // resets status and fields.
            if (status >= 100 && status < 200) return;  // an interim answer; the real head follows
            headComplete = true;
            // Every head may set cookies, a redirect's included: the next hop already carries them.
            // Cookies that cannot be saved are no failure of the exchange: they are kept for this
            // run, and the delegate hears why they were not saved.
            std::string error;
            // Runs on the transfer thread before the head is reported, so the delegate hears of
            // unsaved cookies before that head's response or redirect.
            if (!HTTPCookieStorage::sharedHTTPCookieStorage()->setCookies(
                    HTTPCookie::cookiesWithResponseHeaderFields(fields, request.url(),
                                                                CalendarClock::secondsSince1970()),
                    &error))
                connection.post([error](URLConnection& self, URLConnectionDelegate& delegate) {
                    delegate.connectionDidNotSaveCookies(self, error);
                });
            // shouldFollow comes last and only for a followable redirect with a Location, because
            // it blocks this thread until the delegate answers on the starting loop.
            redirecting =
                request.followsRedirects() && isRedirect(status) && !location().empty() && shouldFollow();
            if (!redirecting) reportHead();
            return;
        }
        // Lines without a colon are ignored; names and values are trimmed of surrounding
        // whitespace.
        const auto colon = line.find(':');
        if (colon != std::string::npos)
            fields.emplace_back(bytes::trimmed(line.substr(0, colon)),
                                bytes::trimmed(line.substr(colon + 1)));
    }

    /// A redirect to a location that makes no URL is followed, to fail as such.
    bool shouldFollow() const {
        // When the Location resolves to no URL the delegate is not asked.
        const std::optional<URL> target = request.url().resolve(location());
        return !target ||
               connection.shouldFollowRedirect(*target, HTTPURLResponse(request.url(), status, fields));
    }

    std::string location() const {
        for (const auto& [name, value] : fields)
            if (strcasecmp(name.c_str(), "Location") == 0) return value;
        return "";
    }

    void reportHead() {
        // Only a value of exactly "gzip", in any case, turns on decoding; "gzip, br" or "x-gzip"
        // bodies are passed on as received.
        for (const auto& [name, value] : fields)
            if (strcasecmp(name.c_str(), "Content-Encoding") == 0 && strcasecmp(value.c_str(), "gzip") == 0)
                gzip.emplace(request.maximumBodyLength());
        HTTPURLResponse response(request.url(), status, fields);
        connection.post([response](URLConnection& self, URLConnectionDelegate& delegate) {
            delegate.connectionDidReceiveResponse(self, response);
        });
    }

    bool body(std::string_view bytes) {
        // Bodies of redirects being followed, and anything before a complete head, are swallowed
        // without being counted.
        if (redirecting || !headComplete) return true;
        std::string data;
        if (gzip) {
            // The comma expression sets the chosen flag and returns false, aborting the transfer.
            if (!gzip->feed(bytes, data)) return (gzip->exceeded() ? tooLong : undecodable) = true, false;
        } else {
            data.assign(bytes);
        }
        received += data.size();
        // The limit applies to decoded bytes; with a 1000-byte limit, 900 already passed and a
        // 200-byte chunk, received becomes 1100 and this chunk is dropped, while the 900 bytes
        // already posted stay reported.
        if (received > request.maximumBodyLength()) return tooLong = true, false;
        if (!data.empty())
            connection.post([data](URLConnection& self, URLConnectionDelegate& delegate) {
                delegate.connectionDidReceiveData(self, data);
            });
        return true;
    }

    /// Runs the hop; the curl result.
    CURLcode perform() {
        CURL* handle = curl_easy_init();
        if (!handle) return CURLE_FAILED_INIT;
        curl_slist* headers = nullptr;
        for (const URLRequest::Field& field : request.allHTTPHeaderFields())
            headers = curl_slist_append(headers, (field.name + ": " + field.value).c_str());
        // Stored cookies are added only when the request sets no Cookie header of its own.
        if (request.valueForHTTPHeaderField("Cookie").empty()) {
            const std::string cookies = HTTPCookie::requestHeaderValue(
                HTTPCookieStorage::sharedHTTPCookieStorage()->cookiesForURL(request.url()));
            if (!cookies.empty()) headers = curl_slist_append(headers, ("Cookie: " + cookies).c_str());
        }
        if (request.valueForHTTPHeaderField("Accept-Encoding").empty())
            headers = curl_slist_append(headers, "Accept-Encoding: gzip");
        // An "Expect:" header with no value stops libcurl from sending its own Expect:
        // 100-continue before a body.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(handle, CURLOPT_URL, request.url().absoluteString().c_str());
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        // Transfers on any thread reuse kept-alive connections through the one shared handle.
        curl_easy_setopt(handle, CURLOPT_SHARE, KeptConnections::share());
        // Redirects are followed by run, hop by hop, so that cookies are stored and the delegate
        // can be asked at each hop.
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        // Loopback hosts are never sent through a proxy.
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
        const std::string& method = request.httpMethod();
        if (method == "GET") {
            curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        } else {
            // libcurl keeps this pointer without copying, so the request's body must outlive
            // perform; hop in run lives across the whole call.
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.httpBody().data());
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.httpBody().size()));
            // Methods other than GET, HEAD and POST are sent as custom methods with the body.
            if (method != "POST") curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        // At least one second; the cast truncates, so 0.5 becomes 1 and 30.7 becomes 30.
        const long timeout = static_cast<long>(request.timeoutInterval() > 1 ? request.timeoutInterval() : 1);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, timeout);
        // This aborts the transfer once it moves under 1 byte a second for the timeout's length; a
        // long transfer that keeps moving has no overall limit.
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, timeout);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, addConfiguredAuthorities);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
        // Blocks this thread until the hop ends; the callbacks above run inside this call, on this
        // thread.
        const CURLcode result = curl_easy_perform(handle);
        curl_slist_free_all(headers);
        curl_easy_cleanup(handle);
        return result;
    }
};

URLConnection::URLConnection(URLRequest request, URLConnectionDelegate* delegate, RunLoop& loop)
    : request_(std::move(request)), delegate_(delegate), channel_(std::make_shared<Channel>(loop)) {}

URLConnection::~URLConnection() = default;

std::shared_ptr<URLConnection> URLConnection::start(URLRequest request, URLConnectionDelegate* delegate) {
    const std::string& scheme = request.url().scheme();
    if (scheme != "http" && scheme != "https") return nullptr;
    initialiseCurlOnce();
    std::shared_ptr<URLConnection> connection(
        new URLConnection(std::move(request), delegate, RunLoop::current()));
    // The thread's copy of the shared pointer keeps the connection alive until run returns, even
    // when the caller drops its own.
    std::thread([connection] { connection->run(); }).detach();
    return connection;
}

void URLConnection::cancel() {
    // Set first, so the transfer thread's next progress callback aborts curl.
    cancelled_ = true;
    // Reports already queued on the loop still run, but they find no delegate and do nothing;
    // cancel runs on that same loop's thread.
    delegate_ = nullptr;
    // Taken under the same mutex as post, so no post can queue a report after this.
    std::lock_guard lock(channel_->mutex);
    channel_->loop.reset();
    channel_->socket.reset();
}

void URLConnection::post(std::function<void(URLConnection&, URLConnectionDelegate&)> report) {
    std::lock_guard lock(channel_->mutex);
    if (!channel_->loop) return;
    // The task holds a shared pointer to this connection, keeping it alive until the report has
    // run or been dropped with the loop.
    channel_->loop->perform([self = shared_from_this(), report = std::move(report)] {
        if (self->delegate_) report(*self, *self->delegate_);
    });
}

void URLConnection::fail(const Error& error) {
    post([error](URLConnection& self, URLConnectionDelegate& delegate) {
        delegate.connectionDidFailWithError(self, error);
    });
}

bool URLConnection::shouldFollowRedirect(const URL& target, const HTTPURLResponse& redirect) {
    // A question never asked (cancelled) breaks its promise: no.
    auto answer = std::make_shared<std::promise<bool>>();
    // Dropping the local reference below leaves the queued task as the promise's only owner; when
    // that task is dropped unrun, the promise breaks, the future throws and the answer is no.
    std::future<bool> answered = answer->get_future();
    post([answer, target, redirect](URLConnection& self, URLConnectionDelegate& delegate) {
        answer->set_value(delegate.connectionShouldFollowRedirect(self, target, redirect));
    });
    answer.reset();
    try {
        // Blocks the transfer thread, which is inside curl's header callback, until the delegate
        // answers on the starting loop.
        return answered.get();
    } catch (const std::future_error&) {
        return false;
    }
}

void URLConnection::run() {
    // A copy, because each followed redirect replaces it with the next request.
    URLRequest hop = request_;
    for (int redirects = 0;; ++redirects) {
        // A new Transfer each hop, so status, fields and flags never carry over between hops.
        Transfer transfer{*this, hop};
        const CURLcode result = transfer.perform();
        // A cancelled transfer usually ends with curl's abort error; checking cancelled_ first
        // keeps that from being reported.
        if (cancelled_) break;
        if (result != CURLE_OK) {
            // A body that is too long or undecodable comes back from curl as a write error, so
            // these flags take precedence over the curl code.
            const Error error =
                transfer.tooLong ? Error(kURLErrorDomain, kURLErrorDataLengthExceedsMaximum,
                                         "the answer is longer than the request allows")
                : transfer.undecodable
                    ? Error(kURLErrorDomain, kURLErrorCannotDecodeContentData, "bad gzip body")
                    : connectionErrorFor(result);
            fail(error);
            break;
        }
        if (transfer.redirecting) {
            const std::optional<URL> target = hop.url().resolve(transfer.location());
            // With a target, this fires on the hop where redirects is already 10.
            if (!target || redirects == kMaximumRedirects) {
                const Error error =
                    target ? Error(kURLErrorDomain, kURLErrorHTTPTooManyRedirects, "too many redirects")
                           : Error(kURLErrorDomain, kURLErrorRedirectToNonExistentLocation,
                                   "redirect to an unusable location");
                fail(error);
                break;
            }
            // A redirect leads to another place of the web, never out of it (to a file, say).
            if (target->scheme() != "http" && target->scheme() != "https") {
                fail(Error(kURLErrorDomain, kURLErrorUnsupportedURL, "redirect to " + target->scheme()));
                break;
            }
            // The redirect's status goes with the target, so the next hop's request is built from
            // both.
            hop = hop.redirected(*target, transfer.status);
            continue;
        }
        // The body ended without the end of its gzip stream.
        if (transfer.gzip && !transfer.gzip->finished()) {
            const Error error(kURLErrorDomain, kURLErrorCannotDecodeContentData, "gzip body cut short");
            fail(error);
            break;
        }
        post([finalURL = hop.url()](URLConnection& self, URLConnectionDelegate& delegate) {
            delegate.connectionDidFinishLoading(self, finalURL);
        });
        break;
    }
    // The socket is released under the mutex on every exit path, whether finished, failed or
    // cancelled.
    std::lock_guard lock(channel_->mutex);
    channel_->socket.reset();
}

}  // namespace platform::net
