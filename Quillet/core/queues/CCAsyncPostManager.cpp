/*
 * Keeps the queue of posts for the service, saves it to a file and sends it in small passes.
 * scheduleDataForPost appends, processOutstandingData starts exchanges with this manager as
 * delegate, and serverDataFinishedNetworkOpWithStatus settles each result and runs the next pass.
 * Every change goes through writeToFile, whose single timer takes one snapshot on the main thread
 * and hands it, with the seen-news flag, to the background writer. init must run after
 * construction: it loads the saved queue and flag and registers the notification observers that
 * later trigger passes.
 */
#include "Quillet/core/queues/CCAsyncPostManager.h"

#include <algorithm>

#include "Quillet/core/server/CCAnalyticData.h"
#include "Quillet/core/server/CCUrlServerData.h"
#include "Quillet/core/session/CCUrlParameters.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/system/Reachability/Reachability.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/RunLoop.h"

namespace quillet {

using platform::Ref;
using platform::Value;
using platform::net::URL;

namespace {
constexpr const char* kFileName = "PostManager";
constexpr int kPostBudget = 2;

// False whenever either side has no URL, so URL-less posts never count as duplicates or as gone.
bool hasURL(const CCAbstractServerData& data, const std::optional<URL>& url) {
    return url && data._url && *data._url == *url;
}
}  // namespace

CCAsyncPostManager::CCAsyncPostManager() : file_(kFileName) {}

bool CCAsyncPostManager::init() {
    readFromFile();
    auto& center = platform::NotificationCenter::defaultCenter();
    const std::string base = CCAbstractServerData::sessionLink()->serviceBaseURL();
    // The profile page is watched only while it has not been seen, either in this run or in the
    // data store read above, and only when there is a base URL.
    if (!_haveSeenGlobalNews && !base.empty()) {
        profileNotification_ = base + "profile.cuid";
        center.addObserver(
            this, profileNotification_, nullptr,
            [this](const platform::Notification& notification) { fetchUpdateNotification(notification); });
    }
    center.addObserver(this, kReachabilityChangedNotification, nullptr,
                       [this](const platform::Notification&) { processOutstandingData(); });
    return true;
}

CCAsyncPostManager::~CCAsyncPostManager() {
    // A save still waiting for its timer is taken now, then the writer is joined so its closure,
    // which uses this object's file, ends first; delegates are cleared so exchanges in flight
    // cannot call back.
    if (_writeToFileTimer) {
        _writeToFileTimer->invalidate();
        doWriteToFileFromTimer();
    }
    writer_.wait();
    for (const auto& data : _serverDataArray) data->clearDelegate();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void CCAsyncPostManager::scheduleDataForPost(CCAbstractServerData* data) {
    _serverDataArray.push_back(Ref<CCAbstractServerData>(data));
    if (_isPosting) processOutstandingData();
    writeToFile();
}

void CCAsyncPostManager::startPosting() {
    _isPosting = true;
    processOutstandingData();
}

void CCAsyncPostManager::clearData() {
    _isPosting = false;
    // Unlike the other clears, this also drops and cancels posts that are being sent.
    removeWhere([](const CCAbstractServerData&) { return true; });
}

void CCAsyncPostManager::clearPostsWithPartialUrlString(const std::string& text) {
    removeWhere([&](const CCAbstractServerData& data) {
        return !data._networkOpInProgress && data._url &&
               data._url->absoluteString().find(text) != std::string::npos;
    });
}

void CCAsyncPostManager::clearPostsWithQueryParameter(const std::string& name, const std::string& value) {
    removeWhere([&](const CCAbstractServerData& data) {
        if (data._networkOpInProgress || !data._url) return false;
        // A URL without readable parameters yields an empty dictionary, so it never matches.
        const Value::Dictionary params =
            paramDictionaryFromUrlString(data._url->absoluteString()).value_or(Value::Dictionary{});
        const Value* found = params.find(name);
        return found && found->asString() == value;
    });
}

void CCAsyncPostManager::retryAllPosts() {
    for (const auto& data : _serverDataArray) data->_networkOpAttemptCount = 0;
    writeToFile();
    processOutstandingData();
}

void CCAsyncPostManager::removeServerDataFromManagerWithUrl(const URL& url) {
    removeWhere([&](const CCAbstractServerData& data) { return hasURL(data, url); });
}

void CCAsyncPostManager::removeWhere(const std::function<bool(const CCAbstractServerData&)>& matches) {
    const auto removed = std::erase_if(_serverDataArray, [&](const auto& data) {
        if (!matches(*data)) return false;
        data->clearDelegate();
        return true;
    });
    // What left the queue must not come back with the file at the next start.
    if (removed > 0) writeToFile();
}

void CCAsyncPostManager::fetchUpdateNotification(const platform::Notification& notification) {
    const Value& status = notification.userInfo["status"];
    // Only a status that is the number 1 counts; anything else keeps the observer for a later
    // arrival.
    if (!status.isNumber() || status.intValue() != 1) return;
    _haveSeenGlobalNews = true;
    writeToFile();
    platform::NotificationCenter::defaultCenter().removeObserver(this, profileNotification_, nullptr);
    profileNotification_.reset();
    processOutstandingData();
}

void CCAsyncPostManager::processOutstandingData() {
    const auto link = CCAbstractServerData::sessionLink();
    // Suspended posting skips even the save; an empty queue still saves.
    if (link->isPostingSuspended()) return;
    writeToFile();
    if (_serverDataArray.empty()) return;
    link->startReachabilityNotifier();
    // A status of 0 (unreachable) ends the pass; the reachability observer registered in init
    // starts a new one when it changes.
    if (link->reachabilityStatus() == 0) return;
    // An exchange that cannot start reports at once, which may change the queue: walk a copy.
    const CCServerDataList pass = _serverDataArray;
    int budget = kPostBudget;
    for (const auto& data : pass) {
        if (budget <= 0) break;
        // Posts removed by an earlier post's immediate report are skipped.
        if (std::find(_serverDataArray.begin(), _serverDataArray.end(), data) == _serverDataArray.end())
            continue;
        if (data->_networkOpAttemptCount > 1) continue;
        if (dynamic_cast<const CCNullPost*>(data.get()) && !link->isUserLoggedIn()) continue;
        if (dynamic_cast<const CCAnalyticData*>(data.get()) && !link->isUserTOSAccepted()) continue;
        if (!data->_networkOpInProgress) data->initiatePostWithDelegate(this);
        // Posts already in flight use the budget too: with the first of three already sending, the
        // second starts and the third waits.
        --budget;
    }
}

void CCAsyncPostManager::serverDataFinishedNetworkOpWithStatus(CCAbstractServerData* data, int status) {
    platform::AutoreleasePool pool;
    // Both references hold the objects while removeWhere may drop the queue's last reference to
    // data.
    Ref<CCAsyncPostManager> keepSelf(this);
    Ref<CCAbstractServerData> keep(data);
    switch (status) {
        case serverDataStatus::kSuccess:
            // Its duplicates go with it: the same URL with equal data. Others with equal data stay.
            removeWhere([&](const CCAbstractServerData& queued) {
                return &queued == data || (hasURL(queued, data->_url) && data->isEqual(&queued));
            });
            break;
        case serverDataStatus::kFailedAfterNotFound:
        case serverDataStatus::kBodilessPostRedirected:
            // An attempt count of 2 fails the pass's "more than 1" test, so only retryAllPosts
            // brings it back.
            data->_networkOpAttemptCount = 2;  // not again in this run
            break;
        case serverDataStatus::kGone:
            // Every post with that URL goes, including ones being sent.
            if (data->_url) removeServerDataFromManagerWithUrl(*data->_url);
            break;
        default:
            break;  // tried again while it has had fewer than two attempts
    }
    processOutstandingData();
}

// At most one timer is pending: changes made before it fires all go into the single snapshot it
// takes.
void CCAsyncPostManager::writeToFile() {
    if (_writeToFileTimer) return;
    _writeToFileTimer = platform::RunLoop::current().scheduleTimer(
        kQueueSaveDelaySeconds, false, [this](platform::Timer&) { doWriteToFileFromTimer(); });
}

void CCAsyncPostManager::doWriteToFileFromTimer() {
    // Cleared first so a change made from here on schedules a new save.
    _writeToFileTimer.reset();
    // Taken here, on the main thread; the writer gets copies and a store that locks itself.
    std::optional<std::string> archive = file_.snapshot(_serverDataArray);
    Ref<CCDataStore> store(CCDataStore::sharedInstance());
    // The writer is waited for before this manager goes, so the file is still here.
    writer_.start([this, archive = std::move(archive), store, seen = _haveSeenGlobalNews] {
        if (archive) file_.write(*archive);
        store->removeValueForKey(datastore_keys::kHaveSeenGlobalNews);
        store->setValueForKey(datastore_keys::kHaveSeenGlobalNews, Value(seen));
        store->writeToFile();
    });
}

void CCAsyncPostManager::readFromFile() {
    platform::AutoreleasePool pool;
    std::optional<CCServerDataList> saved = file_.read();
    const Value seen = CCDataStore::sharedInstance()->valueForKey(datastore_keys::kHaveSeenGlobalNews);
    if (!seen.isNull()) _haveSeenGlobalNews = seen.boolValue();
    // Without a readable file the queue stays as it is; posts marked doNotCache are never
    // restored.
    if (saved) _serverDataArray = std::move(*saved);
    std::erase_if(_serverDataArray, [](const auto& data) { return data->doNotCache(); });
}

}  // namespace quillet
