/*
 * Holds the shared player and keeps its server document current. send marks the player as
 * updating, remembers the awaited URL and the request, listens to the fetch manager and queues a
 * download or a post. fetchUpdateNotification then takes or rejects the answer, applies it, and
 * tells the delegate and the virtual goods. updateState_ blocks a new download while one runs or
 * after a failure with no document, until a reachability change resets it. The accessors read the
 * held document and start an update when there is none.
 */
#include "Quillet/core/player/QuilletPlayer.h"

#include <algorithm>
#include <climits>

#include "Quillet/core/player/QuilletVirtualGoods.h"
#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/scores/CCReportURLs.h"
#include "Quillet/core/scores/CCSharedInstance.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/PublicAPILog.h"
#include "Quillet/system/Reachability/Reachability.h"
#include "platform/app/Application.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Log.h"

namespace quillet {

using platform::Value;

namespace {

// Never destroyed: an instance left at exit must not outlive the notification centre it watches.
CCSharedInstance<QuilletPlayer>& sharedPlayer = *new CCSharedInstance<QuilletPlayer>;

/// The player document comes before the other documents of the service.
constexpr int kPlayerFetchPriority = 499;

/// The session's login handler refreshes whichever player is shared when it asks.
class SharedPlayerLink : public CCLoginPlayer {
public:
    // Looks up the shared player at the time of each call rather than keeping a pointer, so it
    // follows a released and re-created instance.
    void updatePlayerInfo() override { QuilletPlayer::sharedInstance()->updatePlayerInfo(); }
};
// Never destroyed, so the session's pointer to it stays valid until exit.
SharedPlayerLink& sharedPlayerLink = *new SharedPlayerLink;

// Counts from the document are clamped to the unsigned range. Example: -3 gives 0 and 5000000000
// gives 4294967295.
unsigned countOf(std::int64_t number) {
    return static_cast<unsigned>(std::clamp<std::int64_t>(number, 0, UINT_MAX));
}

/// The terms were accepted: JSON true, or a text that says "true" anywhere.
bool saysAccepted(const Value& terms) {
    // Any other type, such as a number, counts as declined.
    if (terms.isBoolean()) return terms.asBoolean();
    return terms.isString() && terms.asString().find("true") != std::string::npos;
}

/// A text member of the document's main data, or nullopt.
std::optional<std::string> textIn(const CCPlayerData& document, const char* key) {
    // Requires the document's main data dictionary. A member that is absent or not a string gives
    // nullopt.
    const Value* value = document._mainDataDictionary->find(key);
    return value && value->isString() ? std::optional(value->asString()) : std::nullopt;
}

}  // namespace

QuilletPlayer* QuilletPlayer::sharedInstance() { return sharedPlayer.get(); }

void QuilletPlayer::releaseSharedInstance() { sharedPlayer.release(); }

void QuilletPlayer::startWithSession(CCPrivateSession& session) {
    session.setPlayer(&sharedPlayerLink);
    // Called only for its effect on the shared slot. The pointer is discarded.
    sharedInstance();
}

// The observer captures this, so the destructor must remove it before the object goes away.
QuilletPlayer::QuilletPlayer() {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kReachabilityChangedNotification, nullptr,
        [this](const platform::Notification&) { reachabilityChanged(); });
}

QuilletPlayer::~QuilletPlayer() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Without a session there is no URL, so every update and post entry point quietly does nothing.
std::optional<platform::net::URL> QuilletPlayer::urlForPlayerData() const {
    CCPrivateSession* session = CCPrivateSession::sharedInstance();
    if (!session) return std::nullopt;
    return report_urls::playerInfo(session->gameIdentity(), session->serviceBaseURL());
}

CCAbstractServerData* QuilletPlayer::dataFromFetchManager() const {
    const std::optional<platform::net::URL> url = urlForPlayerData();
    return url ? CCFetchManager::sharedInstance()->serverDataForURL(*url) : nullptr;
}

// A download waits while one is running. After a failure with no document it stays blocked until
// reachabilityChanged moves the state back to kIdle. The new document is owned by the Ref, and
// send keeps it as request_.
void QuilletPlayer::downloadPlayerDataFromUrl(const platform::net::URL& url) {
    if (updateState_ == kUpdating || updateState_ == kFailedWithoutData) return;
    platform::AutoreleasePool pool;
    auto data = platform::Ref<CCPlayerData>::adopt(new CCPlayerData);
    data->initWithUrl(url);
    send(data.get(), url, false);
}

