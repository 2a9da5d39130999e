#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Quillet/core/queues/CCBackgroundWriter.h"
#include "Quillet/core/queues/CCServerDataFile.h"
#include "Quillet/core/server/CCAbstractServerData.h"
#include "Quillet/core/store/CCLoginLinks.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Timer.h"

namespace quillet {

/// The posts that must reach the service, kept in the file "PostManager" of the documents folder
/// so they survive restarts. A pass sends at most 2 at a time, and nothing while posting is
/// suspended or the network is unreachable; bodiless posts wait for a logged-in player and usage
/// data for accepted terms. A post leaves the queue when the service took it or answered 410;
/// one that failed twice waits for the next run or retryAllPosts.
/// Threads: main thread only, except the file write, which runs on a thread of its own from a
/// snapshot taken on the main thread.
class CCAsyncPostManager : public platform::Object,
                           public CCPostQueueControl,
                           private CCServerDataHTTPDelegate {
public:
    PF_FACTORY(CCAsyncPostManager, postManager)
    CCAsyncPostManager();
    /// Posting off; the saved queue read; watches for the profile page (until it was seen once)
    /// and for reachability changes.
    bool init();

    /// Appends a post (a pass runs when posting is on) and schedules a save.
    void scheduleDataForPost(CCAbstractServerData* data);
    void startPosting() override;
    /// Only new posts stop starting passes; passes of other events still run.
    void stopPosting() { _isPosting = false; }
    bool isPosting() const { return _isPosting; }
    /// Posting off and nothing queued (saved so).
    void clearData();
    /// Drops the posts not being sent whose URL text contains the text.
    void clearPostsWithPartialUrlString(const std::string& text);
    /// Drops the posts not being sent whose URL carries the query parameter with exactly that value
    /// (so clearing "a1" keeps the post of "a10").
    void clearPostsWithQueryParameter(const std::string& name, const std::string& value);
    /// Makes the posts that failed twice eligible again, saves and runs a pass.
    void retryAllPosts() override;
    void removeServerDataFromManagerWithUrl(const platform::net::URL& url);

    /// The profile page has arrived once (kept in the data store across runs).
    bool haveSeenGlobalNews() const { return _haveSeenGlobalNews; }
    const CCServerDataList& serverDataArray() const { return _serverDataArray; }

    /// Saves the queue 3 s later, unless a save is pending already.
    void writeToFile();
    /// Waits until a save being written has ended (one still waiting for its timer stays pending).
    void waitForBackgroundWrite() { writer_.wait(); }

protected:
    /// A pending save is written at once.
    ~CCAsyncPostManager() override;

private:
    void processOutstandingData();
    void serverDataFinishedNetworkOpWithStatus(CCAbstractServerData* data, int status) override;
    void fetchUpdateNotification(const platform::Notification& notification);
    /// Removes the posts that match, cancelling those still being sent, and saves.
    void removeWhere(const std::function<bool(const CCAbstractServerData&)>& matches);
    void readFromFile();
    void doWriteToFileFromTimer();

    CCServerDataList _serverDataArray;
    bool _isPosting = false;
    bool _haveSeenGlobalNews = false;
    std::shared_ptr<platform::Timer> _writeToFileTimer;
    /// The notification name of the profile page while it is awaited.
    std::optional<std::string> profileNotification_;
    CCServerDataFile file_;
    CCBackgroundWriter writer_;
};

}  // namespace quillet
