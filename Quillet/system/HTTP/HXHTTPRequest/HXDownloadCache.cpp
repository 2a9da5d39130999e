/*
 * Stores HTTP responses on disk, keyed by the uppercased MD5 of the request URL, and answers later
 * requests from them. Each entry is a pair of files in the session or permanent store under
 * storagePath_: the headers as an XML property list and the body bytes. storedEntry counts an
 * entry only when both are regular files, looking in the session store first.
 * storeResponseForRequest decides from status, policy and Cache-Control whether to write;
 * isCachedDataCurrentForRequest judges freshness from Expires, max-age against a fetch date it
 * stamped, and Etag/Last-Modified. Public methods call one another while holding accessLock_, so
 * the lock is taken again while already held.
 */
#include "Quillet/system/HTTP/HXHTTPRequest/HXDownloadCache.h"

#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXTemporaryFiles.h"
#include "platform/bytes/Text.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SavedFile.h"
#include "platform/net/MD5.h"

namespace quillet {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSessionStore = "SessionStore";
constexpr const char* kPermanentStore = "PermanentStore";
// Stamped into every stored entry with the time of storing; max-age is counted from it.
constexpr const char* kFetchDateHeader = "X-HXHTTPRequest-Fetch-date";
// What surrounds a cache field's directives.
constexpr std::string_view kCacheFieldSpaces = " \t";

double secondsSince1970() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Names compare without case, and only whole names match, because the lengths must be equal first.
const std::string* findHeader(const HXDownloadCache::Headers& headers, std::string_view name) {
    for (const auto& [field, value] : headers)
        if (field.size() == name.size() && strncasecmp(field.data(), name.data(), name.size()) == 0)
            return &value;
    return nullptr;
}

// Removes every field of that name, not only the first.
void removeHeader(HXDownloadCache::Headers& headers, std::string_view name) {
    std::erase_if(headers, [&](const auto& field) {
        return field.first.size() == name.size() &&
               strncasecmp(field.first.data(), name.data(), name.size()) == 0;
    });
}

/// The directive of a "Cache-Control" value ("no-store", "max-age"...), without case: its
/// argument ("" when it has none), or nullopt when the value does not hold it.
std::optional<std::string> cacheDirective(const std::string& value, std::string_view name) {
    std::size_t start = 0;
    // The bound is <= so an empty value, or the piece after a trailing comma, is still looked at
    // once. Example: Private, Max-Age = "600" matches max-age with the argument 600.
    while (start <= value.size()) {
        const std::size_t end = std::min(value.find(',', start), value.size());
        const std::string directive = std::string(
            platform::bytes::trimmed(std::string_view(value).substr(start, end - start), kCacheFieldSpaces));
        const std::size_t equals = directive.find('=');
        // Only the directive's name is lowercased, so name has to be passed in lowercase.
        if (platform::bytes::asciiLowercased(
                platform::bytes::trimmed(directive.substr(0, equals), kCacheFieldSpaces)) == name) {
            // A bare directive such as no-store yields "", which still counts as present.
            if (equals == std::string::npos) return "";
            std::string argument =
                std::string(platform::bytes::trimmed(directive.substr(equals + 1), kCacheFieldSpaces));
            if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
                argument = argument.substr(1, argument.size() - 2);
            return argument;
        }
        start = end + 1;
    }
    return std::nullopt;
}

/// Makes a cache folder, private to the user, unless it is there already.
void prepareFolder(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) return;
    if (fs::exists(path, error))
        platform::raise("FileExistsAtCachePath",
                        "Cannot create a directory for the cache at '%s', because a file already exists",
                        path.c_str());
    ::mkdir(path.c_str(), 0700);
    if (!fs::is_directory(path, error))
        platform::raise("FailedToCreateCacheDirectory", "Failed to create a directory for the cache at '%s'",
                        path.c_str());
}

bool isFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

