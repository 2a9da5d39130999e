/*
 * Serves the service's achievements document for the running session. The URL is built from the
 * session's game identity and the session link's service base URL. A cached copy held under that
 * URL's string is answered at once; otherwise a download is queued, and its completion
 * notification is passed on to the delegate. The destructor removes the instance from the default
 * notification centre, so no notification reaches it after it is gone.
 */
#include "Quillet/core/scores/QuilletAchievements.h"

#include "Quillet/core/scores/CCDocumentFetch.h"
#include "Quillet/core/scores/CCReportURLs.h"
#include "Quillet/core/scores/CCScoresSession.h"
#include "Quillet/core/scores/CCSharedInstance.h"
#include "Quillet/core/server/CCUrlServerData.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Log.h"

namespace quillet {

using platform::Value;

namespace {
// Never destroyed: an instance left at exit must not outlive the notification centre it watches.
CCSharedInstance<QuilletAchievements>& sharedAchievements = *new CCSharedInstance<QuilletAchievements>;
}  // namespace

QuilletAchievements* QuilletAchievements::sharedInstance() { return sharedAchievements.get(); }

void QuilletAchievements::releaseSharedInstance() { sharedAchievements.release(); }

QuilletAchievements::~QuilletAchievements() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::optional<platform::net::URL> QuilletAchievements::urlForAchievements() const {
    CCScoresSession* session = CCScoresSession::shared();
    // Without a session there is no game identity to build the URL from, so the request is logged
    // and refused.
    if (!session) {
        platform::logMessage("Quillet Error: achievements need a running session");
        return std::nullopt;
    }
    return report_urls::achievementData(session->gameIdentity(),
                                        CCAbstractServerData::sessionLink()->serviceBaseURL());
}

Value::Dictionary QuilletAchievements::dataForAchievements() {
    const std::optional<platform::net::URL> url = urlForAchievements();
    // No URL means no session; the caller gets an empty dictionary and nothing is queued.
    if (!url) return {};
    // A cached document without a main data dictionary still counts as cached, and it answers an
    // empty dictionary without starting a new download.
    if (const CCAbstractServerData* document = fetchedDocument(url->absoluteString()))
        return document->_mainDataDictionary.value_or(Value::Dictionary{});
    auto document = platform::Ref<CCAchievementData>::adopt(new CCAchievementData);
    document->initWithUrl(url);
    queueDocumentFetch(document.get(), this, [this](const platform::Notification& notification) {
        fetchUpdateNotification(notification);
    });
    // The empty answer stands until the download arrives; callers learn of the result through the
    // delegate.
    return {};
}

// With nothing cached, the lookup is made on the empty dictionary that dataForAchievements
// answered.
Value QuilletAchievements::getAchievementsUnlocked() { return dataForAchievements()["achievements"]; }

void QuilletAchievements::fetchUpdateNotification(const platform::Notification& notification) {
    platform::AutoreleasePool pool;
    // Any status other than 1 ends handling without telling the delegate.
    if (notification.userInfo["status"].intValue() != 1) return;
    const CCAbstractServerData* document = fetchedDocument(notification.userInfo["url"].stringValue());
    if (!document || !delegate_) return;
    const Value achievements =
        document->_mainDataDictionary ? (*document->_mainDataDictionary)["achievements"] : Value();
    delegate_->quilletAchievementsUpdated(achievements);
}

}  // namespace quillet
