/*
 * Keeps one local Game Center player in a dictionary that is read from its file when a GameCenter
 * is built and written back in binary form after every change. Requests go through
 * answerWhileAlive and then the overridable answer, which by default always succeeds on the
 * caller's run loop. Each handler then reads or changes the state under mutex_, saving through
 * changeAndSave. Sign-in and player changes are announced on the main loop. The process-wide
 * instance comes from shared or install, and GKScore and GKAchievement report through it and
 * archive with matching keys.
 */
#include "platform/gamekit/GameKit.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SavedFile.h"

namespace platform::gamekit {

namespace {
// Keys of the saved state dictionary; kCategory and kValue also name the fields of each saved
// score and of the GKScore archive, and kIdentifier and kPercent those of the GKAchievement
// archive. Renaming any of them leaves existing files and archives unread.
constexpr const char* kPlayerID = "playerID";
constexpr const char* kAlias = "alias";
constexpr const char* kUnderage = "underage";
constexpr const char* kFriends = "friends";
constexpr const char* kScores = "scores";
constexpr const char* kAchievements = "achievements";
constexpr const char* kCategory = "category";
constexpr const char* kValue = "value";
constexpr const char* kIdentifier = "identifier";
constexpr const char* kPercent = "percentComplete";

/// GKErrorNotAuthenticated.
constexpr int kNotAuthenticated = 6;

// sharedMutex guards both globals below. sharedInstalled tells "install(nullptr) chose none" apart
// from "not created yet", so a null sharedCenter is returned as is rather than replaced by a
// lazily made one.
std::mutex sharedMutex;
std::shared_ptr<GameCenter> sharedCenter;
bool sharedInstalled = false;

// A fresh identifier is "G:" followed by a uniform 10-digit number, e.g. "G:4821093375", 12
// characters in all. It is made only when the state has no string playerID.
std::string newPlayerID() {
    std::random_device random;
    std::uniform_int_distribution<std::uint64_t> digits(1'000'000'000, 9'999'999'999);
    return "G:" + std::to_string(digits(random));
}

// Lets callers iterate a missing or non-array entry as empty. When the value is an array the
// reference points into it, so it is valid only while that value is unchanged.
const Value::Array& arrayOr(const Value& value) {
    static const Value::Array empty;
    return value.isArray() ? value.asArray() : empty;
}
}  // namespace

// With no shared center (after install(nullptr)) nothing is reported and the handler is never
// called.
void GKScore::reportScoreWithCompletionHandler(ErrorHandler handler) const {
    if (auto center = GameCenter::shared()) center->reportScore(category_, value_, std::move(handler));
}

// These keys must match what the GKScore factory in registerArchiveClasses decodes.
void GKScore::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeValue(kCategory, Value(category_));
    coder.encodeValue(kValue, Value(value_));
}

// Like score reporting, this drops the handler silently when no shared center exists.
void GKAchievement::reportAchievementWithCompletionHandler(ErrorHandler handler) const {
    if (auto center = GameCenter::shared())
        center->reportAchievement(identifier_, percentComplete_, std::move(handler));
}

void GKAchievement::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeValue(kIdentifier, Value(identifier_));
    coder.encodeValue(kPercent, Value(percentComplete_));
}

// call_once makes repeated or concurrent calls register each factory a single time.
void registerArchiveClasses() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        // Returns nullptr for an archive whose category is not a string or whose value is not an
        // integer, so a score stored with a fractional value is refused.
        KeyedUnarchiver::registerClass("GKScore", [](KeyedUnarchiver& decoder) -> Ref<Object> {
            const Value category = decoder.decodeValue(kCategory);
            const Value value = decoder.decodeValue(kValue);
            if (!category.isString() || !value.isInteger()) return nullptr;
            auto score = Ref<GKScore>::adopt(new GKScore(category.asString()));
            score->setValue(value.asInteger());
            return score;
        });
        // Any number is accepted for the percentage, integer or not; a non-string identifier
        // yields nullptr.
        KeyedUnarchiver::registerClass("GKAchievement", [](KeyedUnarchiver& decoder) -> Ref<Object> {
            const Value identifier = decoder.decodeValue(kIdentifier);
            const Value percent = decoder.decodeValue(kPercent);
            if (!identifier.isString() || !percent.isNumber()) return nullptr;
            auto achievement = Ref<GKAchievement>::adopt(new GKAchievement(identifier.asString()));
            achievement->setPercentComplete(percent.doubleValue());
            return achievement;
        });
    });
}

