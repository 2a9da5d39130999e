#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Coding.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/UnreadableCopy.h"
#include "platform/foundation/Value.h"

namespace platform::gamekit {

/// Posted on the main loop's thread when the local player signs in or out.
inline constexpr const char* GKPlayerAuthenticationDidChangeNotificationName =
    "GKPlayerAuthenticationDidChangeNotificationName";
/// Posted on the main loop's thread when the local player's alias or friends change.
inline constexpr const char* GKPlayerDidChangeNotificationName = "GKPlayerDidChangeNotificationName";

/// The domain of the errors Game Center answers with.
inline constexpr const char* GKErrorDomain = "GKErrorDomain";

using ErrorHandler = std::function<void(const std::optional<Error>& error)>;
using IdentifiersHandler = std::function<void(const std::optional<std::vector<std::string>>& identifiers,
                                              const std::optional<Error>& error)>;

/// A player of Game Center as another player sees it.
struct GKPlayer {
    std::string playerID;
    std::string alias;
    bool operator==(const GKPlayer&) const = default;
};
using PlayersHandler = std::function<void(const std::optional<std::vector<GKPlayer>>& players,
                                          const std::optional<Error>& error)>;

/// A score for one leaderboard (its category), reported once the local player is signed in.
class GKScore : public Object, public Coding {
public:
    explicit GKScore(std::string category) : category_(std::move(category)) {}

    const std::string& category() const { return category_; }
    std::int64_t value() const { return value_; }
    void setValue(std::int64_t value) { value_ = value; }

    /// Hands the score to Game Center; the handler runs later, on a thread of Game Center's choice.
    void reportScoreWithCompletionHandler(ErrorHandler handler) const;

    std::string codingClassName() const override { return "GKScore"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;

protected:
    ~GKScore() override = default;

private:
    std::string category_;
    std::int64_t value_ = 0;
};

/// The progress, in percent, of one achievement of the local player.
class GKAchievement : public Object, public Coding {
public:
    explicit GKAchievement(std::string identifier) : identifier_(std::move(identifier)) {}

    const std::string& identifier() const { return identifier_; }
    double percentComplete() const { return percentComplete_; }
    void setPercentComplete(double percent) { percentComplete_ = percent; }

    /// Hands the progress to Game Center; the handler runs later, on a thread of Game Center's choice.
    void reportAchievementWithCompletionHandler(ErrorHandler handler) const;

    std::string codingClassName() const override { return "GKAchievement"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;

protected:
    ~GKAchievement() override = default;

private:
    std::string identifier_;
    double percentComplete_ = 0;
};

/// Registers the archive factories of GKScore and GKAchievement (once; safe from any thread).
void registerArchiveClasses();

/// Game Center on this device, kept in process: one local player whose identifier is made once and
/// kept, with an alias and friends, and the scores and achievement progress reported for them, all
/// in its own file. Signing in always succeeds here (there is no account to check); every answer
/// comes later, on the run loop of the thread that asked, unless a subclass delivers it otherwise.
/// Threads: every call is safe from any thread.
class GameCenter : public std::enable_shared_from_this<GameCenter> {
public:
    enum class Call { Authenticate, LoadFriends, LoadPlayers, ReportScore, ReportAchievement };

    /// Game Center over the file at `path`, read at once (a file that cannot be read starts afresh).
    /// Held by a shared_ptr: answers still on their way find a Game Center that went away and drop.
    explicit GameCenter(std::string path);
    virtual ~GameCenter() = default;
    GameCenter(const GameCenter&) = delete;
    GameCenter& operator=(const GameCenter&) = delete;

    /// The device's Game Center, over the file "GameCenter" of the documents folder on first use;
    /// nullptr once `install(nullptr)` said the device has none.
    static std::shared_ptr<GameCenter> shared();
    /// Replaces the device's Game Center (tests install their own; nullptr: none on this device).
    static void install(std::shared_ptr<GameCenter> center);

    // The local player.
    /// The player's identifier, known once signed in.
    std::optional<std::string> playerID() const;
    std::string alias() const;
    bool isAuthenticated() const;
    bool isUnderage() const;
    /// The friends' identifiers, known once loaded in this run.
    std::optional<std::vector<std::string>> friends() const;

    void authenticate(ErrorHandler handler);
    void loadFriends(IdentifiersHandler handler);
    /// The players known among the identifiers (the local player and friends), in the order asked.
    void loadPlayers(const std::vector<std::string>& identifiers, PlayersHandler handler);
    /// Reports refuse with an error while nobody is signed in.
    void reportScore(const std::string& category, std::int64_t value, ErrorHandler handler);
    void reportAchievement(const std::string& identifier, double percent, ErrorHandler handler);

    // The account behind the player, as its owner set it up.
    void setAlias(const std::string& alias);
    void setFriends(const std::vector<GKPlayer>& friends);
    void setUnderage(bool underage);
    /// Signs the player out, as the system's settings do.
    void signOut();

    /// Every score reported, in order: category and value.
    std::vector<std::pair<std::string, std::int64_t>> reportedScores() const;
    /// The progress of each achievement (never lowered by a later report).
    std::optional<double> achievementPercent(const std::string& identifier) const;
    /// Every achievement with progress, by identifier: identifier and percentage.
    std::vector<std::pair<std::string, double>> reportedAchievements() const;

protected:
    /// Calls `deliver` with the answer to a call: nullopt lets the call succeed, an error refuses
    /// it. Game Center answers later on the asking thread's run loop; a subclass may answer with an
    /// error, on another thread, or never.
    virtual void answer(Call call, std::function<void(const std::optional<Error>&)> deliver);

private:
    /// Answers a call through `answer`, delivering to `deliver` only while this Game Center lives.
    void answerWhileAlive(Call call, std::function<void(GameCenter&, std::optional<Error>)> deliver);
    /// Runs `change` on the state under the lock and saves the file.
    void changeAndSave(const std::function<void(Value::Dictionary&)>& change);
    /// Writes the state to the file, unless an unreadable file is in the way with no copy kept.
    void save();
    static void postOnMainLoop(const char* name);

    const std::string path_;
    mutable std::mutex mutex_;
    Value::Dictionary state_;
    UnreadableFileGuard unreadableFile_;
    bool authenticated_ = false;
    std::optional<std::vector<std::string>> loadedFriends_;
};

}  // namespace platform::gamekit
