// The HTTP client against a sendfile server on loopback (so the server is never what is measured):
// - a 64 MiB download kept in memory, ours (the shared queue, on the main loop, into the request's
//   body) beside libcurl's easy interface writing into a buffer reserved for the whole body, with
//   the receive buffer our client asks curl for;
// - the same download into a file, ours (download destination path) beside libcurl's easy
//   interface writing the file in this process (its own fwrite of each piece);
// - 1,000 small GETs one after another over a kept-alive connection, ours beside libcurl's multi
//   interface driving one transfer at a time on one multi handle.
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "bench/connectors/SendfileServer.h"
#include "bench/support/Pairs.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/RunLoop.h"

namespace quillet::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDownloadBytes = std::size_t{64} << 20;
constexpr int kSmallGets = 1000;
/// The receive buffer our client asks curl for: the baselines ask for the same, so each pair
/// compares the same reads from the socket and only what is done with the bytes differs.
constexpr long kReceiveBuffer = 256 * 1024;

/// The served files and the downloads' destination in a folder of the run's own.
struct Fixture {
    Fixture() {
        fs::create_directories(folder);
        std::ofstream(folder / "big", std::ios::binary) << std::string(kDownloadBytes, 'b');
        std::ofstream(folder / "small", std::ios::binary) << "small answer";
        server.serveFile("/big", folder / "big");
        server.serveFile("/small", folder / "small");
    }
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string destination() const { return folder / "downloaded"; }

    fs::path folder = fs::temp_directory_path() / ("connectors_bench." + std::to_string(::getpid()));
    SendfileServer server;
};

Fixture& fixture() {
    static Fixture made;
    return made;
}

class Waiter : public HXHTTPRequestDelegate {
public:
    void requestFinished(HXHTTPRequest*) override { done = true; }
    void requestFailed(HXHTTPRequest*) override { done = failed = true; }
    bool done = false;
    bool failed = false;
};

/// One request through the shared queue and the network thread, its body in memory or, given a
/// destination, in that file; the body's size, or 0 on failure.
std::size_t fetchOurs(const std::string& url, const std::string& destination = "") {
    platform::AutoreleasePool pool;
    Waiter waiter;
    HXHTTPRequest* request = HXHTTPRequest::requestWithURL(url);
    request->setDelegate(&waiter);
    // The baselines keep no cache and no cookies: neither does ours.
    request->setDownloadCache(nullptr);
    request->setUseCookiePersistence(false);
    if (!destination.empty()) request->setDownloadDestinationPath(destination);
    request->startAsynchronous();
    platform::RunLoop::main().runUntil([&] { return waiter.done; }, 120);
    request->setDelegate(nullptr);
    if (waiter.failed || !waiter.done) return 0;
    return destination.empty() ? request->rawResponseData().size() : fs::file_size(destination);
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

/// A curl handle that appends the body to `body`, going direct.
CURL* curlInto(std::string& body, const std::string& url) {
    CURL* handle = curl_easy_init();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    return handle;
}

void intoMemoryOurs(benchmark::State& state) {
    const std::string url = fixture().server.url("/big");
    for (auto _ : state)
        if (fetchOurs(url) != kDownloadBytes) state.SkipWithError("download failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDownloadBytes));
}

void intoMemoryCurl(benchmark::State& state) {
    const std::string url = fixture().server.url("/big");
    for (auto _ : state) {
        std::string body;
        body.reserve(kDownloadBytes);
        CURL* handle = curlInto(body, url);
        if (curl_easy_perform(handle) != CURLE_OK || body.size() != kDownloadBytes)
            state.SkipWithError("download failed");
        curl_easy_cleanup(handle);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDownloadBytes));
}

void intoFileOurs(benchmark::State& state) {
    const std::string url = fixture().server.url("/big");
    for (auto _ : state)
        if (fetchOurs(url, fixture().destination()) != kDownloadBytes) state.SkipWithError("download failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDownloadBytes));
}

void intoFileCurl(benchmark::State& state) {
    const std::string url = fixture().server.url("/big");
    for (auto _ : state) {
        std::FILE* file = std::fopen(fixture().destination().c_str(), "wb");
        CURL* handle = curl_easy_init();
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, file);
        curl_easy_setopt(handle, CURLOPT_PROXY, "");
        curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBuffer);
        const bool done = file && curl_easy_perform(handle) == CURLE_OK;
        curl_easy_cleanup(handle);
        if (!file || std::fclose(file) != 0 || !done ||
            fs::file_size(fixture().destination()) != kDownloadBytes)
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDownloadBytes));
}

void smallGetsOurs(benchmark::State& state) {
    const std::string url = fixture().server.url("/small");
    for (auto _ : state)
        for (int i = 0; i < kSmallGets; ++i)
            if (fetchOurs(url) == 0) state.SkipWithError("request failed");
}

void smallGetsCurlMulti(benchmark::State& state) {
    const std::string url = fixture().server.url("/small");
    CURLM* multi = curl_multi_init();
    std::string body;
    CURL* handle = curlInto(body, url);
    for (auto _ : state)
        for (int i = 0; i < kSmallGets; ++i) {
            body.clear();
            curl_multi_add_handle(multi, handle);
            int running = 1;
            while (running > 0) {
                curl_multi_perform(multi, &running);
                if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
            }
            curl_multi_remove_handle(multi, handle);
            if (body.empty()) state.SkipWithError("request failed");
        }
    curl_easy_cleanup(handle);
    curl_multi_cleanup(multi);
}

const bool registered = [] {
    benchsupport::registerPair("HTTP.download64MiBToMemory.vsCurlReserved", intoMemoryOurs, intoMemoryCurl,
                               {});
    benchsupport::registerPair("HTTP.download64MiBToFile.vsCurl", intoFileOurs, intoFileCurl, {});
    benchsupport::registerPair("HTTP.keptAliveGets1000.vsCurlMulti", smallGetsOurs, smallGetsCurlMulti, {});
    return true;
}();

}  // namespace
}  // namespace quillet::bench
