/*
 * Keeps one shared fetch manager that runs a prioritised queue of exchanges and holds their
 * answers in a permanent cache, saved to the file "FetchManager", and a temporary one for this
 * run. queueServerData and queueServerDataForPost add or update queue entries and run a pass; each
 * result comes back through serverDataFinishedNetworkOpWithStatus, which caches the answer, drops
 * the entry and its duplicates, and posts a notification named by the URL. Lookups search the
 * permanent cache, then the temporary one, then the queue. Saves compare permanentGeneration_ with
 * savedGeneration_ and write only while they differ, on the writer thread or, while fetching, at
 * once.
 */
#include "Quillet/core/queues/CCFetchManager.h"

#include <algorithm>
#include <mutex>

#include "Quillet/core/server/CCImageData.h"
#include "Quillet/core/server/CCUIDescription.h"
#include "Quillet/system/Reachability/Reachability.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPCookieStorage.h"

namespace quillet {

using platform::Ref;
using platform::Value;
using platform::net::URL;

namespace {

constexpr const char* kFetchFileName = "FetchManager";
// Pass budget; entries with priority 0 to 10 start even once it is spent.
constexpr int kFetchBudget = 6;

std::mutex sharedMutex;
Ref<CCFetchManager> sharedManager;

// A prefix test on the text, so clearing "a/page" also clears "a/pages".
bool beginsWith(const std::optional<URL>& url, const URL& prefix) {
    return url && url->absoluteString().rfind(prefix.absoluteString(), 0) == 0;
}

bool textContains(const std::optional<URL>& url, const char* text) {
    return url && url->absoluteString().find(text) != std::string::npos;
}

bool isFetchOf(const CCAbstractServerData& data, const URL& url) { return data._url && *data._url == url; }

const CCAbstractServerData* firstWithURL(const CCServerDataList& list, const URL& url) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const auto& data) { return isFetchOf(*data, url); });
    return found == list.end() ? nullptr : found->get();
}

/// The kinds of documents kept for this run only.
bool isTemporaryKind(const CCAbstractServerData& data) { return data._dataType >= 6 && data._dataType <= 11; }

}  // namespace

CCFetchManager* CCFetchManager::sharedInstance() { return shared(true); }

CCFetchManager* CCFetchManager::sharedInstanceWithClearDataOnStart() { return shared(false); }

// Only the first caller of either function decides whether the file is read; later calls return
// the existing manager unchanged.
CCFetchManager* CCFetchManager::shared(bool readFile) {
    std::lock_guard lock(sharedMutex);
    if (!sharedManager) sharedManager = Ref<CCFetchManager>::adopt(new CCFetchManager(readFile));
    return sharedManager.get();
}

bool CCFetchManager::sharedInstanceExists() {
    std::lock_guard lock(sharedMutex);
    return sharedManager.get() != nullptr;
}

// The manager is taken out under the lock and stopped outside it; dropping `released` at the end
// may destroy it, which writes any unsaved cache.
void CCFetchManager::releaseSharedInstance() {
    Ref<CCFetchManager> released;
    {
        std::lock_guard lock(sharedMutex);
        released = std::exchange(sharedManager, nullptr);
    }
    if (!released) return;
    released->stopFetching();
    released->cancelWriteToFileTimer();
}

CCFetchManager::CCFetchManager(bool readFile) : file_(kFetchFileName) {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kReachabilityChangedNotification, nullptr,
        [this](const platform::Notification&) { reachabilityChanged(); });
    if (readFile) readFromFile();
}

