#include "Quillet/ui/theme/RemoteThemeFile.h"

#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/net/URLConnection.h"

namespace quillet {
namespace {

using platform::net::URLConnection;

/// Collects one exchange's answer.
class Collector : public platform::net::URLConnectionDelegate {
public:
    void connectionDidReceiveResponse(URLConnection&,
                                      const platform::net::HTTPURLResponse& response) override {
        status = response.statusCode();
    }
    void connectionDidReceiveData(URLConnection&, const std::string& data) override { body += data; }
    void connectionDidFailWithError(URLConnection&, const platform::Error&) override { ended = true; }
    void connectionDidFinishLoading(URLConnection&, const platform::net::URL&) override {
        ended = true;
        succeeded = status >= 200 && status < 300;
    }

    int status = 0;
    std::string body;
    bool ended = false;
    bool succeeded = false;
};

constexpr double kTimeoutSeconds = 60;
/// A skin description or an image of a theme; a theme whole is capped at 64 MiB.
constexpr std::size_t kMaximumFileBytes = std::size_t{8} << 20;

}  // namespace

std::optional<std::string> readRemoteThemeFile(const std::string& url) {
    const auto parsed = platform::net::URL::parse(url);
    if (!parsed) return std::nullopt;
    Collector collector;
    // The exchange reports on the run loop of the thread that starts it: a thread of its own, so
    // the caller's loop runs nothing else meanwhile.
    std::thread([&] {
        platform::net::URLRequest request(*parsed);
        request.setMaximumBodyLength(kMaximumFileBytes);
        auto connection = URLConnection::start(std::move(request), &collector);
        if (!connection) return;
        if (!platform::RunLoop::current().runUntil([&] { return collector.ended; }, kTimeoutSeconds))
            connection->cancel();
    }).join();
    if (!collector.succeeded) return std::nullopt;
    return collector.body;
}

}  // namespace quillet