/// Writes the request's body to the entry's data file, whole or not at all: a body downloaded into
/// a file is copied from there.
bool storeBody(const HXHTTPRequest& request, const std::string& dataPath) {
    // An empty download path means the body was kept in memory; with no body, nothing is written.
    if (request.downloadDestinationPath().empty()) {
        const std::optional<std::string> body = request.responseData();
        return body && platform::writeFileAtomically(dataPath, *body);
    }
    const std::string partial = dataPath + ".partial";
    std::error_code error;
    // Copied to a side file, then renamed over the data file, so the data file never holds a half
    // copy; after a failed copy or rename the side file is removed.
    fs::copy_file(request.downloadDestinationPath(), partial, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(partial, dataPath, error);
    if (!error) return true;
    fs::remove(partial, error);
    return false;
}

}  // namespace

HXDownloadCache& HXDownloadCache::sharedCache() {
    // Made once, whichever thread asks first.
    static HXDownloadCache* const cache = [] {
        auto* made = new HXDownloadCache;
        made->setStoragePath(privateTemporaryFolder() + "/HXHTTPRequestCache");
        return made;
    }();
    return *cache;
}

std::string HXDownloadCache::storagePath() const {
    std::lock_guard lock(accessLock_);
    return storagePath_;
}

void HXDownloadCache::setStoragePath(const std::string& path) {
    std::lock_guard lock(accessLock_);
    // The session store is cleared under the old path and again under the new one, so session-only
    // responses from before do not outlive a change of path.
    clearCachedResponsesForStoragePolicy(HXCacheForSessionDurationCacheStoragePolicy);
    storagePath_ = path;
    for (const std::string& folder : {path, path + "/" + kSessionStore, path + "/" + kPermanentStore})
        prepareFolder(folder);
    clearCachedResponsesForStoragePolicy(HXCacheForSessionDurationCacheStoragePolicy);
}

int HXDownloadCache::defaultCachePolicy() const {
    std::lock_guard lock(accessLock_);
    return defaultCachePolicy_;
}

void HXDownloadCache::setDefaultCachePolicy(int policy) {
    std::lock_guard lock(accessLock_);
    // UseDefault is mapped away, so a request that asks for the default never resolves back to
    // UseDefault.
    defaultCachePolicy_ = policy == HXUseDefaultCachePolicy ? HXReloadIfDifferentCachePolicy : policy;
}

bool HXDownloadCache::shouldRespectCacheControlHeaders() const {
    std::lock_guard lock(accessLock_);
    return shouldRespectCacheControlHeaders_;
}

void HXDownloadCache::setShouldRespectCacheControlHeaders(bool respect) {
    std::lock_guard lock(accessLock_);
    shouldRespectCacheControlHeaders_ = respect;
}

HXDownloadCache::Entry HXDownloadCache::entryIn(const std::string& store,
                                                const HXHTTPRequest& request) const {
    // storagePath_ is read without locking, so callers hold accessLock_.
    const std::string base = storagePath_ + "/" + store + "/" + keyForRequest(request);
    return {base + ".cachedheaders", base + ".cacheddata"};
}

std::optional<HXDownloadCache::Entry> HXDownloadCache::storedEntry(const HXHTTPRequest& request) const {
    if (storagePath_.empty()) return std::nullopt;
    // The session store is searched first, so its entry wins when both stores hold one.
    for (const char* store : {kSessionStore, kPermanentStore}) {
        Entry entry = entryIn(store, request);
        if (isFile(entry.headersPath) && isFile(entry.dataPath)) return entry;
    }
    return std::nullopt;
}

