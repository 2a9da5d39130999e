#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Quillet/core/queues/CCBackgroundWriter.h"
#include "Quillet/core/queues/CCFetchQueue.h"
#include "Quillet/core/queues/CCServerDataFile.h"
#include "Quillet/core/server/CCAbstractServerData.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Timer.h"

namespace quillet {

class CCImageData;

/// Posted by the fetch manager, with "url", when a fetch leaves the queue with nothing announced
/// under its URL: the service said the URL is gone (410) or answered without a body. Whoever waits
/// for that URL's answer learns here that none will come.
inline constexpr const char* kFetchEndedUnansweredNotification = "CCFetchEndedUnansweredNotification";

/// Runs every fetch of the library: a queue ordered by fetch priority, started under a budget of
/// 6 at a time (priorities 0 to 10 always run), and two caches of answers: a permanent one saved
/// to the file "FetchManager" of the documents folder and a temporary one for this run. Every
/// finished fetch is announced on the default notification centre under the exact text of its
/// URL, with "url", "status" (the URL's cache status, see statusForURL) and "waspost" ("YES" for a
/// post with a body of its own).
/// Threads: main thread only, except the file write, which runs on a thread of its own from a
/// snapshot taken on the main thread.
class CCFetchManager : public platform::Object, public CCFetchQueue, private CCServerDataHTTPDelegate {
public:
    PF_NO_FACTORY(CCFetchManager, manager);

    /// The shared manager, created with the saved permanent cache on first use.
    static CCFetchManager* sharedInstance();
    /// The same, but a first creation starts with empty caches.
    static CCFetchManager* sharedInstanceWithClearDataOnStart();
    /// Stops fetching, cancels a pending save and forgets the shared manager.
    static void releaseSharedInstance();

    void startFetching();
    /// Cancels and forgets every queued fetch and a pending save.
    void stopFetching();
    bool isFetching() const { return _isFetching; }

    /// Queues `data` at `priority` + `subPriority` and runs a pass. When a fetch of the same URL is
    /// queued already, that one takes the priority and starts its attempts again instead. Returns
    /// the URL's cache status.
    int queueServerData(CCAbstractServerData* data, int priority, int subPriority) override;
    /// Queues a post at priority 10 (no test for one of the same URL) and runs a pass.
    int queueServerDataForPost(CCAbstractServerData* data);

    /// 0: no cached answer; 1: a cached answer and no fetch queued; 2: a cached answer and a fetch
    /// of it queued.
    int statusForURL(const platform::net::URL& url) const;
    /// The first object of the URL in the permanent cache, the temporary cache or the queue.
    CCAbstractServerData* serverDataForURL(const platform::net::URL& url) const override;

    /// Queues a page again unless it was fetched in this run; an unknown page as a new screen
    /// description. Priority 100.
    void prefetchURL(const platform::net::URL& url);
    /// The profile, leaderboard and achievements pages, and the challenges and gifts pages when
    /// the theme offers them.
    void attemptToPrefetchTabs();

    /// true empties both caches; false keeps only base-data pages and the global advert and splash.
    void clearDataWithCompleteClean(bool complete);
    /// Arms one complete clean at the first successful fetch.
    void clearDataOnFirstConnection() { _shouldClearOnInitialConnection = true; }
    /// Forgets every cached answer whose URL text begins with the URL's text.
    void clearUrlFromCache(const platform::net::URL& url);
    /// Forgets the answers of this run's cache that match; `firstOnly` stops after the first.
    void removeFromTemporaryCache(const std::function<bool(const CCAbstractServerData&)>& matches,
                                  bool firstOnly);
    bool imageDataShouldBeInPermanentCache(const CCAbstractServerData& image) const;
    /// The shared cookie storage holds a cookie for the service's base URL.
    bool cookiesDefinedForServer() const;

    /// Saves the permanent cache when it changed since the last save: at once while fetching is
    /// on, else from a one-shot timer 3 s later (one pending save at a time).
    void writeToFile();
    /// A save is pending or being written.
    bool backgroundThreadRunning() const { return _backgroundThreadRunning; }
    /// Waits until a save being written has ended (one still waiting for its timer stays pending).
    void waitForBackgroundWrite() { writer_.wait(); }

    // What the caches and the queue hold, in order.
    const CCServerDataList& permanentDataCache() const { return _permanentDataCache; }
    const CCServerDataList& temporaryDataCache() const { return _temporaryDataCache; }
    const CCServerDataList& fetchQueue() const { return _fetchQueue; }

protected:
    ~CCFetchManager() override;

private:
    explicit CCFetchManager(bool readFile);
    static CCFetchManager* shared(bool readFile);
    static bool sharedInstanceExists();

    void processOutstandingFetches();
    /// Runs a pass and gives the cache status of the data's URL.
    int passAndStatus(const CCAbstractServerData& data);
    void serverDataFinishedNetworkOpWithStatus(CCAbstractServerData* data, int status) override;
    void fetchSucceeded(CCAbstractServerData* data);
    void fetchGone(CCAbstractServerData* data);
    void fetchFailed(CCAbstractServerData* data);
    /// Announces a finished fetch under `url`.
    void notify(const std::string& url, int status, const CCAbstractServerData& data);
    /// Announces under kFetchEndedUnansweredNotification that the data's fetch ended unanswered.
    void notifyUnanswered(const CCAbstractServerData& data);
    void reachabilityChanged();

    /// Puts an answer in the cache its kind belongs to (or none); `imageMayLast` lets an image
    /// into the permanent cache.
    void placeAnswer(CCAbstractServerData* answer, bool imageMayLast);
    void addToCache(CCServerDataList& cache, CCAbstractServerData* data);
    /// Removes the objects whose URL text begins with the URL's text, cancelling their exchanges.
    void clearUrl(const platform::net::URL& url, CCServerDataList& cache);
    void removeFromQueue(CCAbstractServerData* data);
    void removeFetchQueueDelegates();
    /// Marks the permanent cache as changed since the last save.
    void permanentCacheChanged() { ++permanentGeneration_; }

    void readFromFile();
    void doWriteToFileFromTimer();
    /// Writes the permanent cache on this thread.
    void doDoWriteToFile();
    void cancelWriteToFileTimer();

    CCServerDataList _permanentDataCache;
    CCServerDataList _temporaryDataCache;
    CCServerDataList _fetchQueue;
    bool _isFetching = false;
    bool _haveClearedOnInitialConnection = false;
    bool _shouldClearOnInitialConnection = false;
    std::atomic<bool> _backgroundThreadRunning = false;
    std::shared_ptr<platform::Timer> _writeToFileTimer;
    // Every change of the permanent cache counts one; a save records the count it wrote, so a
    // refreshed page (same number of objects) is saved as well as a new one.
    std::uint64_t permanentGeneration_ = 1;
    std::atomic<std::uint64_t> savedGeneration_ = 0;
    CCServerDataFile file_;
    CCBackgroundWriter writer_;
};

}  // namespace quillet
