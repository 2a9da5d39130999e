#include "platform/net/URLContents.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/foundation/RunLoop.h"
#include "platform/net/URLConnection.h"

namespace platform::net {

namespace {

constexpr std::string_view kFileScheme = "file://";

std::nullopt_t fail(std::optional<Error>* error, URLErrorCode code, const std::string& text) {
    if (error) error->emplace(kURLErrorDomain, code, text);
    return std::nullopt;
}

std::optional<std::string> fileContents(std::string_view location, std::optional<Error>* error) {
    // Only "localhost" is cut, so the slash stays: "localhost/tmp/a" becomes "/tmp/a" and still
    // passes the absolute-path check below.
    if (location.starts_with("localhost/")) location.remove_prefix(std::string_view("localhost").size());
    const std::filesystem::path path{location};
    std::error_code failure;
    std::ifstream file;
    // A folder opens like a file here, and then reads as nothing.
    if (location.starts_with('/') && std::filesystem::is_regular_file(path, failure))
        file.open(path, std::ios::binary);
    if (file.is_open()) {
        std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // A normal end of file does not set badbit, so a complete read returns here; only a read
        // error falls through.
        if (!file.bad()) return bytes;
    }
    return fail(error, kURLErrorUnsupportedURL, "cannot read file://" + std::string(location));
}

/// Collects one exchange's answer.
class Collector : public URLConnectionDelegate {
public:
    // Set by either a failure or a finish; it is the run loop's stop condition.
    bool done = false;
    // Stays 0 when no response arrives, which the 2xx check below then rejects as "HTTP status 0".
    int statusCode = 0;
    std::string body;
    std::optional<Error> failure;

    void connectionDidReceiveResponse(URLConnection&, const HTTPURLResponse& response) override {
        statusCode = response.statusCode();
    }
    // Pieces are appended in arrival order, so the body is the whole transfer concatenated.
    void connectionDidReceiveData(URLConnection&, const std::string& data) override { body += data; }
    void connectionDidFailWithError(URLConnection&, const Error& error) override {
        failure = error;
        done = true;
    }
    void connectionDidFinishLoading(URLConnection&, const URL&) override { done = true; }
};

std::optional<std::string> httpContents(const std::string& text, std::optional<Error>* error,
                                        double timeoutSeconds) {
    const std::optional<URL> url = URL::parse(text);
    if (!url) return fail(error, kURLErrorUnsupportedURL, "unsupported URL " + text);
    URLRequest request(*url);
    request.setTimeoutInterval(timeoutSeconds);
    Collector collector;
    const std::shared_ptr<URLConnection> connection = URLConnection::start(request, &collector);
    // A null connection means the request could not be started at all.
    if (!connection) return fail(error, kURLErrorUnsupportedURL, "unsupported URL " + text);
    // The connection gives up by itself after the request's time limit; the margin only guards
    // against a loop that never hears from it.
    if (!RunLoop::current().runUntil([&] { return collector.done; }, request.timeoutInterval() + 5)) {
        // The loop gave up first: the connection is cancelled and the result becomes a timeout.
        // With the default 60 seconds, the wait ends after 65.
        connection->cancel();
        collector.failure.emplace(kURLErrorDomain, kURLErrorTimedOut, "timed out");
    }
    if (collector.failure) {
        if (error) *error = collector.failure;
        return std::nullopt;
    }
    // Any status outside 200-299 fails, for example 404 gives "HTTP status 404"; a body that
    // arrived with it is dropped.
    if (collector.statusCode < 200 || collector.statusCode > 299)
        return fail(error, kURLErrorUnknown, "HTTP status " + std::to_string(collector.statusCode));
    return std::move(collector.body);
}

}  // namespace

std::optional<std::string> contentsOfURL(const std::string& url, std::optional<Error>* error,
                                         double timeoutSeconds) {
    if (std::string_view(url).starts_with(kFileScheme))
        return fileContents(std::string_view(url).substr(kFileScheme.size()), error);
    return httpContents(url, error, timeoutSeconds);
}

}  // namespace platform::net
