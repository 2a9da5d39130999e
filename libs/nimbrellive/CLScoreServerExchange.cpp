/*
 * Runs one HTTP request to the score server and gathers its answer for a listener. requestFor
 * builds the request from the settings' URL; start cancels any connection under way, clears the
 * status and body, then hands the request to the platform connection with this object as its
 * delegate. The connection's callbacks fill statusCode_ and reply_. On finish or failure the
 * connection is dropped before the listener is told, so the listener may read the answer or start
 * the next exchange.
 */
#include "libs/nimbrellive/CLScoreServerExchange.h"

#include "libs/nimbrellive/CLScoreServerSettings.h"
#include "platform/foundation/LogLevel.h"

namespace nimbrellive {

// Cancelling here stops the connection from calling back into a destroyed delegate.
CLScoreServerExchange::~CLScoreServerExchange() { cancel(); }

std::optional<platform::net::URLRequest> CLScoreServerExchange::requestFor(std::string_view pathAndQuery) {
    const std::optional<platform::net::URL> url = CLScoreServerSettings::urlForPath(pathAndQuery);
    if (!url) return std::nullopt;
    platform::net::URLRequest request(*url);
    request.setTimeoutInterval(kTimeoutSeconds);
    // Not following redirects makes a redirect itself the answer, which callers then reject by its
    // status.
    request.setFollowsRedirects(false);
    request.setMaximumBodyLength(kMaximumAnswerBytes);
    return request;
}

void CLScoreServerExchange::cancel() {
    if (connection_) connection_->cancel();
    connection_.reset();
}

bool CLScoreServerExchange::start(std::optional<platform::net::URLRequest> request) {
    // Clearing before starting means statusCode() and reply() never mix a new answer with an old
    // one.
    cancel();
    statusCode_ = 0;
    reply_.clear();
    if (request) connection_ = platform::net::URLConnection::start(std::move(*request), this);
    return connection_ != nullptr;
}

void CLScoreServerExchange::connectionDidReceiveResponse(platform::net::URLConnection&,
                                                         const platform::net::HTTPURLResponse& response) {
    statusCode_ = response.statusCode();
    // Each response starts its body afresh, so only the last response's bytes are kept.
    reply_.clear();
}

void CLScoreServerExchange::connectionDidReceiveData(platform::net::URLConnection&, const std::string& data) {
    reply_ += data;
}

void CLScoreServerExchange::connectionDidNotSaveCookies(platform::net::URLConnection&,
                                                        const std::string& reason) {
    platform::logAt(platform::LogLevel::Warning, "CLScoreServerExchange: cookies not saved: %s",
                    reason.c_str());
}

void CLScoreServerExchange::connectionDidFailWithError(platform::net::URLConnection&,
                                                       const platform::Error&) {
    // Resetting before the listener call matters: a listener that calls start() gets a connection
    // that this line would otherwise drop.
    connection_.reset();
    listener_.exchangeFailed();
}

void CLScoreServerExchange::connectionDidFinishLoading(platform::net::URLConnection&,
                                                       const platform::net::URL&) {
    connection_.reset();
    listener_.exchangeFinished();
}

}  // namespace nimbrellive
