/*
 * Holds the library's one persistent dictionary in memory. It is loaded once from a keyed archive
 * when the store is built and saved whole by writeToFile. Readers copy values out under mutex_,
 * and changeDictionary and its wrappers edit in place under the same lock. A write first takes
 * writeMutex_ and then snapshots the dictionary through dictionary(), so a write never runs while
 * mutex_ is held by the same caller. Usage records gather under currentusagedata until they are
 * moved to readyusagedata. Token texts, the image activation list and the spoofed identifier each
 * live under their own key.
 */
#include "Quillet/core/store/CCDataStore.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "Quillet/core/store/UnreadableFile.h"
#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SavedFile.h"

namespace quillet {

using platform::Value;
using namespace datastore_keys;

namespace {

constexpr const char* kDataStoreFileName = "DataStore";
/// The key the dictionary is archived under, as the platform archives a root object.
constexpr const char* kDataStoreRootKey = "root";
// Size of a usage record. The helpers below fill slot 0 with the time, slot 1 with the event name
// and slot 6 with its detail, leaving slots 2 to 5 null.
constexpr std::size_t kUsageSlots = 7;

// Guards only the creation and release of sharedDataStore, not the store's contents, which have
// their own locks.
std::mutex dataStoreMutex;
platform::Ref<CCDataStore> sharedDataStore;

}  // namespace

// The first call builds the path documents folder/DataStore and reads the file while still holding
// dataStoreMutex, so a second caller waits for a fully loaded store. The returned pointer carries
// no reference of its own; sharedDataStore owns it.
CCDataStore* CCDataStore::sharedInstance() {
    std::lock_guard lock(dataStoreMutex);
    if (!sharedDataStore) {
        const std::string path =
            (std::filesystem::path(platform::FileLocations::documentsPath()) / kDataStoreFileName).string();
        sharedDataStore = platform::makeRef<CCDataStore>(path);
    }
    return sharedDataStore.get();
}

// The pointer is swapped out under the lock, but the write happens after the lock is released, so
// file I/O never blocks sharedInstance. A later sharedInstance call builds a fresh store that
// reads the file again.
void CCDataStore::releaseSharedInstance() {
    platform::Ref<CCDataStore> released;
    {
        std::lock_guard lock(dataStoreMutex);
        released = std::exchange(sharedDataStore, nullptr);
    }
    if (released) released->writeToFile();
}

// unreadableFile_ is built from path_, which relies on path_ being declared first in the class.
CCDataStore::CCDataStore(std::string path) : path_(std::move(path)), unreadableFile_(path_) {
    readFromFile();
}

// A missing file leaves the dictionary empty. Any failure to read the bytes, to decode them or to
// find a dictionary at the root leaves it empty too, and hands the file to keepUnreadableFileAside
// with a reason.
void CCDataStore::readFromFile() {
    std::error_code ignored;
    if (!std::filesystem::exists(path_, ignored)) return;  // a first run: nothing saved yet
    std::string reason;
    const std::optional<std::string> bytes =
        platform::readSavedFile(path_, platform::savedFileLimit::kQueues, &reason);
    std::optional<platform::KeyedUnarchiver> decoder =
        bytes ? platform::KeyedUnarchiver::fromData(*bytes, &reason) : std::nullopt;
    if (decoder) {
        Value root = decoder->decodeValue(kDataStoreRootKey);
        if (root.isDictionary()) {
            dictionary_ = std::move(root.asDictionary());
            return;
        }
        // Reached only when decoding worked but the root was not a dictionary. When the read or
        // the unarchiving failed, those calls have already filled reason through the pointer.
        reason = decoder->failed() ? decoder->error() : "no dictionary in the archive";
    }
    // Writing over it would lose the buffers and login state for good: keep it for a look later.
    keepUnreadableFileAside(unreadableFile_, "the data store", reason);
}

// writeMutex_ keeps writes in sequence, and the snapshot is taken inside it, so each later write
// carries a newer dictionary. The write is refused while the guard says an unreadable file has not
// been copied aside. A caller holding mutex_, such as code inside changeDictionary, must not call
// this.
bool CCDataStore::writeToFile() {
    std::lock_guard writing(writeMutex_);
    if (!mayWriteOver(unreadableFile_, "the data store")) return false;
    platform::KeyedArchiver archiver;
    archiver.encodeValue(kDataStoreRootKey, Value(dictionary()));
    std::string error;
    if (archiver.writeToFile(path_, &error)) return true;
    platform::logMessage("Quillet Error: the data store %s was not written (%s)", path_.c_str(),
                         error.c_str());
    return false;
}

// Returns a copy, so the caller can use it after the lock is released.
Value::Dictionary CCDataStore::dictionary() const {
    std::lock_guard lock(mutex_);
    return dictionary_;
}

void CCDataStore::set_dictionary(Value::Dictionary dictionary) {
    std::lock_guard lock(mutex_);
    dictionary_ = std::move(dictionary);
}

Value CCDataStore::valueForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return dictionary_[key];
}

void CCDataStore::setValueForKey(std::string key, Value value) {
    std::lock_guard lock(mutex_);
    dictionary_.set(std::move(key), std::move(value));
}

void CCDataStore::removeValueForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    dictionary_.remove(key);
}

// change runs while mutex_ is held, so any call back into the store from inside it would lock the
// same non-recursive mutex again.
void CCDataStore::changeDictionary(const std::function<void(Value::Dictionary&)>& change) {
    std::lock_guard lock(mutex_);
    change(dictionary_);
}

// The lock is released before the write, so a change from another thread may land in between. The
// write then saves that change as well.
void CCDataStore::changeAndWrite(const std::function<void(Value::Dictionary&)>& change) {
    changeDictionary(change);
    writeToFile();
}

