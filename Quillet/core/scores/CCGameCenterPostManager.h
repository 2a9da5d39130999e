#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Quillet/core/store/CCLoginLinks.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/UnreadableCopy.h"

namespace quillet {

class CCScoresSession;

/// The Game Center reports (scores and achievement progress) waiting to reach Game Center, per
/// player, kept in the file "GCPostManager" of the documents folder until Game Center took them.
/// Reports made while no player was signed in wait under "none" and go to the player who signs in.
/// A pass hands at most 2 reports of the signed-in player to Game Center, and none while posting is
/// suspended, the network is unreachable or Game Center is off. A report Game Center refused waits
/// for the next run or retryAllPosts.
/// Threads: main thread only; Game Center's answers are brought to the main loop.
class CCGameCenterPostManager : public platform::Object, public CCPostQueueControl {
public:
    /// The key of the reports made while no player was signed in.
    static constexpr const char* kNoPlayer = "none";
    /// A GKScore or a GKAchievement.
    using Report = platform::Ref<platform::Object>;
    using Queues = std::map<std::string, std::vector<Report>>;

    /// Posting off; the saved queues read; watches reachability changes.
    explicit CCGameCenterPostManager(CCScoresSession& session);

    /// The queues a file's bytes hold; nullopt, with the reason, when the bytes are no archive of a
    /// dictionary of report arrays nor of one array (the reports of "none"). Entries that are not
    /// reports are left out.
    [[nodiscard]] static std::optional<Queues> queuesFromArchive(std::string_view archive,
                                                                 std::string& reason);
    /// The archive of the queues; nullopt, with the reason, when they cannot be archived.
    [[nodiscard]] static std::optional<std::string> archiveOfQueues(const Queues& queues,
                                                                    std::string& reason);

    /// Appends the report to the player's queue (a pass runs when posting is on) and saves.
    void scheduleDataForPost(platform::Object* report, const std::string& user);
    /// Drops the player's queued reports for that leaderboard or achievement.
    void clearPostQueueWithGameCenterId(const std::string& gameCenterId, const std::string& user);
    /// Moves the reports of "none" to the signed-in player's queue, after the player's own.
    void convertNullUserDataToUseCurrentGameCenterUser();

    void startPosting() override;
    void stopPosting() { _isPosting = false; }
    bool isPosting() const { return _isPosting; }
    void retryAllPosts() override;
    /// Posting off and nothing queued.
    void clearData();
    /// One pass (see the class).
    void processOutstandingData();

    /// Saves the queues; false (logged) when the file could not be written.
    bool writeToFile();
    const Queues& serverDataDictionary() const { return _serverDataDictionary; }
    std::string saveFilePath() const;

protected:
    ~CCGameCenterPostManager() override;

private:
    bool isItemBeingPosted(const Report& report, const std::string& user) const;
    bool hasItemBeenPostedAndFailed(const Report& report, const std::string& user) const;
    void doGameCenterPost(const Report& report, const std::string& user);
    void postItemFinished(const Report& report, const std::string& user, bool success);
    void readFromFile();

    CCScoresSession& session_;
    Queues _serverDataDictionary;
    Queues _requestsBeingProcessed;
    Queues _requestsFailed;
    bool _isPosting = false;
    /// Lets answers that arrive after this manager went away find nothing to change.
    std::shared_ptr<CCGameCenterPostManager*> alive_;
    platform::UnreadableFileGuard unreadableFile_;
};

}  // namespace quillet
