/*
 * Reports each offer install once. postOffer asks doPostOffer to queue the report, records the id
 * only once the report is queued, then writes the record to the data store.
 */
#include "Quillet/core/scores/CCOffersBuffer.h"

#include "Quillet/core/queues/CCAsyncPostManager.h"
#include "Quillet/core/scores/CCBufferStorage.h"
#include "Quillet/core/scores/CCReportURLs.h"
#include "Quillet/core/scores/CCScoresSession.h"
#include "Quillet/core/store/CCDataStore.h"

namespace quillet {

using platform::Value;

CCOffersBuffer::CCOffersBuffer(CCScoresSession& session) : session_(session) { loadFromFile(); }

void CCOffersBuffer::postOffer(const std::string& offerId) {
    if (_offersDict.contains(offerId)) return;
    // Only a queued report counts: one that could not be queued is tried again next time.
    if (!doPostOffer(offerId)) return;
    _offersDict.set(offerId, Value(true));
    writeToFile();
}

bool CCOffersBuffer::doPostOffer(const std::string& offerId) {
    std::optional<platform::net::URL> url = report_urls::installOffer(
        session_.gameIdentity(), CCAbstractServerData::sessionLink()->serviceBaseURL(), offerId);
    // With no URL, for example when the base URL does not parse, the result is false and postOffer
    // records nothing.
    if (!url) return false;
    // Posts already queued with the same offerID are removed first, so only the newest report for
    // the offer waits.
    clearPostQueueForOfferId(offerId);
    queueNullPost(session_.postManager(), *url);
    return true;
}

void CCOffersBuffer::clearPostQueueForOfferId(const std::string& offerId) {
    session_.postManager().clearPostsWithQueryParameter("offerID", offerId);
}

void CCOffersBuffer::clearBuffer() {
    _offersDict.clear();
    writeToFile();
}

void CCOffersBuffer::loadFromFile() { _offersDict = storedBufferDictionary(datastore_keys::kOffersBuffer); }

void CCOffersBuffer::writeToFile() { writeBufferDictionary(datastore_keys::kOffersBuffer, _offersDict); }

}  // namespace quillet
