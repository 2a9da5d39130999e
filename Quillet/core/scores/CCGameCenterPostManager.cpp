/*
 * Keeps per-player queues of Game Center score and achievement reports, saves them to a file after
 * changes, and hands them to Game Center a few at a time. scheduleDataForPost adds reports.
 * processOutstandingData checks suspension, reachability, Game Center support and the signed-in
 * player, then gives up to two eligible reports to doGameCenterPost. Answers return on the main
 * run loop to postItemFinished, which drops a posted report or marks it refused, and a success
 * schedules another pass. Three maps share the Queues shape: the saved queues, the reports in
 * flight and the refused reports, which retryAllPosts clears.
 */
#include "Quillet/core/scores/CCGameCenterPostManager.h"

#include <algorithm>
#include <filesystem>

#include "Quillet/core/scores/CCGameCenterSupport.h"
#include "Quillet/core/scores/CCScoresSession.h"
#include "Quillet/core/server/CCAbstractServerData.h"
#include "Quillet/core/store/UnreadableFile.h"
#include "Quillet/system/Reachability/Reachability.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogLevel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SavedFile.h"
#include "platform/gamekit/GameKit.h"

namespace quillet {

using platform::gamekit::GKAchievement;
using platform::gamekit::GKScore;

namespace {
constexpr const char* kPostQueueFileName = "GCPostManager";
/// The key the root is archived under, as the platform archives a root object.
constexpr const char* kPostQueueRootKey = "root";
// Only reports actually handed over count against this; reports in flight or refused are skipped
// without using it.
constexpr int kGameCenterPostBudget = 2;

bool isReport(const platform::Object* object) {
    return dynamic_cast<const GKScore*>(object) || dynamic_cast<const GKAchievement*>(object);
}

/// The reports of an archived array; anything else in it is left out.
std::vector<CCGameCenterPostManager::Report> reportsOf(const platform::UnarchivedItem::Array& items) {
    // Archived order is kept. Items holding no object, or an object that is neither a score nor an
    // achievement, are skipped.
    std::vector<CCGameCenterPostManager::Report> reports;
    for (const platform::UnarchivedItem& item : items)
        if (const auto* object = item.object(); object && isReport(object->get())) reports.push_back(*object);
    return reports;
}

bool contains(const CCGameCenterPostManager::Queues& queues, const std::string& user,
              const CCGameCenterPostManager::Report& report) {
    auto found = queues.find(user);
    return found != queues.end() &&
           std::find(found->second.begin(), found->second.end(), report) != found->second.end();
}

void removeFrom(CCGameCenterPostManager::Queues& queues, const std::string& user,
                const CCGameCenterPostManager::Report& report) {
    auto found = queues.find(user);
    if (found == queues.end()) return;
    // std::erase drops every equal entry, so a report queued twice leaves in one call. An emptied
    // user is erased, so these paths leave no empty list behind.
    std::erase(found->second, report);
    if (found->second.empty()) queues.erase(found);
}
}  // namespace

// The saved queues are read before the observer is added. The observer calls
// processOutstandingData, which never looks at _isPosting, so a reachability change can post even
// while posting is off.
CCGameCenterPostManager::CCGameCenterPostManager(CCScoresSession& session)
    : session_(session),
      alive_(std::make_shared<CCGameCenterPostManager*>(this)),
      unreadableFile_(saveFilePath()) {
    readFromFile();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kReachabilityChangedNotification, nullptr,
        [this](const platform::Notification&) { processOutstandingData(); });
}

