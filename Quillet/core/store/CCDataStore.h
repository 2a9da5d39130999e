#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/UnreadableCopy.h"
#include "platform/foundation/Value.h"

namespace quillet {

// The keys of the store's file. Those of other parts of the library are listed here so that the
// whole file is described in one place.
namespace datastore_keys {
inline constexpr const char* kCurrentUsageData = "currentusagedata";
inline constexpr const char* kReadyUsageData = "readyusagedata";
inline constexpr const char* kUiReplacement = "uireplacement";
inline constexpr const char* kImageActivate = "imageactivate";
inline constexpr const char* kUdid = "udid";
inline constexpr const char* kFirstRun = "firstrun";
inline constexpr const char* kCurrentSessionMins = "currentsessionmins";
inline constexpr const char* kLastSessionInterval = "lastsessioninterval";
inline constexpr const char* kChallengeId = "challengeid";
inline constexpr const char* kChallengeConfig = "challengeconfig";
inline constexpr const char* kHaveSeenGlobalNews = "PostManager_haveSeenGlobalNews";
inline constexpr const char* kAchievementBuffer = "CCAchievementBuffer";
inline constexpr const char* kAchievementBufferPopups = "CCAchievementBufferPopups";
inline constexpr const char* kOffersBuffer = "CCOffersBuffer";
inline constexpr const char* kLeaderboardBuffer = "CCLeaderboardBuffer";
inline constexpr const char* kGameCenterSync = "gcsync";
inline constexpr const char* kPostedHistoricLeaderboardData = "postedhistoricleaderboarddata";
inline constexpr const char* kPostedHistoricAchievementData = "postedhistoricachievementdata";
inline constexpr const char* kFacebookPermission = "fbpermission";
inline constexpr const char* kLoginUiActivated = "loginHandlerUiActivated";
inline constexpr const char* kLoginTosAccepted = "loginHandlerTosAccepted";
inline constexpr const char* kLoginUiActivatedTimer = "loginHandlerUiActivatedTimer";
}  // namespace datastore_keys

/// The social library's one persistent dictionary, kept whole in the file "DataStore" of the
/// documents folder. Every change that must survive is followed by a write of the whole file.
/// The store locks itself: any thread may read, change and write it; a write saves a snapshot of
/// the dictionary taken when it starts, to a temporary file renamed over the old one.
class CCDataStore : public platform::Object {
public:
    /// The store of the documents folder, read from its file on first use.
    static CCDataStore* sharedInstance();
    /// Writes the file and forgets the shared store.
    static void releaseSharedInstance();

    /// A store over the file at `path`, read at once. A file that cannot be read is logged and copied
    /// aside (platform::keepUnreadableCopy) before any write replaces it, and the store starts empty;
    /// no write replaces it while no copy could be made.
    explicit CCDataStore(std::string path);

    const std::string& saveFilePath() const { return path_; }
    /// Saves the dictionary; false (logged) when the file could not be written (the dictionary is
    /// kept).
    bool writeToFile();

    /// A copy of the whole dictionary, and its replacement.
    platform::Value::Dictionary dictionary() const;
    void set_dictionary(platform::Value::Dictionary dictionary);
    /// The value under key (null when absent); setting and removing do not write the file.
    platform::Value valueForKey(std::string_view key) const;
    void setValueForKey(std::string key, platform::Value value);
    void removeValueForKey(std::string_view key);
    /// Runs `change` on the dictionary under the store's lock, for edits of several keys at once;
    /// `change` must not call the store.
    void changeDictionary(const std::function<void(platform::Value::Dictionary&)>& change);

    /// A usage record of 7 null slots.
    static platform::Value::Array nullUsageArray();
    /// Appends the record, stamped in slot 0 with the time (whole seconds since 1970), to this run's
    /// usage; writes the file now, or on a later turn of the main run loop.
    void logUsageData(platform::Value::Array record, bool immediately);
    void logUsageDataForUiActivatedWithType(const std::string& type);
    void logUsageDataForTabActivated(const std::string& tabId);
    /// This run's usage becomes the usage ready to send (the previous ready usage is dropped); the
    /// file is written when there was usage of this run.
    void moveUsageDataToReadyToGo();
    /// The usage ready to send, or null.
    platform::Value readyToGoUsageData() const;

    /// Replacement texts for tokens of the screens; setting one writes the file, removing does not.
    void setTextForToken(const std::string& text, const std::string& token);
    std::optional<std::string> textForToken(std::string_view token) const;
    void removeTextForToken(std::string_view token);
    void resetAllTokens();

    /// The tokens whose images show activated (nullopt removes the list); writes the file.
    void setImageActivationList(std::optional<platform::Value::Array> tokens);
    bool isImageActivationSetForToken(std::string_view token) const;

    /// The device identifier to send instead of the real one; setting writes the file.
    std::optional<std::string> spoofUdid() const;
    void setSpoofUdid(std::optional<std::string> udid);

protected:
    ~CCDataStore() override = default;

private:
    void readFromFile();
    /// Runs `change` on the dictionary under the lock, then writes the file.
    void changeAndWrite(const std::function<void(platform::Value::Dictionary&)>& change);
    /// Stores the value under key, or removes the key for nullopt, then writes the file.
    void setOrRemoveAndWrite(const char* key, std::optional<platform::Value> value);

    const std::string path_;
    platform::UnreadableFileGuard unreadableFile_;
    mutable std::mutex mutex_;
    platform::Value::Dictionary dictionary_;
    /// Writes one at a time, each with the snapshot taken after the previous one, so an older
    /// snapshot never lands over a newer one.
    std::mutex writeMutex_;
};

}  // namespace quillet