Value::Array CCDataStore::nullUsageArray() { return Value::Array(kUsageSlots); }

// An empty record is grown to one slot so that slot 0 exists. The time is floored to whole
// seconds, for example 1700000000.9 becomes 1700000000. A currentusagedata value that is not an
// array is replaced by an empty array, which drops what was there. The record can be captured by
// reference because the lambda runs before this call returns.
void CCDataStore::logUsageData(Value::Array record, bool immediately) {
    if (record.empty()) record.resize(1);
    record[0] = Value(static_cast<std::int64_t>(std::floor(platform::CalendarClock::secondsSince1970())));
    changeDictionary([&](Value::Dictionary& dictionary) {
        Value* usage = dictionary.find(kCurrentUsageData);
        if (!usage || !usage->isArray()) {
            dictionary.set(kCurrentUsageData, Value(Value::Array{}));
            usage = dictionary.find(kCurrentUsageData);
        }
        usage->asArray().push_back(Value(std::move(record)));
    });
    if (immediately) {
        writeToFile();
    } else {
        // The captured Ref keeps this store alive until the main run loop performs the write, even
        // if the shared store has been released in the meantime.
        platform::RunLoop::main().perform(
            [store = platform::Ref<CCDataStore>(this)] { store->writeToFile(); });
    }
}

// Produces for example [time, "UI_START", null, null, null, null, type].
void CCDataStore::logUsageDataForUiActivatedWithType(const std::string& type) {
    Value::Array record = nullUsageArray();
    record[1] = Value("UI_START");
    record[6] = Value(type);
    logUsageData(std::move(record), false);
}

void CCDataStore::logUsageDataForTabActivated(const std::string& tabId) {
    Value::Array record = nullUsageArray();
    record[1] = Value("TAB_ACT");
    record[6] = Value(tabId);
    logUsageData(std::move(record), false);
}

// The previous ready usage is removed even when there is no current usage. In that case nothing is
// written, so the removal stays in memory until some later write.
void CCDataStore::moveUsageDataToReadyToGo() {
    bool moved = false;
    changeDictionary([&](Value::Dictionary& dictionary) {
        dictionary.remove(kReadyUsageData);
        if (Value* current = dictionary.find(kCurrentUsageData)) {
            // The value is moved out before remove runs, because remove destroys the entry that
            // current points to.
            Value usage = std::move(*current);
            dictionary.remove(kCurrentUsageData);
            dictionary.set(kReadyUsageData, std::move(usage));
            moved = true;
        }
    });
    if (moved) writeToFile();
}

Value CCDataStore::readyToGoUsageData() const { return valueForKey(kReadyUsageData); }

// A uireplacement value that is missing or is not a dictionary is replaced by an empty dictionary
// before the token is set.
void CCDataStore::setTextForToken(const std::string& text, const std::string& token) {
    changeAndWrite([&](Value::Dictionary& dictionary) {
        Value* replacements = dictionary.find(kUiReplacement);
        if (!replacements || !replacements->isDictionary()) {
            dictionary.set(kUiReplacement, Value(Value::Dictionary{}));
            replacements = dictionary.find(kUiReplacement);
        }
        replacements->asDictionary().set(token, Value(text));
    });
}

// Returns nullopt unless a string is stored under the token.
std::optional<std::string> CCDataStore::textForToken(std::string_view token) const {
    std::lock_guard lock(mutex_);
    const Value& text = dictionary_[kUiReplacement][token];
    if (!text.isString()) return std::nullopt;
    return text.asString();
}

// Changes memory only. The removal survives only if a later write happens.
void CCDataStore::removeTextForToken(std::string_view token) {
    changeDictionary([&](Value::Dictionary& dictionary) {
        Value* replacements = dictionary.find(kUiReplacement);
        if (replacements && replacements->isDictionary()) replacements->asDictionary().remove(token);
    });
}

// Empties the replacement dictionary but keeps it. Like removal, this is not written to the file.
void CCDataStore::resetAllTokens() {
    changeDictionary([](Value::Dictionary& dictionary) {
        Value* replacements = dictionary.find(kUiReplacement);
        if (replacements && replacements->isDictionary()) replacements->asDictionary().clear();
    });
}

void CCDataStore::setImageActivationList(std::optional<Value::Array> tokens) {
    setOrRemoveAndWrite(kImageActivate, tokens ? std::optional<Value>(std::move(*tokens)) : std::nullopt);
}

// A linear scan with exact string comparison. Entries that are not strings are skipped, so
// setImageActivationList does not check its elements.
bool CCDataStore::isImageActivationSetForToken(std::string_view token) const {
    std::lock_guard lock(mutex_);
    const Value& tokens = dictionary_[kImageActivate];
    if (!tokens.isArray()) return false;
    for (const Value& each : tokens.asArray())
        if (each.isString() && each.asString() == token) return true;
    return false;
}

// A stored value that is not a string counts as absent.
std::optional<std::string> CCDataStore::spoofUdid() const {
    const Value udid = valueForKey(kUdid);
    if (!udid.isString()) return std::nullopt;
    return udid.asString();
}

void CCDataStore::setSpoofUdid(std::optional<std::string> udid) {
    setOrRemoveAndWrite(kUdid, udid ? std::optional<Value>(std::move(*udid)) : std::nullopt);
}

// value is captured by reference and moved into the dictionary inside the lambda, which runs
// before changeAndWrite returns.
void CCDataStore::setOrRemoveAndWrite(const char* key, std::optional<Value> value) {
    changeAndWrite([&](Value::Dictionary& dictionary) {
        if (value) {
            dictionary.set(key, std::move(*value));
        } else {
            dictionary.remove(key);
        }
    });
}

}  // namespace quillet