// Only a running update blocks a post. A failed state does not.
void QuilletPlayer::updatePlayerData(CCPlayerData* data, const platform::net::URL& url) {
    if (updateState_ == kUpdating) {
        platform::logMessage("Quillet Error: the player is being updated; goods and balances are not posted");
        return;
    }
    data->_url = url;
    send(data, url, true);
}

void QuilletPlayer::postPlayerData(CCPlayerData* data) {
    if (const std::optional<platform::net::URL> url = urlForPlayerData()) updatePlayerData(data, *url);
}

// The state, awaited URL and request are set before anything is queued, so a report that arrives
// during the queue call already finds them.
void QuilletPlayer::send(CCPlayerData* data, const platform::net::URL& url, bool post) {
    CCFetchManager* fetchManager = CCFetchManager::sharedInstance();
    const std::string name = url.absoluteString();
    updateState_ = kUpdating;
    awaitedURL_ = name;
    request_ = data;
    if (!post) {
        // A download of the URL still queued (waiting for the network) is the one that runs.
        for (const auto& queued : fetchManager->fetchQueue()) {
            if (queued->_url && queued->_url->absoluteString() == name) {
                // The queued document becomes request_, so receivedDocument compares the answer
                // against the object that is actually fetched.
                if (auto* earlier = dynamic_cast<CCPlayerData*>(queued.get())) request_ = earlier;
                break;
            }
        }
    }
    fetchManager->clearUrlFromCache(url);
    // Listening first: a fetch that cannot start reports before the queue call returns.
    auto& center = platform::NotificationCenter::defaultCenter();
    // Listening for any earlier URL from the fetch manager stops, so only the latest send is
    // awaited.
    center.removeObserver(this, std::nullopt, fetchManager);
    const auto arrived = [this](const platform::Notification& notification) {
        fetchUpdateNotification(notification);
    };
    center.addObserver(this, name, fetchManager, arrived);
    // The unanswered notification is shared by every URL, which is why the handler filters by URL.
    center.addObserver(this, kFetchEndedUnansweredNotification, fetchManager, arrived);
    if (post)
        fetchManager->queueServerDataForPost(data);
    else
        fetchManager->queueServerData(data, kPlayerFetchPriority, 0);
}

void QuilletPlayer::startUpdating() {
    logPublicCall("QuilletPlayer startUpdating");
    // Does nothing once a document is held. updatePlayerInfo below downloads even then.
    if (playerData_) return;
    if (const std::optional<platform::net::URL> url = urlForPlayerData()) downloadPlayerDataFromUrl(*url);
}

void QuilletPlayer::updatePlayerInfo() {
    if (const std::optional<platform::net::URL> url = urlForPlayerData()) downloadPlayerDataFromUrl(*url);
}

bool QuilletPlayer::playerInfoIsUpToDate() {
    logPublicCall("QuilletPlayer playerInfoIsUpToDate");
    return updateState_ == kUpToDate;
}

// Each report for the awaited URL ends the update. Only status 1 looks for a document, and a
// failure keeps any older document while recording which failure state applies.
void QuilletPlayer::fetchUpdateNotification(const platform::Notification& notification) {
    platform::AutoreleasePool pool;
    const std::string url = notification.userInfo["url"].stringValue();
    if (url != awaitedURL_) return;  // another URL's fetch ended unanswered
    CCPlayerData* document =
        notification.userInfo["status"].intValue() == 1 ? receivedDocument(url) : nullptr;
    if (document) {
        applyDocument(document);
    } else {
        updateState_ = playerData_ ? kFailedWithOldData : kFailedWithoutData;
    }
    finishUpdate(document != nullptr);
}

CCPlayerData* QuilletPlayer::receivedDocument(const std::string& url) const {
    // The URL comes back as text in the notification, so it is parsed again to look up the fetch
    // manager's cache.
    const std::optional<platform::net::URL> parsed = platform::net::URL::parse(url);
    if (!parsed) return nullptr;
    auto* held = dynamic_cast<CCPlayerData*>(CCFetchManager::sharedInstance()->serverDataForURL(*parsed));
    // What was sent comes back as the answer when the service's answer was no document at all.
    return held && held != request_.get() && held->dataAvailable() ? held : nullptr;
}