CCGameCenterPostManager::~CCGameCenterPostManager() {
    // alive_ is reset first, so any answer still waiting on the main loop finds an expired pointer
    // and changes nothing. The queues are then saved a last time.
    alive_.reset();
    writeToFile();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::string CCGameCenterPostManager::saveFilePath() const {
    return (std::filesystem::path(platform::FileLocations::documentsPath()) / kPostQueueFileName).string();
}

std::optional<CCGameCenterPostManager::Queues> CCGameCenterPostManager::queuesFromArchive(
    std::string_view archive, std::string& reason) {
    platform::gamekit::registerArchiveClasses();
    std::optional<platform::KeyedUnarchiver> decoder = platform::KeyedUnarchiver::fromData(archive, &reason);
    if (!decoder) return std::nullopt;
    const platform::UnarchivedItem root = decoder->decodeItem(kPostQueueRootKey);
    if (decoder->failed()) {
        reason = decoder->error();
        return std::nullopt;
    }
    Queues queues;
    // Example: root {"P": [score, X], "Q": [X]} gives {"P": [score]}. Q is left out because none
    // of its entries is a report, and a user whose value is no array is skipped.
    if (const auto* users = root.dictionary()) {
        for (const auto& [user, item] : *users) {
            const auto* reports = item.array();
            if (!reports) continue;
            std::vector<Report> kept = reportsOf(*reports);
            if (!kept.empty()) queues[user] = std::move(kept);
        }
    } else if (const auto* reports = root.array()) {
        // A queue saved as one array holds reports made before any player was known.
        std::vector<Report> kept = reportsOf(*reports);
        if (!kept.empty()) queues[kNoPlayer] = std::move(kept);
    } else {
        reason = "no dictionary of reports in the archive";
        return std::nullopt;
    }
    return queues;
}

std::optional<std::string> CCGameCenterPostManager::archiveOfQueues(const Queues& queues,
                                                                    std::string& reason) {
    // Users are written in the map's key order, each as an array of its reports in queue order,
    // every report cast to platform::Coding.
    platform::ArchivedItem::Dictionary users;
    for (const auto& [user, reports] : queues) {
        platform::ArchivedItem::Array items;
        for (const Report& report : reports)
            items.emplace_back(dynamic_cast<const platform::Coding*>(report.get()));
        users.emplace_back(user, platform::ArchivedItem(std::move(items)));
    }
    platform::KeyedArchiver archiver;
    archiver.encodeItem(kPostQueueRootKey, platform::ArchivedItem(std::move(users)));
    return archiver.encodedData(&reason);
}

void CCGameCenterPostManager::scheduleDataForPost(platform::Object* report, const std::string& user) {
    // Anything but a score or achievement is ignored and nothing is saved. An equal report already
    // queued is added again.
    if (!isReport(report)) return;
    _serverDataDictionary[user].push_back(Report(report));
    // processOutstandingData saves too, unless posting is suspended.
    if (_isPosting) processOutstandingData();
    writeToFile();
}

void CCGameCenterPostManager::clearPostQueueWithGameCenterId(const std::string& gameCenterId,
                                                             const std::string& user) {
    auto found = _serverDataDictionary.find(user);
    if (found == _serverDataDictionary.end()) return;
    // A score matches by its category, an achievement by its identifier. In-flight and refused
    // marks are untouched, and nothing is saved here.
    std::erase_if(found->second, [&](const Report& report) {
        if (const auto* score = dynamic_cast<const GKScore*>(report.get()))
            return score->category() == gameCenterId;
        if (const auto* achievement = dynamic_cast<const GKAchievement*>(report.get()))
            return achievement->identifier() == gameCenterId;
        return false;
    });
    if (found->second.empty()) _serverDataDictionary.erase(found);
}

void CCGameCenterPostManager::convertNullUserDataToUseCurrentGameCenterUser() {
    const auto center = platform::gamekit::GameCenter::shared();
    const std::optional<std::string> player = center ? center->playerID() : std::nullopt;
    auto none = _serverDataDictionary.find(kNoPlayer);
    // Nothing changes without a signed-in player or without reports under kNoPlayer.
    if (!player || none == _serverDataDictionary.end()) return;
    std::vector<Report> moved = std::move(none->second);
    _serverDataDictionary.erase(none);
    // Joined after what the player already had queued: nothing of either queue is dropped.
    std::vector<Report>& queue = _serverDataDictionary[*player];
    // Example: P has [A] and none has [B, C]; P becomes [A, B, C] and the none entry is gone.
    queue.insert(queue.end(), moved.begin(), moved.end());
    writeToFile();
}

void CCGameCenterPostManager::startPosting() {
    _isPosting = true;
    processOutstandingData();
}

void CCGameCenterPostManager::retryAllPosts() {
    writeToFile();
    // Clearing the refused marks lets the next pass post those reports again. Reports in flight
    // stay marked.
    _requestsFailed.clear();
    processOutstandingData();
}

void CCGameCenterPostManager::clearData() {
    // Only memory is emptied; the file keeps its contents until the next writeToFile.
    stopPosting();
    _serverDataDictionary.clear();
}

void CCGameCenterPostManager::processOutstandingData() {
    const auto link = CCAbstractServerData::sessionLink();
    // While posting is suspended, nothing happens, not even the save.
    if (link->isPostingSuspended()) return;
    writeToFile();
    if (_serverDataDictionary.empty()) return;
    link->startReachabilityNotifier();
    // A reachability status of 0 ends the pass before Game Center is asked.
    if (link->reachabilityStatus() == 0) return;
    const auto center = platform::gamekit::GameCenter::shared();
    if (!isGameCenterSupportEnabled(session_) || !center || !center->isAuthenticated()) return;
    const std::optional<std::string> player = center->playerID();
    // Only the signed-in player's reports are posted. Other players and kNoPlayer wait.
    if (!player) return;
    auto found = _serverDataDictionary.find(*player);
    if (found == _serverDataDictionary.end()) return;
    // A pass may change the queue (a report refused at once): walk a copy.
    const std::vector<Report> pass = found->second;
    int budget = kGameCenterPostBudget;
    // Example: queue [A, B, C, D] with A in flight and B refused posts C and D, and the budget
    // reaches 0. With only A and B queued, nothing is posted.
    for (const Report& report : pass) {
        if (budget <= 0) break;
        if (isItemBeingPosted(report, *player) || hasItemBeenPostedAndFailed(report, *player)) continue;
        doGameCenterPost(report, *player);
        --budget;
    }
}

bool CCGameCenterPostManager::isItemBeingPosted(const Report& report, const std::string& user) const {
    return contains(_requestsBeingProcessed, user, report);
}

bool CCGameCenterPostManager::hasItemBeenPostedAndFailed(const Report& report,
                                                         const std::string& user) const {
    return contains(_requestsFailed, user, report);
}

void CCGameCenterPostManager::doGameCenterPost(const Report& report, const std::string& user) {
    platform::AutoreleasePool pool;
    const auto* score = dynamic_cast<const GKScore*>(report.get());
    const auto* achievement = dynamic_cast<const GKAchievement*>(report.get());
    // The report is marked in flight before it is sent, so a pass that runs before the answer
    // skips it.
    _requestsBeingProcessed[user].push_back(report);
    // Game Center answers on a thread of its own choosing; the queues belong to the main thread.
    auto answered = [alive = std::weak_ptr(alive_), report, user,
                     isScore = score != nullptr](const std::optional<platform::Error>& error) {
        platform::RunLoop::main().perform([alive, report, user, isScore, error] {
            const auto manager = alive.lock();
            // The manager is gone, so the answer is dropped and the report remains in the saved
            // file.
            if (!manager) return;
            if (error) {
                // The report stays queued for the next attempt: routine while offline.
                platform::logAt(platform::LogLevel::Debug, "%s",
                                isScore ? "An error occured posting to the game center leaderboards"
                                        : "An error occured when posting Game Center acheivement");
                platform::logAt(platform::LogLevel::Debug, "Error: %s", error->text().c_str());
            }
            (*manager)->postItemFinished(report, user, !error);
            if (!error) {
                // A success asks for another pass on a later turn of the main loop, so the queue
                // drains two reports at a time.
                platform::RunLoop::main().perform([alive] {
                    if (const auto again = alive.lock()) (*again)->processOutstandingData();
                });
            }
        });
    };
    // Every queued report passed isReport, so a report that is not a score is an achievement.
    if (score)
        score->reportScoreWithCompletionHandler(answered);
    else
        achievement->reportAchievementWithCompletionHandler(answered);
}

void CCGameCenterPostManager::postItemFinished(const Report& report, const std::string& user, bool success) {
    if (success) {
        // Success removes every equal report from the player's queue and saves. Failure only marks
        // the report and leaves the saved queue as it was.
        removeFrom(_serverDataDictionary, user, report);
        writeToFile();
    } else {
        _requestsFailed[user].push_back(report);
    }
    removeFrom(_requestsBeingProcessed, user, report);
}

bool CCGameCenterPostManager::writeToFile() {
    // When mayWriteOver refuses for unreadableFile_, nothing is written and false is returned.
    if (!mayWriteOver(unreadableFile_, "the Game Center queue file")) return false;
    platform::AutoreleasePool pool;
    std::string reason;
    std::optional<std::string> archive = archiveOfQueues(_serverDataDictionary, reason);
    // The file is replaced atomically. An archiving or write failure is logged with its reason and
    // returns false.
    if (archive && platform::writeFileAtomically(saveFilePath(), *archive, &reason)) return true;
    platform::logMessage("Quillet Error: the Game Center queue %s was not written (%s)",
                         saveFilePath().c_str(), reason.c_str());
    return false;
}

void CCGameCenterPostManager::readFromFile() {
    platform::AutoreleasePool pool;
    const std::string path = saveFilePath();
    std::error_code ignored;
    // With no file, the queues start empty and nothing is set aside. The error code keeps exists
    // from throwing.
    if (!std::filesystem::exists(path, ignored)) return;
    std::string reason;
    // A failed read, or bytes that are no queue archive, sets the file aside with the reason, and
    // the queues stay empty.
    if (const std::optional<std::string> bytes =
            platform::readSavedFile(path, platform::savedFileLimit::kQueues, &reason)) {
        if (std::optional<Queues> queues = queuesFromArchive(*bytes, reason)) {
            _serverDataDictionary = std::move(*queues);
            return;
        }
    }
    keepUnreadableFileAside(unreadableFile_, "the Game Center queue file", reason);
}

}  // namespace quillet