// A missing file is not an error: state_ stays empty and nothing is logged. A failed read or a
// non-dictionary file also leaves state_ empty, but is logged and handed to unreadableFile_.
GameCenter::GameCenter(std::string path) : path_(std::move(path)), unreadableFile_(path_) {
    std::error_code ignored;
    if (!std::filesystem::exists(path_, ignored)) return;
    std::string error;
    std::optional<Value> saved = readSavedPropertyList(path_, savedFileLimit::kSettings, &error);
    if (saved && saved->isDictionary()) {
        state_ = std::move(saved->asDictionary());
        return;
    }
    logMessage("Game Center: %s cannot be read (%s); starting afresh", path_.c_str(),
               saved ? "not a dictionary" : error.c_str());
    // What it held is kept before the first save writes over it.
    std::string note;
    (void)unreadableFile_.found(&note);  // without a copy, every save tries again
    // The guard's note is logged only when it wrote one.
    if (!note.empty()) logMessage("Game Center: %s", note.c_str());
}

// The first call creates the center over Documents/GameCenter unless install ran first; later
// calls return the same pointer.
std::shared_ptr<GameCenter> GameCenter::shared() {
    std::lock_guard lock(sharedMutex);
    if (!sharedInstalled) {
        sharedCenter = std::make_shared<GameCenter>(
            (std::filesystem::path(FileLocations::documentsPath()) / "GameCenter").string());
        sharedInstalled = true;
    }
    return sharedCenter;
}

// Holders of the previous center keep it alive through their own shared_ptr; only later shared()
// calls see the new one.
void GameCenter::install(std::shared_ptr<GameCenter> center) {
    std::lock_guard lock(sharedMutex);
    sharedCenter = std::move(center);
    sharedInstalled = true;
}

// Only authenticate sets authenticated_, and only after making sure playerID holds a string, so
// asString is reached only when a string is there.
std::optional<std::string> GameCenter::playerID() const {
    std::lock_guard lock(mutex_);
    if (!authenticated_) return std::nullopt;
    return state_[kPlayerID].asString();
}

std::string GameCenter::alias() const {
    std::lock_guard lock(mutex_);
    return state_[kAlias].stringValue();
}

bool GameCenter::isAuthenticated() const {
    std::lock_guard lock(mutex_);
    return authenticated_;
}

bool GameCenter::isUnderage() const {
    std::lock_guard lock(mutex_);
    return state_[kUnderage].boolValue();
}

std::optional<std::vector<std::string>> GameCenter::friends() const {
    std::lock_guard lock(mutex_);
    return loadedFriends_;
}

// The state change and the flag update take mutex_ one after the other, never nested, since
// changeAndSave locks the same non-recursive mutex.
void GameCenter::authenticate(ErrorHandler handler) {
    answerWhileAlive(Call::Authenticate,
                     [handler = std::move(handler)](GameCenter& self, std::optional<Error> error) {
                         bool signedIn = false;
                         if (!error) {
                             self.changeAndSave([](Value::Dictionary& state) {
                                 if (!state[kPlayerID].isString()) state.set(kPlayerID, Value(newPlayerID()));
                                 if (!state[kAlias].isString()) state.set(kAlias, Value("Player"));
                             });
                             std::lock_guard lock(self.mutex_);
                             // signedIn is true only on the transition out of signed-out, so
                             // authenticating again posts no second notification; the handler runs
                             // either way, even on error.
                             signedIn = !self.authenticated_;
                             self.authenticated_ = true;
                         }
                         if (signedIn) postOnMainLoop(GKPlayerAuthenticationDidChangeNotificationName);
                         if (handler) handler(error);
                     });
}

