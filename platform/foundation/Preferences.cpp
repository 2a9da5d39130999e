/*
 * Holds the dictionary in memory behind mutex_ and loads the file on first read or write. Each
 * change bumps a counter, so a write happens only when changes_ has moved past savedChanges_.
 * synchronize writes on the calling thread. synchronizeInBackground hands a snapshot to a single
 * writer thread through pending_, where a newer snapshot replaces one not yet taken. Both paths
 * write under writeMutex_, and writeSnapshot skips a snapshot numbered at or below what is saved,
 * so an older write never replaces a newer file. Completion callbacks go back to the requesting
 * thread's run loop.
 */
#include "platform/foundation/Preferences.h"

#include <memory>
#include <utility>

#include "platform/foundation/Exception.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogLevel.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SavedFile.h"
#include "platform/foundation/UnreadableCopy.h"

namespace platform {

namespace {
std::mutex standardMutex;
std::unique_ptr<Preferences> standardPreferences;
}  // namespace

Preferences::Preferences(std::string path) : path_(std::move(path)), unreadableFile_(path_) {}

Preferences& Preferences::standard() {
    std::lock_guard lock(standardMutex);
    if (!standardPreferences)
        standardPreferences = std::make_unique<Preferences>(FileLocations::preferencesPath());
    return *standardPreferences;
}

void Preferences::resetStandard() {
    std::lock_guard lock(standardMutex);
    if (standardPreferences) standardPreferences->synchronize();
    standardPreferences.reset();
}

void Preferences::loadIfNeeded() {
    if (loaded_) return;
    // Set before reading, so a missing or unreadable file is not retried on every access. Every
    // caller already holds mutex_.
    loaded_ = true;
    if (!FileLocations::fileExists(path_)) return;
    std::string error;
    std::optional<Value> contents = readSavedPropertyList(path_, savedFileLimit::kSettings, &error);
    if (contents && contents->isDictionary()) {
        // values_ stays empty otherwise, so an unreadable or non-dictionary file behaves as no
        // preferences at all.
        values_ = std::move(contents->asDictionary());
    } else {
        if (contents) error = path_ + ": not a dictionary";
        logMessage("Preferences: ignoring unreadable file %s", error.c_str());
        std::string note;
        (void)unreadableFile_.found(&note);  // without a copy, the next write tries again
        if (!note.empty()) logMessage("Preferences: %s", note.c_str());
    }
}

Value Preferences::objectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return values_[key];
}

std::optional<std::string> Preferences::stringForKey(const std::string& key) {
    const Value value = objectForKey(key);
    if (value.isString() || value.isNumber() || value.isBoolean()) return value.stringValue();
    return std::nullopt;
}

std::int64_t Preferences::integerForKey(const std::string& key) { return objectForKey(key).integerValue(); }
float Preferences::floatForKey(const std::string& key) { return objectForKey(key).floatValue(); }
double Preferences::doubleForKey(const std::string& key) { return objectForKey(key).doubleValue(); }
bool Preferences::boolForKey(const std::string& key) { return objectForKey(key).boolValue(); }

void Preferences::setObject(const std::string& key, Value value) {
    if (value.isNull()) {
        removeObjectForKey(key);
        return;
    }
    std::string reason;
    // Encodes to binary and discards the data before taking the lock, so a value that cannot be
    // saved raises before anything is stored.
    if (!PropertyList::toData(value, PropertyList::Format::Binary, &reason))
        raise(kInvalidArgumentException, "Attempt to insert non-property list object for key %s (%s)",
              key.c_str(), reason.c_str());
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    values_.set(key, std::move(value));
    // takeSnapshot compares this counter with savedChanges_ to decide whether there is anything to
    // write.
    ++changes_;
}

void Preferences::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    // Removing an absent key leaves changes_ unchanged, so it causes no write.
    if (values_.remove(key)) ++changes_;
}

Preferences::~Preferences() {
    {
        std::lock_guard lock(writerMutex_);
        // Set under writerMutex_ so the writer's wait predicate sees it. The writer returns only
        // when nothing is pending, so a queued snapshot is still written before the join
        // completes.
        stopping_ = true;
    }
    writerChanged_.notify_all();
    if (writer_.joinable()) writer_.join();
}

