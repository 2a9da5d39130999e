// The HTTP client against a loopback server beside raw libcurl fetching the same addresses: one
// 64 MB download, and 1,000 small GETs over a kept-alive connection.
#include <curl/curl.h>

#include <string>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "bench/support/Pairs.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/LoopbackServer.h"

namespace quillet::bench {
namespace {

constexpr std::size_t kDownloadBytes = std::size_t{64} << 20;
constexpr int kSmallGets = 1000;

testsupport::LoopbackServer& server() {
    static auto* const server = [] {
        auto* made = new testsupport::LoopbackServer;
        made->reply("/big", testsupport::HttpReply::withStatus(200, std::string(kDownloadBytes, 'b')));
        made->reply("/small", testsupport::HttpReply::withStatus(200, "small answer"));
        return made;
    }();
    return *server;
}

class Waiter : public HXHTTPRequestDelegate {
public:
    void requestFinished(HXHTTPRequest*) override { done = true; }
    void requestFailed(HXHTTPRequest*) override { done = failed = true; }
    bool done = false;
    bool failed = false;
};

/// One request through the shared queue and the network thread; the body's size, or 0 on failure.
std::size_t fetchOurs(const std::string& url) {
    platform::AutoreleasePool pool;
    Waiter waiter;
    HXHTTPRequest* request = HXHTTPRequest::requestWithURL(url);
    request->setDelegate(&waiter);
    request->startAsynchronous();
    platform::RunLoop::main().runUntil([&] { return waiter.done; }, 120);
    request->setDelegate(nullptr);
    return waiter.failed || !waiter.done ? 0 : request->rawResponseData().size();
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

/// The same request made with a plain curl handle (reused, so its connection is kept).
std::size_t fetchBaseline(CURL* handle, const std::string& url) {
    std::string body;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    return curl_easy_perform(handle) == CURLE_OK ? body.size() : 0;
}

void downloadOurs(benchmark::State& state) {
    const std::string url = server().url("/big");
    for (auto _ : state)
        if (fetchOurs(url) != kDownloadBytes) state.SkipWithError("download failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDownloadBytes));
}

void downloadBaseline(benchmark::State& state) {
    const std::string url = server().url("/big");
    CURL* handle = curl_easy_init();
    for (auto _ : state)
        if (fetchBaseline(handle, url) != kDownloadBytes) state.SkipWithError("download failed");
    curl_easy_cleanup(handle);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDownloadBytes));
}

void smallGetsOurs(benchmark::State& state) {
    const std::string url = server().url("/small");
    for (auto _ : state)
        for (int i = 0; i < kSmallGets; ++i)
            if (fetchOurs(url) == 0) state.SkipWithError("request failed");
}

void smallGetsBaseline(benchmark::State& state) {
    const std::string url = server().url("/small");
    CURL* handle = curl_easy_init();
    for (auto _ : state)
        for (int i = 0; i < kSmallGets; ++i)
            if (fetchBaseline(handle, url) == 0) state.SkipWithError("request failed");
    curl_easy_cleanup(handle);
}

const bool registered = [] {
    benchsupport::registerPair("HTTP.download64MB.vsCurl", downloadOurs, downloadBaseline, {});
    benchsupport::registerPair("HTTP.keptAliveGets1000.vsCurl", smallGetsOurs, smallGetsBaseline, {});
    return true;
}();

}  // namespace
}  // namespace quillet::bench
