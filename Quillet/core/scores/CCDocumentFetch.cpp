/*
 * Ties documents to the shared fetch manager. Each fetch notification is named by the document's
 * absolute URL text and sent by the fetch manager, and that same text finds the arrived document
 * again.
 */
#include "Quillet/core/scores/CCDocumentFetch.h"

#include "Quillet/core/queues/CCFetchManager.h"

namespace quillet {

namespace {
constexpr int kDocumentPriority = 500;
}  // namespace

void queueDocumentFetch(CCAbstractServerData* document, const void* observer,
                        platform::NotificationCenter::Callback arrived) {
    CCFetchManager* fetchManager = CCFetchManager::sharedInstance();
    fetchManager->queueServerData(document, kDocumentPriority, 0);
    const std::string name = document->_url->absoluteString();
    auto& center = platform::NotificationCenter::defaultCenter();
    // Removing before adding keeps one registration per observer and URL, so queuing the same
    // document twice does not deliver each arrival twice.
    center.removeObserver(observer, name, fetchManager);
    center.addObserver(observer, name, fetchManager, std::move(arrived));
}

CCAbstractServerData* fetchedDocument(const std::string& url) {
    const std::optional<platform::net::URL> parsed = platform::net::URL::parse(url);
    return parsed ? CCFetchManager::sharedInstance()->serverDataForURL(*parsed) : nullptr;
}

}  // namespace quillet