// On success the loaded list is cached in loadedFriends_, which friends() returns until setFriends
// or signOut clears it; on error the cache is left as it was.
void GameCenter::loadFriends(IdentifiersHandler handler) {
    answerWhileAlive(Call::LoadFriends,
                     [handler = std::move(handler)](GameCenter& self, std::optional<Error> error) {
                         std::optional<std::vector<std::string>> ids;
                         if (!error) {
                             std::lock_guard lock(self.mutex_);
                             ids.emplace();
                             for (const Value& player : arrayOr(self.state_[kFriends]))
                                 ids->push_back(player[kPlayerID].stringValue());
                             self.loadedFriends_ = ids;
                         }
                         if (handler) handler(ids, error);
                     });
}

// Results follow the order of `identifiers`: unknown ids are skipped and a repeated id appears
// twice. For example, with local player G:1 and friend G:2, asking for {G:2, X, G:1} gives [G:2,
// G:1].
void GameCenter::loadPlayers(const std::vector<std::string>& identifiers, PlayersHandler handler) {
    answerWhileAlive(Call::LoadPlayers, [identifiers, handler = std::move(handler)](
                                            GameCenter& self, std::optional<Error> error) {
        std::optional<std::vector<GKPlayer>> players;
        if (!error) {
            std::lock_guard lock(self.mutex_);
            std::vector<GKPlayer> known;
            if (self.state_[kPlayerID].isString())
                known.push_back({self.state_[kPlayerID].asString(), self.state_[kAlias].stringValue()});
            for (const Value& player : arrayOr(self.state_[kFriends]))
                known.push_back({player[kPlayerID].stringValue(), player[kAlias].stringValue()});
            players.emplace();
            for (const std::string& id : identifiers) {
                auto found =
                    std::find_if(known.begin(), known.end(), [&](const auto& p) { return p.playerID == id; });
                if (found != known.end()) players->push_back(*found);
            }
        }
        if (handler) handler(players, error);
    });
}

void GameCenter::reportScore(const std::string& category, std::int64_t value, ErrorHandler handler) {
    answerWhileAlive(Call::ReportScore, [category, value, handler = std::move(handler)](
                                            GameCenter& self, std::optional<Error> error) {
        // Sign-in is checked when the answer is delivered, not when the report was made.
        if (!error && !self.isAuthenticated())
            error = Error(GKErrorDomain, kNotAuthenticated, "The local player is not signed in.");
        if (!error)
            self.changeAndSave([&](Value::Dictionary& state) {
                // The scores array is copied, appended to and stored back, so every report is kept
                // in order, duplicates included.
                Value::Array scores = arrayOr(state[kScores]);
                scores.push_back(
                    Value(Value::Dictionary{{kCategory, Value(category)}, {kValue, Value(value)}}));
                state.set(kScores, Value(std::move(scores)));
            });
        if (handler) handler(error);
    });
}

void GameCenter::reportAchievement(const std::string& identifier, double percent, ErrorHandler handler) {
    answerWhileAlive(Call::ReportAchievement, [identifier, percent, handler = std::move(handler)](
                                                  GameCenter& self, std::optional<Error> error) {
        if (!error && !self.isAuthenticated())
            error = Error(GKErrorDomain, kNotAuthenticated, "The local player is not signed in.");
        if (!error)
            self.changeAndSave([&](Value::Dictionary& state) {
                Value achievements =
                    state[kAchievements].isDictionary() ? state[kAchievements] : Value(Value::Dictionary{});
                // Progress only rises: with 40 saved, a report of 25 keeps 40 and a report of 70
                // stores 70.
                const double previous = achievements[identifier].doubleValue();
                achievements.asDictionary().set(identifier, Value(std::max(previous, percent)));
                state.set(kAchievements, std::move(achievements));
            });
        if (handler) handler(error);
    });
}

void GameCenter::setAlias(const std::string& alias) {
    changeAndSave([&](Value::Dictionary& state) { state.set(kAlias, Value(alias)); });
    // Posted even when the alias did not change.
    postOnMainLoop(GKPlayerDidChangeNotificationName);
}

