#pragma once

#include "Quillet/core/server/CCAbstractServerData.h"
#include "platform/net/URL.h"

namespace quillet {

/// What prefetching needs of the fetch manager: the object it holds for a URL, and queueing one.
/// Screens and views prefetch through it so tests can record what they ask for.
class CCFetchQueue {
public:
    virtual ~CCFetchQueue() = default;
    /// The cached or queued object of the URL, or nullptr.
    virtual CCAbstractServerData* serverDataForURL(const platform::net::URL& url) const = 0;
    /// Queues `data` at `priority` + `subPriority`; answers the URL's cache status.
    virtual int queueServerData(CCAbstractServerData* data, int priority, int subPriority) = 0;
};

/// The shared fetch manager, or `queue` when one is given.
CCFetchQueue& fetchQueueOrShared(CCFetchQueue* queue);

}  // namespace quillet