// The document replaces the held one before the side effects. The badge is set only when nonzero
// and the workaround setting is not the text "YES". The token syncs receive nullopt for absent
// members. The terms handler runs only when the member is not null and a session exists.
void QuilletPlayer::applyDocument(CCPlayerData* document) {
    playerData_ = document;
    updateState_ = kUpToDate;
    CCPrivateSession* session = CCPrivateSession::sharedInstance();
    const Value& noBadge = session ? session->valueForWorkaroundSetting(workaround::kNoBadge) : Value::null();
    const unsigned badge = countOf(document->badge());
    if (badge != 0 && !(noBadge.isString() && noBadge.asString() == "YES"))
        platform::Application::sharedApplication().setApplicationIconBadgeNumber(badge);
    if (session) {
        session->facebook().facebookSyncClientTokenWithServerToken(textIn(*document, "facebooktoken"));
        session->twitter().twitterSyncClientTokenWithServerToken(textIn(*document, "twitterid"),
                                                                 textIn(*document, "twittertoken"));
    }
    const Value& terms = (*document->_mainDataDictionary)["termsAccepted"];
    if (terms.isNull() || !session) return;
    if (saysAccepted(terms))
        session->loginHandler().tosWereAccepted();
    else
        session->loginHandler().tosWereDeclined();
}

// The delegate runs first and may release the shared player. After that the virtual goods are told
// only if this is still the shared instance.
void QuilletPlayer::finishUpdate(bool success) {
    if (delegate_) delegate_->quilletPlayerInfoUpdatedWithSuccess(success, this);
    if (sharedPlayer.existing() != this) return;  // released by its delegate
    QuilletVirtualGoods::sharedInstance()->quilletPlayerUpdateFinishedWithSuccess(success);
}

// A nonzero reachability status moves only the blocked no-data state to kIdle, so the next access
// can try the download again.
void QuilletPlayer::reachabilityChanged() {
    if (updateState_ == kFailedWithoutData && CCAbstractServerData::sessionLink()->reachabilityStatus() != 0)
        updateState_ = kIdle;
}

// Returns whatever document is held after the call. When there was none it starts an update, and
// the result may still be null.
CCPlayerData* QuilletPlayer::documentOrStartUpdating() {
    if (!playerData_) startUpdating();
    return playerData_.get();
}

bool QuilletPlayer::isSignedIn() const { return CCAbstractServerData::sessionLink()->isUserLoggedIn(); }

// Like every accessor below, this gives false, 0 or null while no document is held.
bool QuilletPlayer::isQuilletUser() {
    const CCPlayerData* document = documentOrStartUpdating();
    return document && !document->quilletUser().isNull();
}

bool QuilletPlayer::isFacebookUser() {
    const CCPlayerData* document = documentOrStartUpdating();
    return document && document->facebookUser();
}

bool QuilletPlayer::isTwitterUser() {
    const CCPlayerData* document = documentOrStartUpdating();
    return document && document->twitterUser();
}

unsigned QuilletPlayer::numberOfQuilletFriends() {
    const CCPlayerData* document = documentOrStartUpdating();
    return document ? countOf(document->quilletFriends()) : 0;
}

unsigned QuilletPlayer::numberOfQuilletFriendsWithGame() {
    const CCPlayerData* document = documentOrStartUpdating();
    return document ? countOf(document->gameFriends()) : 0;
}

const Value& QuilletPlayer::gifts() {
    const CCPlayerData* document = documentOrStartUpdating();
    return document ? document->nonEmptyMember("gifts") : Value::null();
}

const Value& QuilletPlayer::giftsLeftToSend() {
    const CCPlayerData* document = documentOrStartUpdating();
    return document ? document->nonEmptyMember("giftsLeft") : Value::null();
}

// Absent when there is no document or its user member is null. Otherwise the member's string value
// is returned.
std::optional<std::string> QuilletPlayer::alias() {
    const CCPlayerData* document = documentOrStartUpdating();
    if (!document || document->quilletUser().isNull()) return std::nullopt;
    return document->quilletUser().stringValue();
}

unsigned QuilletPlayer::badgeNumber() {
    const CCPlayerData* document = documentOrStartUpdating();
    return document ? countOf(document->badge()) : 0;
}

std::optional<std::string> QuilletPlayer::quilletPlayerId() {
    const CCPlayerData* document = documentOrStartUpdating();
    return document ? document->quilletplayerid() : std::nullopt;
}

const Value& QuilletPlayer::quilletFriendIds() {
    const CCPlayerData* document = documentOrStartUpdating();
    return document ? document->nonEmptyMember("quilletfriendids") : Value::null();
}

}  // namespace quillet
