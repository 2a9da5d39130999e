#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/net/URL.h"

namespace quillet {

class CCAbstractServerData;

/// Queues a document on the fetch manager (priority 500) and has `observer` told of its arrivals
/// through `arrived`, replacing an earlier registration for the same URL.
void queueDocumentFetch(CCAbstractServerData* document, const void* observer,
                        platform::NotificationCenter::Callback arrived);
/// What the fetch manager holds for the URL text of a fetch notification, or nullptr.
CCAbstractServerData* fetchedDocument(const std::string& url);

}  // namespace quillet
