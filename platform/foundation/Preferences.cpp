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
    loaded_ = true;
    if (!FileLocations::fileExists(path_)) return;
    std::string error;
    std::optional<Value> contents = readSavedPropertyList(path_, savedFileLimit::kSettings, &error);
    if (contents && contents->isDictionary()) {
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
    if (!PropertyList::toData(value, PropertyList::Format::Binary, &reason))
        raise(kInvalidArgumentException, "Attempt to insert non-property list object for key %s (%s)",
              key.c_str(), reason.c_str());
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    values_.set(key, std::move(value));
    ++changes_;
}

void Preferences::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    if (values_.remove(key)) ++changes_;
}

bool Preferences::synchronize() {
    std::lock_guard writeLock(writeMutex_);
    Value snapshot;
    std::uint64_t snapshotChanges;
    {
        std::lock_guard lock(mutex_);
        if (changes_ == savedChanges_) return true;
        std::string note;
        const bool clear = unreadableFile_.clearToWrite(&note);
        if (!note.empty()) logMessage("Preferences: %s", note.c_str());
        if (!clear) return false;
        snapshot = Value(values_);
        snapshotChanges = changes_;
    }
    std::string error;
    if (!PropertyList::writeFile(snapshot, path_, PropertyList::Format::Binary, &error)) {
        // Said once: every later change tries again, and the same reason would fill the log.
        if (!std::exchange(failing_, true))
            logAt(LogLevel::Warning, "Preferences: cannot save: %s", error.c_str());
        return false;
    }
    if (std::exchange(failing_, false)) logMessage("Preferences: saved %s again", path_.c_str());
    std::lock_guard lock(mutex_);
    savedChanges_ = snapshotChanges;
    return true;
}

}  // namespace platform