CCFetchManager::~CCFetchManager() {
    cancelWriteToFileTimer();
    writer_.wait();
    // Unsaved cache changes, including a save that was waiting for its timer, are written
    // synchronously once the writer has ended.
    if (permanentGeneration_ != savedGeneration_) doDoWriteToFile();
    removeFetchQueueDelegates();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void CCFetchManager::startFetching() {
    _isFetching = true;
    processOutstandingFetches();
}

// The caches stay; only queued exchanges are abandoned, with their delegates cleared so none calls
// back.
void CCFetchManager::stopFetching() {
    _isFetching = false;
    removeFetchQueueDelegates();
    _fetchQueue.clear();
    cancelWriteToFileTimer();
}

void CCFetchManager::removeFetchQueueDelegates() {
    for (const auto& data : _fetchQueue) data->clearDelegate();
}

int CCFetchManager::queueServerData(CCAbstractServerData* data, int priority, int subPriority) {
    Ref<CCAbstractServerData> held(data);
    // An entry with the same URL is updated in place and `data` itself is not queued; URL-less
    // data never matches and is always appended.
    const auto queued = data->_url
                            ? std::find_if(_fetchQueue.begin(), _fetchQueue.end(),
                                           [&](const auto& item) { return isFetchOf(*item, *data->_url); })
                            : _fetchQueue.end();
    if (queued != _fetchQueue.end()) {
        (*queued)->_fetchPriority = priority + subPriority;
        (*queued)->_networkOpAttemptCount = 0;
    } else {
        data->_fetchPriority = priority + subPriority;
        data->_networkOpAttemptCount = 0;
        data->_networkOpInProgress = false;
        _fetchQueue.push_back(held);
    }
    // The status is read after the pass, which may already have finished the fetch.
    return passAndStatus(*data);
}

int CCFetchManager::queueServerDataForPost(CCAbstractServerData* data) {
    Ref<CCAbstractServerData> held(data);
    // Posts are never merged with queued entries, and priority 10 lets them start past the budget.
    data->_fetchPriority = 10;
    data->_networkOpAttemptCount = 0;
    data->_networkOpInProgress = false;
    _fetchQueue.push_back(held);
    return passAndStatus(*data);
}

int CCFetchManager::passAndStatus(const CCAbstractServerData& data) {
    processOutstandingFetches();
    return data._url ? statusForURL(*data._url) : 0;
}

int CCFetchManager::statusForURL(const URL& url) const {
    // 0: not cached; 1: cached and not queued; 2: cached with a fetch of it still queued. Data
    // without a URL reports 0.
    if (!firstWithURL(_permanentDataCache, url) && !firstWithURL(_temporaryDataCache, url)) return 0;
    return firstWithURL(_fetchQueue, url) ? 2 : 1;
}

CCAbstractServerData* CCFetchManager::serverDataForURL(const URL& url) const {
    // The first list that holds the URL wins, so a cached answer shadows a queued fetch of it.
    for (const CCServerDataList* list : {&_permanentDataCache, &_temporaryDataCache, &_fetchQueue})
        if (const CCAbstractServerData* found = firstWithURL(*list, url))
            return const_cast<CCAbstractServerData*>(found);
    return nullptr;
}

CCFetchQueue& fetchQueueOrShared(CCFetchQueue* queue) {
    // A null queue means the shared manager, which is created if needed.
    return queue ? *queue : *CCFetchManager::sharedInstance();
}

void CCFetchManager::prefetchURL(const URL& url) {
    Ref<CCAbstractServerData> data(serverDataForURL(url));
    // An answer already refreshed this session is not fetched again.
    if (data && data->_freshThisSession) return;
    if (!data) {
        auto* page = new CCUIDescription;
        page->initWithURL(url, 100, 0);
        // A cached or queued entry is requeued as it is; only an unknown URL gets a new page,
        // which the Ref adopts.
        data = Ref<CCAbstractServerData>(Ref<CCUIDescription>::adopt(page));
    }
    // Priority 100 is outside 0 to 10, so prefetches wait for spare budget.
    queueServerData(data, 100, 0);
}

void CCFetchManager::attemptToPrefetchTabs() {
    const auto link = CCAbstractServerData::sessionLink();
    const std::string base = link->serviceBaseURL();
    const std::string capabilities = link->themeCapsString().value_or("");
    std::vector<const char*> pages = {"profile.cuid", "leaderboard.cuid", "achievements.cuid"};
    // The two extra tabs depend on words in the theme capabilities; a page whose URL fails to
    // parse is skipped.
    if (capabilities.find("challengestab") != std::string::npos) pages.push_back("challenges.cuid");
    if (capabilities.find("giftingtab") != std::string::npos) pages.push_back("gifts_and_market.cuid");
    for (const char* page : pages)
        if (const std::optional<URL> url = URL::parse(base + page)) prefetchURL(*url);
}

void CCFetchManager::clearDataWithCompleteClean(bool complete) {
    if (complete) {
        _permanentDataCache.clear();
        _temporaryDataCache.clear();
    } else {
        // A partial clean keeps pages with initial cache control, the global advert image and the
        // splash page; the queue is never touched.
        const auto removable = [](const auto& data) {
            const auto* page = dynamic_cast<const CCUIDescription*>(data.get());
            return !(page && page->isCacheControlInitial()) &&
                   !textContains(data->_url, "advert_global.img") && !textContains(data->_url, "splash.cuid");
        };
        std::erase_if(_permanentDataCache, removable);
        std::erase_if(_temporaryDataCache, removable);
    }
    permanentCacheChanged();
}

void CCFetchManager::clearUrlFromCache(const URL& url) {
    clearUrl(url, _permanentDataCache);
    clearUrl(url, _temporaryDataCache);
    permanentCacheChanged();
}

void CCFetchManager::clearUrl(const URL& url, CCServerDataList& cache) {
    const auto removed = std::erase_if(cache, [&](const auto& data) {
        // Prefix match, as in beginsWith; each removed entry loses its delegate.
        if (!beginsWith(data->_url, url)) return false;
        data->clearDelegate();
        return true;
    });
    // A change to the permanent cache is recorded only when something left it.
    if (removed > 0 && &cache == &_permanentDataCache) permanentCacheChanged();
}

bool CCFetchManager::imageDataShouldBeInPermanentCache(const CCAbstractServerData& image) const {
    // Only a flagged image whose URL names the global advert lasts across runs.
    return image._placeInPermanentCache && textContains(image._url, "advert_global.img");
}

bool CCFetchManager::cookiesDefinedForServer() const {
    const std::optional<URL> base = URL::parse(CCAbstractServerData::sessionLink()->serviceBaseURL());
    return base && !platform::net::HTTPCookieStorage::sharedHTTPCookieStorage()->cookiesForURL(*base).empty();
}

void CCFetchManager::processOutstandingFetches() {
    // Saving first means every pass, even on an empty queue, can start a pending save.
    writeToFile();
    if (_fetchQueue.empty()) return;
    // stable_sort keeps entries that compare equal in the order they were queued.
    std::stable_sort(_fetchQueue.begin(), _fetchQueue.end(),
                     [](const auto& a, const auto& b) { return a->fetchComparator(*b) < 0; });
    CCAbstractServerData::sessionLink()->startReachabilityNotifier();
    // An exchange that cannot start reports at once, which may change the queue: walk a copy.
    const CCServerDataList pass = _fetchQueue;
    int budget = kFetchBudget;
    for (const auto& data : pass) {
        if (std::find(_fetchQueue.begin(), _fetchQueue.end(), data) == _fetchQueue.end()) continue;
        if (data->_networkOpAttemptCount > 1) continue;
        const bool alwaysRuns = data->_fetchPriority >= 0 && data->_fetchPriority <= 10;
        // Example with budget 6: if six entries at priority 50 come first in the sorted queue, a
        // seventh at 50 waits while one at 5 after them still starts. Entries already in flight
        // also use the budget.
        if (budget <= 0 && !alwaysRuns) continue;
        if (!data->_networkOpInProgress) {
            // An entry with post data is sent as a post, any other as a get.
            if (data->_postData)
                data->initiatePostWithDelegate(this);
            else
                data->initiateGetWithDelegate(this);
        }
        --budget;
    }
}

void CCFetchManager::serverDataFinishedNetworkOpWithStatus(CCAbstractServerData* data, int status) {
    platform::AutoreleasePool pool;
    Ref<CCFetchManager> keepSelf(this);
    // Both references keep the objects alive while the caches and the queue drop theirs.
    Ref<CCAbstractServerData> keep(data);
    switch (status) {
        case serverDataStatus::kSuccess:
            fetchSucceeded(data);
            break;
        case serverDataStatus::kGone:
            fetchGone(data);
            break;
        case serverDataStatus::kBadRequestOnOldSystem:
            // Status 3 is announced, but the entry stays queued and no pass follows.
            if (data->_url) notify(data->_url->absoluteString(), 3, *data);
            break;
        default:
            fetchFailed(data);
            break;
    }
}

void CCFetchManager::fetchSucceeded(CCAbstractServerData* data) {
    const bool managing = sharedInstanceExists();
    // The first success after a connection with the clear flag set wipes both caches, once per
    // manager.
    if (managing && _shouldClearOnInitialConnection && !_haveClearedOnInitialConnection) {
        clearDataWithCompleteClean(true);
        _shouldClearOnInitialConnection = false;
        _haveClearedOnInitialConnection = true;
    }
    std::optional<std::string> name;
    // Updated data replaces every cached entry under its URL prefix with a new answer object;
    // plain data is cached as the fetched object itself.
    if (data->updatedDataAvailable()) {
        Ref<CCAbstractServerData> answer(data->serverDataFromUpdatedData());
        answer->_sourceUrl = data->_sourceUrl;
        answer->_freshThisSession = true;
        if (managing) {
            if (data->_url) {
                clearUrl(*data->_url, _permanentDataCache);
                clearUrl(*data->_url, _temporaryDataCache);
            }
            // true lets an updated image enter the permanent cache; plain data never does.
            placeAnswer(answer, true);
        }
        if (answer->_url) name = answer->_url->absoluteString();
        writeToFile();
    } else if (data->dataAvailable()) {
        data->_freshThisSession = true;
        if (managing) placeAnswer(data, false);
        if (data->_url) name = data->_url->absoluteString();
    }
    // Removed before the status is read, so the notification reports 1 when the answer was cached
    // and 0 when it was not, for example a page marked doNotCache.
    removeFromQueue(data);
    if (name)
        notify(*name, data->_url ? statusForURL(*data->_url) : 0, *data);
    else
        notifyUnanswered(*data);
    // Caching and further passes happen only while a shared manager exists; without one the
    // observers are still told.
    if (managing) processOutstandingFetches();
}

void CCFetchManager::fetchGone(CCAbstractServerData* data) {
    if (!data->_url) return;
    const URL url = *data->_url;
    // A gone challenge start is treated as answered: status 1 is announced even when no updated
    // data came, and the entry is neither removed nor followed by a pass.
    if (url.absoluteString().find("/challenge_start?challengeID=") != std::string::npos) {
        // The challenge's answer stands in for the page: cached, announced, the fetch left queued.
        if (data->updatedDataAvailable()) {
            Ref<CCAbstractServerData> answer(data->serverDataFromUpdatedData());
            std::erase_if(_temporaryDataCache, [&](const auto& held) { return isFetchOf(*held, url); });
            addToCache(_temporaryDataCache, answer);
        }
        notify(url.absoluteString(), 1, *data);
        return;
    }
    notifyUnanswered(*data);
    if (!sharedInstanceExists()) return;
    // Everything under the URL prefix goes, queued fetches included, with their delegates cleared.
    clearUrl(url, _permanentDataCache);
    clearUrl(url, _temporaryDataCache);
    clearUrl(url, _fetchQueue);
    permanentCacheChanged();
    processOutstandingFetches();
}

void CCFetchManager::fetchFailed(CCAbstractServerData* data) {
    // The second failure is the last of this run: observers may fall back on a cached answer.
    if (data->_networkOpAttemptCount == 2 && data->_url)
        notify(data->_url->absoluteString(), statusForURL(*data->_url), *data);
    // The rerun pass skips this entry once its attempt count exceeds 1.
    if (sharedInstanceExists()) processOutstandingFetches();
}

void CCFetchManager::notify(const std::string& url, int status, const CCAbstractServerData& data) {
    Value::Dictionary info{{"url", url}, {"status", status}};
    // Observers tell a post's answer from a get's by "waspost".
    if (data._postData) info.set("waspost", "YES");
    // The notification's name is the URL itself, so observers subscribe per page.
    platform::NotificationCenter::defaultCenter().postNotification(url, this, Value(std::move(info)));
}

void CCFetchManager::notifyUnanswered(const CCAbstractServerData& data) {
    if (!data._url) return;
    platform::NotificationCenter::defaultCenter().postNotification(
        kFetchEndedUnansweredNotification, this,
        Value(Value::Dictionary{{"url", data._url->absoluteString()}}));
}

void CCFetchManager::reachabilityChanged() {
    // A network change makes every queued entry eligible again, including those that failed twice.
    for (const auto& data : _fetchQueue) data->_networkOpAttemptCount = 0;
    processOutstandingFetches();
}

void CCFetchManager::removeFromTemporaryCache(const std::function<bool(const CCAbstractServerData&)>& matches,
                                              bool firstOnly) {
    bool removedOne = false;
    std::erase_if(_temporaryDataCache, [&](const auto& held) {
        // With firstOnly, the predicate stops matching after the first removal.
        if ((firstOnly && removedOne) || !matches(*held)) return false;
        removedOne = true;
        return true;
    });
}

void CCFetchManager::placeAnswer(CCAbstractServerData* answer, bool imageMayLast) {
    if (const auto* page = dynamic_cast<const CCUIDescription*>(answer)) {
        // A page marked doNotCache is announced but never cached.
        if (page->doNotCache()) return;
        addToCache(page->isCacheControlInitial() ? _permanentDataCache : _temporaryDataCache, answer);
    } else if (dynamic_cast<const CCImageData*>(answer)) {
        const bool lasting = imageMayLast && imageDataShouldBeInPermanentCache(*answer);
        addToCache(lasting ? _permanentDataCache : _temporaryDataCache, answer);
    } else if (isTemporaryKind(*answer)) {
        addToCache(_temporaryDataCache, answer);
    }
}

void CCFetchManager::addToCache(CCServerDataList& cache, CCAbstractServerData* data) {
    // An object already cached moves rather than appearing twice.
    for (CCServerDataList* list : {&_permanentDataCache, &_temporaryDataCache})
        if (std::erase_if(*list, [&](const auto& held) { return held.get() == data; }) > 0 &&
            list == &_permanentDataCache)
            permanentCacheChanged();
    cache.push_back(Ref<CCAbstractServerData>(data));
    if (&cache == &_permanentDataCache) permanentCacheChanged();
}

void CCFetchManager::removeFromQueue(CCAbstractServerData* data) {
    // Its duplicates go with it: the same URL with equal data. Others with equal data stay.
    std::erase_if(_fetchQueue, [&](const auto& queued) {
        return queued.get() == data ||
               (data->_url && isFetchOf(*queued, *data->_url) && data->isEqual(queued));
    });
}

void CCFetchManager::writeToFile() {
    // Nothing happens while the saved generation is current or a save is pending or being written;
    // _backgroundThreadRunning covers both the timer and the thread.
    if (permanentGeneration_ == savedGeneration_) return;
    if (_backgroundThreadRunning) return;
    // While fetching, the save is written at once on the calling thread.
    if (_isFetching) {
        doDoWriteToFile();
        return;
    }
    _backgroundThreadRunning = true;
    _writeToFileTimer = platform::RunLoop::current().scheduleTimer(
        kQueueSaveDelaySeconds, false, [this](platform::Timer&) { doWriteToFileFromTimer(); });
}

void CCFetchManager::doWriteToFileFromTimer() {
    _writeToFileTimer.reset();
    // The generation is taken before the snapshot: a change made later leaves the generations
    // apart, so a later save writes it too.
    const std::uint64_t generation = permanentGeneration_;
    std::optional<std::string> archive = file_.snapshot(_permanentDataCache);
    if (!archive) {
        // A failed snapshot saves nothing and frees the flag for the next attempt.
        _backgroundThreadRunning = false;
        return;
    }
    writer_.start([this, generation, archive = std::move(*archive)] {
        // A failed write leaves savedGeneration_ behind, so the next writeToFile tries again.
        if (file_.write(archive)) savedGeneration_ = generation;
        _backgroundThreadRunning = false;
    });
}

void CCFetchManager::doDoWriteToFile() {
    const std::uint64_t generation = permanentGeneration_;
    if (const std::optional<std::string> archive = file_.snapshot(_permanentDataCache))
        if (file_.write(*archive)) savedGeneration_ = generation;
    _backgroundThreadRunning = false;
}

void CCFetchManager::cancelWriteToFileTimer() {
    if (!_writeToFileTimer) return;
    _writeToFileTimer->invalidate();
    _writeToFileTimer.reset();
    // Freeing the flag lets the next writeToFile schedule afresh.
    _backgroundThreadRunning = false;
}

void CCFetchManager::readFromFile() {
    platform::AutoreleasePool pool;
    // A missing or unreadable file leaves the permanent cache as it is.
    if (std::optional<CCServerDataList> saved = file_.read()) {
        _permanentDataCache = std::move(*saved);
        permanentCacheChanged();  // rewritten at the next save, in this build's form
    }
}

}  // namespace quillet
