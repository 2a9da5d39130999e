#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/net/HTTPURLResponse.h"
#include "platform/net/URLRequest.h"

namespace platform {
class RunLoop;
}

namespace platform::net {

class URLConnection;

/// What a connection reports, on the run loop of the thread that started it. A connection reports
/// at most one response, then data, then exactly one of failure or finish (none after cancel).
class URLConnectionDelegate {
public:
    virtual ~URLConnectionDelegate() = default;
    virtual void connectionDidReceiveResponse(URLConnection& connection, const HTTPURLResponse& response) = 0;
    virtual void connectionDidReceiveData(URLConnection& connection, const std::string& data) = 0;
    virtual void connectionDidFailWithError(URLConnection& connection, const Error& error) = 0;
    /// `finalURL` is where the last redirect led (the request's URL when there was none).
    virtual void connectionDidFinishLoading(URLConnection& connection, const URL& finalURL) = 0;
    /// Asked before each redirect the request would follow, with where it leads (any scheme) and
    /// the redirect's answer: true follows it; false stops there, and the redirect itself becomes
    /// the answer reported. The transfer waits for the answer. By default every redirect is
    /// followed; one to a scheme other than http or https then fails.
    virtual bool connectionShouldFollowRedirect(URLConnection&, const URL& /*target*/,
                                                const HTTPURLResponse& /*redirect*/) {
        return true;
    }
    /// The cookies a head set could not be saved, for `reason`: they are kept for this run and the
    /// exchange goes on. Heard before that head's response or redirect; by default nothing is done.
    virtual void connectionDidNotSaveCookies(URLConnection&, const std::string& /*reason*/) {}
};

/// Error domain of connection failures and its codes.
inline constexpr const char* kURLErrorDomain = "URLErrorDomain";
enum URLErrorCode : int {
    kURLErrorUnknown = -1,
    kURLErrorTimedOut = -1001,
    kURLErrorUnsupportedURL = -1002,
    kURLErrorCannotFindHost = -1003,
    kURLErrorCannotConnectToHost = -1004,
    kURLErrorNetworkConnectionLost = -1005,
    kURLErrorHTTPTooManyRedirects = -1007,
    kURLErrorRedirectToNonExistentLocation = -1010,
    kURLErrorCannotDecodeContentData = -1016,
    kURLErrorDataLengthExceedsMaximum = -1103,
    kURLErrorSecureConnectionFailed = -1200,
    kURLErrorServerCertificateUntrusted = -1202,
};

/// An asynchronous HTTP(S) exchange. The transfer runs on its own thread; it follows redirects
/// itself unless the request or the delegate says not to (at most 10; 301-303 turn a POST into a
/// GET), decodes gzip bodies and verifies TLS
/// (see TLSConfiguration). Cookies come from and go to the shared cookie storage at every hop.
/// Only the final answer's head and body are reported.
/// Threads: started and cancelled on a thread with a run loop; the transfer runs on a thread of its
/// own and everything the delegate hears comes on the starting loop.
class URLConnection : public std::enable_shared_from_this<URLConnection> {
public:
    /// Starts the exchange for the calling thread's run loop, which must outlive it unless it is
    /// cancelled. nullptr when the URL's scheme is neither http nor https.
    static std::shared_ptr<URLConnection> start(URLRequest request, URLConnectionDelegate* delegate);
    ~URLConnection();

    /// Stops the exchange; the delegate hears nothing more. Call on the starting loop's thread.
    void cancel();
    const URLRequest& originalRequest() const { return request_; }

private:
    struct Channel;
    struct Transfer;
    URLConnection(URLRequest request, URLConnectionDelegate* delegate, RunLoop& loop);
    void run();
    /// Runs `report` on the starting loop unless the connection was cancelled by then.
    void post(std::function<void(URLConnection&, URLConnectionDelegate&)> report);
    void fail(const Error& error);
    /// Asks the delegate, on the starting loop, whether to follow a redirect; false once cancelled.
    bool shouldFollowRedirect(const URL& target, const HTTPURLResponse& redirect);

    URLRequest request_;
    URLConnectionDelegate* delegate_;
    std::shared_ptr<Channel> channel_;
    std::atomic<bool> cancelled_ = false;
};

}  // namespace platform::net