std::optional<Preferences::Snapshot> Preferences::takeSnapshot(bool* blocked) {
    std::lock_guard lock(mutex_);
    *blocked = false;
    // Nothing changed: blocked stays false, so synchronize answers true without touching the disk.
    if (changes_ == savedChanges_) return std::nullopt;
    std::string note;
    const bool clear = unreadableFile_.clearToWrite(&note);
    if (!note.empty()) logMessage("Preferences: %s", note.c_str());
    *blocked = !clear;
    if (!clear) return std::nullopt;
    // Copies the dictionary into a Value, so the writer can serialise it without holding mutex_.
    return Snapshot{Value(values_), changes_};
}

bool Preferences::writeSnapshot(const Snapshot& snapshot) {
    {
        std::lock_guard lock(mutex_);
        // Example: if changes up to 5 are already saved, a snapshot of 3 returns true and leaves
        // the file alone.
        if (snapshot.changes <= savedChanges_) return true;
    }
    std::string error;
    if (!PropertyList::writeFile(snapshot.values, path_, PropertyList::Format::Binary, &error)) {
        // Said once: every later change tries again, and the same reason would fill the log.
        if (!std::exchange(failing_, true))
            logAt(LogLevel::Warning, "Preferences: cannot save: %s", error.c_str());
        // savedChanges_ stays as it was, so the changes remain unsaved and the next synchronize
        // tries again.
        return false;
    }
    // failing_ needs no lock of its own, because every call here holds writeMutex_.
    if (std::exchange(failing_, false)) logMessage("Preferences: saved %s again", path_.c_str());
    std::lock_guard lock(mutex_);
    savedChanges_ = snapshot.changes;
    return true;
}

void Preferences::waitForWrites() {
    std::unique_lock lock(writerMutex_);
    // writing_ covers the gap after the writer has taken pending_ but before the file is written.
    writerChanged_.wait(lock, [this] { return !pending_ && !writing_; });
}

bool Preferences::synchronize() {
    waitForWrites();
    // Taken after waitForWrites and held across both snapshot and write, so no background write
    // can run between them.
    std::lock_guard writeLock(writeMutex_);
    bool blocked = false;
    const std::optional<Snapshot> snapshot = takeSnapshot(&blocked);
    // No snapshot means true when nothing changed and false when an unreadable file blocks the
    // write.
    if (!snapshot) return !blocked;
    return writeSnapshot(*snapshot);
}

void Preferences::synchronizeInBackground(std::function<void(bool saved)> done) {
    bool blocked = false;
    std::optional<Snapshot> snapshot = takeSnapshot(&blocked);
    std::optional<WriteReport> report;
    // The run loop reference is captured here, on the calling thread, so done later runs on that
    // thread's loop.
    if (done) report = WriteReport{RunLoop::current().reference(), std::move(done)};
    {
        std::lock_guard lock(writerMutex_);
        if (snapshot) {
            // Replaces any snapshot the writer has not taken yet. The newer one holds all of its
            // changes, and reports already queued hear this write's result.
            pending_ = std::move(snapshot);
            if (report) reports_.push_back(std::move(*report));
            // The thread starts once. It then serves every later snapshot until the destructor
            // joins it.
            if (!writer_.joinable()) writer_ = std::thread([this] { runWriter(); });
            writerChanged_.notify_all();
            return;
        }
        // Nothing new to write: the answer is the pending write's, or known now; either way it comes
        // from the loop.
        if (pending_ && report && !blocked) {
            // done waits for the pending write's result. Otherwise the answer is posted at once:
            // true if nothing changed, false if blocked.
            reports_.push_back(std::move(*report));
            return;
        }
    }
    if (report)  // a loop gone has no one left to tell
        (void)report->loop->perform([done = std::move(report->done), saved = !blocked] { done(saved); });
}

void Preferences::runWriter() {
    std::unique_lock lock(writerMutex_);
    for (;;) {
        writerChanged_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) return;
        const Snapshot snapshot = std::move(*pending_);
        pending_.reset();
        // Reports are taken together with the snapshot, so each one hears the result of the write
        // that includes its changes.
        const std::vector<WriteReport> reports = std::exchange(reports_, {});
        writing_ = true;
        // Unlocked during the write so callers can hand over a newer snapshot or queue reports
        // without waiting for the disk.
        lock.unlock();
        bool saved;
        {
            std::lock_guard writeLock(writeMutex_);
            saved = writeSnapshot(snapshot);
        }
        for (const WriteReport& report : reports)
            (void)report.loop->perform([done = report.done, saved] { done(saved); });
        // Relocked before clearing writing_, so waitForWrites sees pending_ and writing_ change
        // together.
        lock.lock();
        writing_ = false;
        writerChanged_.notify_all();
    }
}

}  // namespace platform
