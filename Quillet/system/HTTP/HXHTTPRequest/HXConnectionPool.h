#pragma once

#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/URL.h"

namespace quillet {

/// One connection of the pool, kept between requests to the same server while it may be reused.
struct HXConnectionEntry {
    int id = 0;
    std::string host;
    int port = 0;
    std::string scheme;
    int request = 0;       // the request using it, 0 while idle
    double expires = NAN;  // when an idle entry may no longer be used (steady seconds)

    bool serves(const platform::net::URL& url) const {
        return host == url.host() && port == url.port() && scheme == url.scheme();
    }
};

/// The kept-alive connections every request shares, and how many requests' read streams run.
/// A request's entry is its own slot, changed only under the pool's lock so another thread may
/// read its id. Threads: any.
class HXConnectionPool {
public:
    static HXConnectionPool& shared();

    /// A number naming a new request as the user of an entry.
    int newRequestID();
    /// Points `entry` at the connection the request `requestID` uses for `url`: the one it holds
    /// while that still serves the address and has not expired, else an idle one that does, else a
    /// new one (`freshConnection` set). Expired idle entries are dropped first.
    void take(std::shared_ptr<HXConnectionEntry>& entry, const platform::net::URL& url, int requestID,
              bool& freshConnection);
    /// Makes `entry` idle: kept for `keepSeconds` when `keepForReuse`, dropped (and cleared) otherwise.
    void release(std::shared_ptr<HXConnectionEntry>& entry, bool keepForReuse, double keepSeconds);
    /// Drops the entry when the request `requestID` still uses it (a request going away).
    void dropIfUsedBy(const std::shared_ptr<HXConnectionEntry>& entry, int requestID);
    /// The entry's "id", 0 for none.
    int idOf(const std::shared_ptr<HXConnectionEntry>& entry) const;

    void readStreamScheduled();
    void readStreamUnscheduled();
    /// Whether any request's read stream is running.
    bool isNetworkInUse() const;

private:
    /// Closes and drops idle entries whose time is up (call with the lock held).
    void expireIdleEntries();

    mutable std::recursive_mutex lock_;
    std::vector<std::shared_ptr<HXConnectionEntry>> entries_;
    int nextConnectionNumber_ = 0;
    int nextRequestID_ = 0;
    int runningReadStreams_ = 0;
};

}  // namespace quillet
