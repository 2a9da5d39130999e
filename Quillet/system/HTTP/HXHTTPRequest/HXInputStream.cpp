/*
 * Wraps a platform input stream so that every read of a request body first passes the shared
 * bandwidth throttle. The factories build the inner stream from memory or from a file. read takes
 * a lock shared by every such stream, lets the throttle shorten the read, charges the throttle for
 * the length asked, and then reads from the inner stream after the lock is released.
 */
#include "Quillet/system/HTTP/HXHTTPRequest/HXInputStream.h"

#include <mutex>

#include "Quillet/system/HTTP/HXHTTPRequest/HXBandwidthThrottle.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"

namespace quillet {

namespace {
// Taken before the throttle's own lock, never after it.
std::mutex readLock;
}  // namespace

std::shared_ptr<HXInputStream> HXInputStream::inputStreamWithData(std::string data, HXHTTPRequest* request) {
    return std::make_shared<HXInputStream>(platform::InputStream::inputStreamWithData(std::move(data)),
                                           request);
}

std::shared_ptr<HXInputStream> HXInputStream::inputStreamWithFileAtPath(const std::string& path,
                                                                        HXHTTPRequest* request) {
    std::shared_ptr<platform::InputStream> file = platform::InputStream::inputStreamWithFileAtPath(path);
    // A file that cannot be opened gives nullptr, not a stream.
    if (!file) return nullptr;
    return std::make_shared<HXInputStream>(std::move(file), request);
}

// `request` may be null; read checks it before use.
HXInputStream::HXInputStream(std::shared_ptr<platform::InputStream> stream, HXHTTPRequest* request)
    : stream_(std::move(stream)), request_(request) {}

HXInputStream::~HXInputStream() = default;

long HXInputStream::read(char* buffer, std::size_t maxLength) {
    {
        // The lock covers only the throttle's accounting; the inner read below runs outside it, so
        // one slow read does not hold up other streams.
        std::lock_guard lock(readLock);
        HXBandwidthThrottle& throttle = HXBandwidthThrottle::shared();
        if (throttle.isBandwidthThrottled()) {
            const unsigned long toRead = throttle.maxUploadReadLength();
            if (request_) request_->performThrottling();
            // A request for 65536 while the throttle leaves 1000 reads 1000; when it leaves 0, one
            // byte is read so the body still moves.
            if (toRead < maxLength) maxLength = toRead == 0 ? 1 : toRead;
        }
        // What is asked for counts, whether or not that much is left.
        throttle.incrementBandwidthUsedInLastSecond(maxLength);
    }
    // The inner stream's result is returned as is, and it may be fewer bytes than were charged.
    return stream_->read(buffer, maxLength);
}

}  // namespace quillet
