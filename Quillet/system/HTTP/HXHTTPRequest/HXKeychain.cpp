#include "Quillet/system/HTTP/HXHTTPRequest/HXKeychain.h"

#include <filesystem>
#include <mutex>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace quillet {

namespace {

std::mutex keychainLock;

bool describes(const platform::Value& entry, const HXProtectionSpace& space) {
    return entry["proxy"].isBoolean() && entry["proxy"].asBoolean() == space.proxy &&
           entry["host"].isString() && entry["host"].asString() == space.host && entry["port"].isInteger() &&
           entry["port"].asInteger() == space.port && entry["protocol"].isString() &&
           entry["protocol"].asString() == space.protocol && entry["realm"].isString() &&
           entry["realm"].asString() == space.realm;
}

/// The saved entries; nullopt when the file is there but is no list of them.
std::optional<platform::Value::Array> readEntries() {
    const std::string path = HXKeychain::path();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return platform::Value::Array{};
    const std::optional<platform::Value> list = platform::PropertyList::readFile(path);
    if (!list || !list->isArray()) {
        platform::logMessage("HXKeychain: the credentials file cannot be read; it is left as it is");
        return std::nullopt;
    }
    return list->asArray();
}

void writeEntries(const platform::Value::Array& entries) {
    const std::optional<std::string> bytes =
        platform::PropertyList::toData(platform::Value(entries), platform::PropertyList::Format::Binary);
    std::string reason;
    if (!bytes || !platform::writeFileAtomically(HXKeychain::path(), *bytes, &reason, 0600))
        platform::logMessage("HXKeychain: the credentials file cannot be written: %s", reason.c_str());
}

}  // namespace

std::string HXKeychain::path() { return platform::FileLocations::documentsPath() + "/Credentials.plist"; }

std::optional<HXCredentials> HXKeychain::savedCredentials(const HXProtectionSpace& space) {
    std::lock_guard lock(keychainLock);
    const std::optional<platform::Value::Array> entries = readEntries();
    if (!entries) return std::nullopt;
    for (const platform::Value& entry : *entries)
        if (describes(entry, space) && entry["user"].isString() && entry["password"].isString())
            return HXCredentials{entry["user"].asString(), entry["password"].asString()};
    return std::nullopt;
}

void HXKeychain::saveCredentials(const HXCredentials& credentials, const HXProtectionSpace& space) {
    std::lock_guard lock(keychainLock);
    std::optional<platform::Value::Array> entries = readEntries();
    if (!entries) return;
    std::erase_if(*entries, [&](const platform::Value& entry) { return describes(entry, space); });
    entries->push_back(platform::Value::Dictionary{{"proxy", space.proxy},
                                                   {"host", space.host},
                                                   {"port", space.port},
                                                   {"protocol", space.protocol},
                                                   {"realm", space.realm},
                                                   {"user", credentials.username},
                                                   {"password", credentials.password}});
    writeEntries(*entries);
}

void HXKeychain::removeCredentials(const HXProtectionSpace& space) {
    std::lock_guard lock(keychainLock);
    std::optional<platform::Value::Array> entries = readEntries();
    if (!entries) return;
    const std::size_t before = entries->size();
    std::erase_if(*entries, [&](const platform::Value& entry) { return describes(entry, space); });
    if (entries->size() != before) writeEntries(*entries);
}

}  // namespace quillet
