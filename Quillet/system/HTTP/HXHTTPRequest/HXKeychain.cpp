/*
 * Keeps credentials as a binary property list: an array of dictionaries at HXKeychain::path(), one
 * for each protection space, matched by describes. Each public call holds keychainLock for its
 * whole read and write, so a save or remove in this process does not interleave with another.
 * Reads go through readEntries. A save goes through entriesToChange, which copies an unreadable
 * file aside and starts again from an empty list. writeEntries replaces the file atomically with
 * mode 0600. Failures come back as nullopt or false, with the reason in `error`.
 */
#include "Quillet/system/HTTP/HXHTTPRequest/HXKeychain.h"

#include <filesystem>
#include <mutex>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Failure.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SavedFile.h"
#include "platform/foundation/UnreadableCopy.h"

namespace quillet {

namespace {

// One lock for the file within this process; it does not cover other processes.
std::mutex keychainLock;

bool describes(const platform::Value& entry, const HXProtectionSpace& space) {
    // All five fields must be there with the right types and equal values; an entry lacking one
    // never matches, so it is neither returned nor replaced.
    return entry["proxy"].isBoolean() && entry["proxy"].asBoolean() == space.proxy &&
           entry["host"].isString() && entry["host"].asString() == space.host && entry["port"].isInteger() &&
           entry["port"].asInteger() == space.port && entry["protocol"].isString() &&
           entry["protocol"].asString() == space.protocol && entry["realm"].isString() &&
           entry["realm"].asString() == space.realm;
}

/// The saved entries; nullopt, with the reason, when the file is there but is no list of them.
std::optional<platform::Value::Array> readEntries(std::string* error) {
    const std::string path = HXKeychain::path();
    std::error_code missing;
    // A missing file is an empty list, so the first save creates the file; an error while checking
    // also counts as missing.
    if (!std::filesystem::exists(path, missing)) return platform::Value::Array{};
    std::string reason;
    std::optional<platform::Value> list =
        platform::readSavedPropertyList(path, platform::savedFileLimit::kRecords, &reason);
    // The reason names either the reader's failure or a file whose top level is not an array.
    if (!list || !list->isArray())
        return platform::fail<std::optional<platform::Value::Array>>(
            error, "the credentials file cannot be read (" + (list ? path + ": not a list" : reason) + ")");
    return std::move(list->asArray());
}

/// The saved entries to change: none once a file that cannot be read is copied aside, so the write
/// that follows loses nothing; nullopt, with the reason, while no copy can be made.
std::optional<platform::Value::Array> entriesToChange(std::string* error) {
    std::string unreadable;
    // A readable file is changed as it stands.
    if (std::optional<platform::Value::Array> entries = readEntries(&unreadable)) return entries;
    std::string copy, reason;
    // A file that cannot be read is only given up once a copy of it is kept; without a copy, the
    // save fails and the file stays untouched.
    if (!platform::keepUnreadableCopy(HXKeychain::path(), &copy, &reason))
        return platform::fail<std::optional<platform::Value::Array>>(
            error, unreadable + "; it is left as it is, as no copy of it could be kept (" + reason + ")");
    // With the copy kept, the save starts from an empty list, so the new file holds only the entry
    // being saved.
    return platform::Value::Array{};
}

bool writeEntries(const platform::Value::Array& entries, std::string* error) {
    std::string reason;
    const std::optional<std::string> bytes = platform::PropertyList::toData(
        platform::Value(entries), platform::PropertyList::Format::Binary, &reason);
    // Serialization and writing fail with the same message, carrying the reason; the file gets
    // mode 0600.
    if (!bytes || !platform::writeFileAtomically(HXKeychain::path(), *bytes, &reason, 0600))
        return platform::fail(error, "the credentials file cannot be written (" + reason + ")");
    return true;
}

}  // namespace

std::string HXKeychain::path() { return platform::FileLocations::documentsPath() + "/Credentials.plist"; }

std::optional<HXCredentials> HXKeychain::savedCredentials(const HXProtectionSpace& space,
                                                          std::string* error) {
    std::lock_guard lock(keychainLock);
    // An unreadable file returns nullopt just as "none saved" does; only `error` tells them apart.
    const std::optional<platform::Value::Array> entries = readEntries(error);
    if (!entries) return std::nullopt;
    // The first matching entry whose user and password are strings wins; a match with other types
    // is skipped.
    for (const platform::Value& entry : *entries)
        if (describes(entry, space) && entry["user"].isString() && entry["password"].isString())
            return HXCredentials{entry["user"].asString(), entry["password"].asString()};
    return std::nullopt;
}

bool HXKeychain::saveCredentials(const HXCredentials& credentials, const HXProtectionSpace& space,
                                 std::string* error) {
    std::lock_guard lock(keychainLock);
    std::optional<platform::Value::Array> entries = entriesToChange(error);
    if (!entries) return false;
    // Every entry for the space is removed before the new one is appended at the end, which keeps
    // one per space.
    std::erase_if(*entries, [&](const platform::Value& entry) { return describes(entry, space); });
    entries->push_back(platform::Value::Dictionary{{"proxy", space.proxy},
                                                   {"host", space.host},
                                                   {"port", space.port},
                                                   {"protocol", space.protocol},
                                                   {"realm", space.realm},
                                                   {"user", credentials.username},
                                                   {"password", credentials.password}});
    return writeEntries(*entries, error);
}

bool HXKeychain::removeCredentials(const HXProtectionSpace& space, std::string* error) {
    std::lock_guard lock(keychainLock);
    // Unlike a save, a remove does not copy an unreadable file aside; it reports the failure and
    // leaves the file as it is.
    std::optional<platform::Value::Array> entries = readEntries(error);
    if (!entries) return false;
    const std::size_t before = entries->size();
    std::erase_if(*entries, [&](const platform::Value& entry) { return describes(entry, space); });
    // When nothing matched, nothing is written and the call succeeds.
    return entries->size() == before || writeEntries(*entries, error);
}

}  // namespace quillet