void HXDownloadCache::storeResponseForRequest(const HXHTTPRequest& request, double maxAge) {
    std::lock_guard lock(accessLock_);
    // Only error-free 200 responses that carry headers are stored.
    if (storagePath_.empty() || request.error() || request.responseHeaders().empty() ||
        request.responseStatusCode() != 200)
        return;
    if (shouldRespectCacheControlHeaders_ && !serverAllowsResponseCachingForRequest(request)) return;
    const int policy =
        request.cachePolicy() == HXUseDefaultCachePolicy ? defaultCachePolicy_ : request.cachePolicy();
    if (policy == HXIgnoreCachePolicy) return;
    Headers headers = request.responseHeaders();
    if (request.isResponseCompressed()) removeHeader(headers, "Content-Encoding");
    // A nonzero maxAge replaces the server's own lifetime: 90.7, for example, leaves
    // Cache-Control: max-age=90 as the only freshness header.
    if (maxAge != 0) {
        removeHeader(headers, "Expires");
        removeHeader(headers, "Cache-Control");
        headers.emplace_back("Cache-Control",
                             "max-age=" + std::to_string(static_cast<long long>(std::trunc(maxAge))));
    }
    removeHeader(headers, kFetchDateHeader);
    // Any earlier fetch date is removed first, so each entry carries exactly one, dated now.
    headers.emplace_back(kFetchDateHeader, rfc1123StringFromDate(secondsSince1970()));
    platform::Value::Dictionary dictionary;
    for (const auto& [name, value] : headers) dictionary.set(name, value);

    // Any storage policy other than session duration goes to the permanent store.
    const std::string store = request.cacheStoragePolicy() != HXCacheForSessionDurationCacheStoragePolicy
                                  ? kPermanentStore
                                  : kSessionStore;
    const Entry entry = entryIn(store, request);
    // The old headers go first, so that they never describe the new body; the headers are written
    // last, so that an entry is whole once they are there.
    std::error_code error;
    fs::remove(entry.headersPath, error);
    if (!storeBody(request, entry.dataPath)) return;
    // Without its headers the entry is not whole: the request is answered from the network again.
    (void)platform::PropertyList::writeFile(dictionary, entry.headersPath,
                                            platform::PropertyList::Format::Xml);
}

std::optional<HXDownloadCache::Headers> HXDownloadCache::cachedHeadersForRequest(
    const HXHTTPRequest& request) const {
    std::lock_guard lock(accessLock_);
    const std::optional<Entry> entry = storedEntry(request);
    if (!entry) return std::nullopt;
    const std::optional<std::string> bytes =
        platform::readSavedFile(entry->headersPath, platform::savedFileLimit::kCachedHeaders);
    if (!bytes) return std::nullopt;
    // Yields nothing when the saved file is past its limit or not a dictionary of strings.
    return headersFromPropertyList(*bytes);
}

std::optional<std::string> HXDownloadCache::pathToCachedResponseDataForRequest(
    const HXHTTPRequest& request) const {
    std::lock_guard lock(accessLock_);
    const std::optional<Entry> entry = storedEntry(request);
    if (!entry) return std::nullopt;
    return entry->dataPath;
}

std::optional<std::string> HXDownloadCache::cachedResponseDataForRequest(const HXHTTPRequest& request) const {
    std::lock_guard lock(accessLock_);
    const std::optional<std::string> path = pathToCachedResponseDataForRequest(request);
    if (!path) return std::nullopt;
    // An entry that is no regular file, or is past the limit, is not there.
    return platform::readSavedFile(*path, platform::savedFileLimit::kCachedBody);
}

bool HXDownloadCache::isCachedDataCurrentForRequest(const HXHTTPRequest& request) const {
    std::lock_guard lock(accessLock_);
    const std::optional<Headers> stored = cachedHeadersForRequest(request);
    if (!stored) return false;
    // Wall-clock seconds, matching the dates stored in the headers.
    const double now = secondsSince1970();
    if (shouldRespectCacheControlHeaders_) {
        // An "Expires" that is no date ("0", "-1") means already expired.
        if (const std::string* expires = findHeader(*stored, "Expires")) {
            const std::optional<double> date = dateFromRFC1123String(*expires);
            if (!date || *date < now) return false;
        }
        const std::string* control = findHeader(*stored, "Cache-Control");
        // Example: fetched at second 1000 with max-age=60, the entry is stale from second 1061 on;
        // a max-age atof cannot read counts as 0, and an entry with no readable fetch date is
        // stale.
        if (const std::optional<std::string> maxAge =
                control ? cacheDirective(*control, "max-age") : std::nullopt) {
            const std::string* fetched = findHeader(*stored, kFetchDateHeader);
            const std::optional<double> fetchDate = fetched ? dateFromRFC1123String(*fetched) : std::nullopt;
            if (!fetchDate || *fetchDate + std::atof(maxAge->c_str()) < now) return false;
        }
    }
    // When the request already has a response other than 304, both Etag and Last-Modified must be
    // in it and equal the stored values; a 304, or no response yet, skips this check.
    if (!request.responseHeaders().empty() && request.responseStatusCode() != 304)
        for (const char* name : {"Etag", "Last-Modified"}) {
            const std::string* storedValue = findHeader(*stored, name);
            const std::string fresh = request.responseHeader(name);
            if (fresh.empty() || !storedValue || *storedValue != fresh) return false;
        }
    return true;
}

