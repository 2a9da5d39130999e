#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/URLConnection.h"

namespace nimbrellive {

/// Told how an exchange ended, on the main run loop.
class CLScoreServerExchangeListener {
public:
    virtual ~CLScoreServerExchangeListener() = default;
    /// The server answered; its status and body are in the exchange.
    virtual void exchangeFinished() = 0;
    /// No answer came (no connection, a dropped one, a time-out).
    virtual void exchangeFailed() = 0;
};

/// One request to the score server at a time and its answer. Redirects are refused, so a redirect
/// is the answer. Main thread only.
class CLScoreServerExchange : private platform::net::URLConnectionDelegate {
public:
    static constexpr double kTimeoutSeconds = 10;
    /// The longest answer taken: a list of the most scores a query asks for is tens of kilobytes.
    static constexpr std::size_t kMaximumAnswerBytes = std::size_t{1} << 20;

    explicit CLScoreServerExchange(CLScoreServerExchangeListener& listener) : listener_(listener) {}
    ~CLScoreServerExchange() override;
    CLScoreServerExchange(const CLScoreServerExchange&) = delete;
    CLScoreServerExchange& operator=(const CLScoreServerExchange&) = delete;

    /// A GET of the path on the score server, with its time-out and redirects refused; nothing
    /// while the server's host is not set.
    static std::optional<platform::net::URLRequest> requestFor(std::string_view pathAndQuery);
    /// Drops the exchange under way and the last answer, then starts this one. Whether it started.
    bool start(std::optional<platform::net::URLRequest> request);

    /// The connection under way, or null.
    const std::shared_ptr<platform::net::URLConnection>& connection() const { return connection_; }
    /// The last answer's status (0 before one came) and body.
    int statusCode() const { return statusCode_; }
    const std::string& reply() const { return reply_; }
    /// Whether the last answer's status was a success (2xx).
    bool succeeded() const { return statusCode_ >= 200 && statusCode_ < 300; }

private:
    void connectionDidReceiveResponse(platform::net::URLConnection&,
                                      const platform::net::HTTPURLResponse& response) override;
    void connectionDidReceiveData(platform::net::URLConnection&, const std::string& data) override;
    void connectionDidFailWithError(platform::net::URLConnection&, const platform::Error&) override;
    void connectionDidNotSaveCookies(platform::net::URLConnection&, const std::string& reason) override;
    void connectionDidFinishLoading(platform::net::URLConnection&, const platform::net::URL&) override;
    void cancel();

    CLScoreServerExchangeListener& listener_;
    std::shared_ptr<platform::net::URLConnection> connection_;
    int statusCode_ = 0;
    std::string reply_;
};

}  // namespace nimbrellive
