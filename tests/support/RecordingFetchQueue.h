#pragma once

#include <string>
#include <vector>

#include "Quillet/core/queues/CCFetchQueue.h"
#include "platform/foundation/Ref.h"

namespace testsupport {

/// A fetch queue that keeps what it is asked to queue, in order, and answers lookups from the
/// objects it was given with `hold` or has queued.
class RecordingFetchQueue : public quillet::CCFetchQueue {
public:
    struct Queued {
        std::string url;
        int priority;
        int subPriority;
        platform::Ref<quillet::CCAbstractServerData> data;
    };

    /// An object the manager holds already, as if cached.
    void hold(quillet::CCAbstractServerData* data) { held_.emplace_back(data); }

    quillet::CCAbstractServerData* serverDataForURL(const platform::net::URL& url) const override {
        for (const auto& data : held_)
            if (data->_url && data->_url->absoluteString() == url.absoluteString()) return data.get();
        for (const Queued& entry : queued)
            if (entry.url == url.absoluteString()) return entry.data.get();
        return nullptr;
    }
    int queueServerData(quillet::CCAbstractServerData* data, int priority, int subPriority) override {
        queued.push_back({data->_url ? data->_url->absoluteString() : "", priority, subPriority,
                          platform::Ref<quillet::CCAbstractServerData>(data)});
        return 0;
    }

    std::vector<Queued> queued;

private:
    std::vector<platform::Ref<quillet::CCAbstractServerData>> held_;
};

}  // namespace testsupport