void HXDownloadCache::removeCachedDataForRequest(const HXHTTPRequest& request) {
    std::lock_guard lock(accessLock_);
    // Only the entry found first is removed, so a permanent copy stays while a session one exists.
    const std::optional<Entry> entry = storedEntry(request);
    if (!entry) return;
    std::error_code error;
    fs::remove(entry->headersPath, error);
    fs::remove(entry->dataPath, error);
}

void HXDownloadCache::clearCachedResponsesForStoragePolicy(int storagePolicy) {
    std::lock_guard lock(accessLock_);
    if (storagePath_.empty()) return;
    // Any policy value other than permanent clears the session store.
    clearStore(storagePath_ + "/" +
               (storagePolicy == HXCachePermanentlyCacheStoragePolicy ? kPermanentStore : kSessionStore));
}

void HXDownloadCache::clearStore(const std::string& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return;
    // Paths are gathered first and removed once listing ends, so the folder is not changed while
    // being walked; files with other extensions, such as a leftover .partial, stay.
    std::vector<fs::path> doomed;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string extension = entries->path().extension().string();
        if (extension == ".cacheddata" || extension == ".cachedheaders") doomed.push_back(entries->path());
    }
    if (error)
        platform::raise("FailedToTraverseCacheDirectory", "Listing cache directory failed at path '%s'",
                        folder.c_str());
    for (const fs::path& path : doomed)
        if (!fs::remove(path, error) && error)
            platform::raise("FailedToRemoveCacheFile", "Failed to remove cached data at path '%s'",
                            folder.c_str());
}

std::string HXDownloadCache::keyForRequest(const HXHTTPRequest& request) {
    // The key depends on the absolute URL alone, so all requests for one URL share one entry
    // whatever their method or headers.
    std::string key = platform::net::md5Hex(request.url().absoluteString());
    return platform::bytes::asciiUppercased(key);
}

bool HXDownloadCache::serverAllowsResponseCachingForRequest(const HXHTTPRequest& request) {
    const std::string control = request.responseHeader("Cache-Control");
    // A directive counts even without an argument, so a bare no-cache or no-store refuses caching.
    if (cacheDirective(control, "no-cache") || cacheDirective(control, "no-store")) return false;
    return platform::bytes::asciiLowercased(
               platform::bytes::trimmed(request.responseHeader("Pragma"), kCacheFieldSpaces)) != "no-cache";
}

std::string HXDownloadCache::rfc1123StringFromDate(double secondsSince1970) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Fractions are floored and gmtime_r gives UTC whatever the local zone. Example: 0 gives Thu,
    // 01 Jan 1970 00:00:00 GMT.
    const std::time_t seconds = static_cast<std::time_t>(std::floor(secondsSince1970));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    // The 29-character form fits with room for longer years; snprintf cuts anything past 39
    // characters.
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[parts.tm_wday],
                  parts.tm_mday, kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min,
                  parts.tm_sec);
    return text;
}

std::optional<HXDownloadCache::Headers> HXDownloadCache::headersFromPropertyList(std::string_view bytes) {
    const std::optional<platform::Value> list = platform::PropertyList::fromData(bytes);
    if (!list || !list->isDictionary()) return std::nullopt;
    Headers headers;
    for (const auto& [name, value] : list->asDictionary()) {
        // One non-string value rejects the whole list rather than dropping only that field.
        if (!value.isString()) return std::nullopt;
        headers.emplace_back(name, value.asString());
    }
    return headers;
}

}  // namespace quillet
