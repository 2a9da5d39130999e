/*
 * Holds the kept-alive connection entries that all requests share and counts running read streams,
 * all behind one lock. A request gets an id from newRequestID, points its entry slot at a
 * connection through take, and hands it back through release or, when it goes away, dropIfUsedBy.
 * An entry whose request is 0 is idle and may go to another request for the same scheme, host and
 * port until its expiry, counted in steady-clock seconds.
 */
#include "Quillet/system/HTTP/HXHTTPRequest/HXConnectionPool.h"

#include <chrono>

namespace quillet {

namespace {

// Steady-clock seconds, so expiry times do not shift when the wall clock is reset.
double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

HXConnectionPool& HXConnectionPool::shared() {
    // Never destroyed: requests of detached threads may still release entries at exit.
    static auto* const pool = new HXConnectionPool;
    return *pool;
}

int HXConnectionPool::newRequestID() {
    std::lock_guard lock(lock_);
    // Pre-increment starts ids at 1, leaving 0 to mark an idle entry.
    return ++nextRequestID_;
}

void HXConnectionPool::take(std::shared_ptr<HXConnectionEntry>& entry, const platform::net::URL& url,
                            int requestID, bool& freshConnection) {
    std::lock_guard lock(lock_);
    expireIdleEntries();
    // A held entry goes once it serves another address or its keep time ran out; a NaN expiry
    // compares false and keeps it.
    if (entry && (!entry->serves(url) || entry->expires <= steadyNow())) {
        std::erase(entries_, entry);
        entry.reset();
    }
    // With several idle matches the last one in the list is taken, since the loop does not stop
    // early.
    if (!entry)
        for (const auto& idle : entries_)
            if (idle->request == 0 && idle->serves(url)) entry = idle;
    if (!entry) {
        entry = std::make_shared<HXConnectionEntry>();
        entry->id = ++nextConnectionNumber_;
        entry->host = url.host();
        entry->port = url.port();
        entry->scheme = url.scheme();
        entries_.push_back(entry);
        // freshConnection is only ever set, never cleared, so the caller must start it false.
        freshConnection = true;
    }
    entry->request = requestID;
}

void HXConnectionPool::release(std::shared_ptr<HXConnectionEntry>& entry, bool keepForReuse,
                               double keepSeconds) {
    std::lock_guard lock(lock_);
    if (!entry) return;
    entry->request = 0;
    if (keepForReuse) {
        entry->expires = steadyNow() + keepSeconds;
    } else {
        std::erase(entries_, entry);
        entry.reset();
    }
}

void HXConnectionPool::dropIfUsedBy(const std::shared_ptr<HXConnectionEntry>& entry, int requestID) {
    std::lock_guard lock(lock_);
    // Only the pool forgets the entry; the caller's pointer is left as it is.
    if (entry && entry->request == requestID) std::erase(entries_, entry);
}

int HXConnectionPool::idOf(const std::shared_ptr<HXConnectionEntry>& entry) const {
    std::lock_guard lock(lock_);
    return entry ? entry->id : 0;
}

void HXConnectionPool::readStreamScheduled() {
    std::lock_guard lock(lock_);
    ++runningReadStreams_;
}

void HXConnectionPool::readStreamUnscheduled() {
    std::lock_guard lock(lock_);
    --runningReadStreams_;
}

bool HXConnectionPool::isNetworkInUse() const {
    std::lock_guard lock(lock_);
    return runningReadStreams_ > 0;
}

void HXConnectionPool::expireIdleEntries() {
    const double now = steadyNow();
    std::erase_if(entries_, [now](const auto& entry) {
        // Entries a request still holds stay whatever their expiry; idle ones with no expiry set
        // (NaN) go too.
        return entry->request == 0 && (std::isnan(entry->expires) || entry->expires <= now);
    });
}

}  // namespace quillet