void GameCenter::setFriends(const std::vector<GKPlayer>& friends) {
    changeAndSave([&](Value::Dictionary& state) {
        Value::Array players;
        for (const GKPlayer& player : friends)
            players.push_back(
                Value(Value::Dictionary{{kPlayerID, Value(player.playerID)}, {kAlias, Value(player.alias)}}));
        state.set(kFriends, Value(std::move(players)));
    });
    {
        std::lock_guard lock(mutex_);
        // Clearing the cache makes friends() return nullopt until loadFriends runs again.
        loadedFriends_.reset();
    }
    postOnMainLoop(GKPlayerDidChangeNotificationName);
}

// Saved without a notification, unlike setAlias and setFriends.
void GameCenter::setUnderage(bool underage) {
    changeAndSave([&](Value::Dictionary& state) { state.set(kUnderage, Value(underage)); });
}

// Only in-memory state changes: the file still holds the player, so the same playerID comes back
// on the next authenticate. A player already signed out gets no notification.
void GameCenter::signOut() {
    {
        std::lock_guard lock(mutex_);
        if (!authenticated_) return;
        authenticated_ = false;
        loadedFriends_.reset();
    }
    postOnMainLoop(GKPlayerAuthenticationDidChangeNotificationName);
}

std::vector<std::pair<std::string, std::int64_t>> GameCenter::reportedScores() const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, std::int64_t>> scores;
    // Scores come back in the order they were reported.
    for (const Value& score : arrayOr(state_[kScores]))
        scores.emplace_back(score[kCategory].stringValue(), score[kValue].integerValue());
    return scores;
}

std::optional<double> GameCenter::achievementPercent(const std::string& identifier) const {
    std::lock_guard lock(mutex_);
    // Returns nullopt when there are no achievements yet or this identifier has none.
    const Value& percent = state_[kAchievements][identifier];
    if (!percent.isNumber()) return std::nullopt;
    return percent.doubleValue();
}

std::vector<std::pair<std::string, double>> GameCenter::reportedAchievements() const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, double>> achievements;
    const Value& saved = state_[kAchievements];
    if (saved.isDictionary())
        for (const auto& [identifier, percent] : saved.asDictionary())
            if (percent.isNumber()) achievements.emplace_back(identifier, percent.doubleValue());
    // Dictionary keys are unique, so sorting the pairs orders them by identifier.
    std::sort(achievements.begin(), achievements.end());
    return achievements;
}

void GameCenter::answerWhileAlive(Call call, std::function<void(GameCenter&, std::optional<Error>)> deliver) {
    // Only a weak pointer is captured, so a pending answer keeps no center alive. weak_from_this
    // is empty when the center is not owned by a shared_ptr, and then `deliver` never runs.
    answer(call, [weak = weak_from_this(), deliver = std::move(deliver)](const std::optional<Error>& error) {
        if (std::shared_ptr<GameCenter> self = weak.lock()) deliver(*self, error);
    });
}

void GameCenter::answer(Call, std::function<void(const std::optional<Error>&)> deliver) {
    // The Call is ignored and every request succeeds, delivered once the current thread's run loop
    // runs.
    RunLoop::current().perform([deliver = std::move(deliver)] { deliver(std::nullopt); });
}

// save runs while mutex_ is still held, so writes are serialized and always see a whole change.
// `change` must not call members that lock mutex_.
void GameCenter::changeAndSave(const std::function<void(Value::Dictionary&)>& change) {
    std::lock_guard lock(mutex_);
    change(state_);
    save();
}

// A failed write is only logged; the state stays in memory and the next change tries again.
void GameCenter::save() {
    std::string note;
    const bool clear = unreadableFile_.clearToWrite(&note);
    if (!note.empty()) logMessage("Game Center: %s", note.c_str());
    if (!clear) return;
    std::string error;
    if (!PropertyList::writeFile(Value(state_), path_, PropertyList::Format::Binary, &error))
        logMessage("Game Center: %s was not written (%s)", path_.c_str(), error.c_str());
}

void GameCenter::postOnMainLoop(const char* name) {
    // Only the pointer is captured, so `name` must outlive the queued post; the notification name
    // constants have static storage.
    RunLoop::main().perform([name] { NotificationCenter::defaultCenter().postNotification(name); });
}

}  // namespace platform::gamekit
