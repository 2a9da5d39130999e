// A "cachedheaders" file as the disk may hold it (written by an older run, cut short, tampered
// with): read as an entry of a real cache, and judged for currency.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Quillet/system/HTTP/HXHTTPRequest/HXDownloadCache.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Ref.h"

namespace {

struct Fixture {
    Fixture() {
        char folder[] = "/tmp/cache_headers_fuzz.XXXXXX";
        root = ::mkdtemp(folder);
        cache.setStoragePath(root + "/cache");
        request = platform::Ref<quillet::HXHTTPRequest>(
            quillet::HXHTTPRequest::requestWithURL("http://example.com/a"));
        base = root + "/cache/SessionStore/" + quillet::HXDownloadCache::keyForRequest(*request);
        std::ofstream(base + ".cacheddata") << "body";
    }
    ~Fixture() { std::filesystem::remove_all(root); }

    platform::AutoreleasePool pool;
    std::string root;
    quillet::HXDownloadCache cache;
    platform::Ref<quillet::HXHTTPRequest> request;
    std::string base;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    std::ofstream(fixture.base + ".cachedheaders", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fixture.cache.cachedHeadersForRequest(*fixture.request);
    fixture.cache.isCachedDataCurrentForRequest(*fixture.request);
    return 0;
}
