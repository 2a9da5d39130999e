#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

class HXHTTPRequest;

/// How a request uses its cache.
enum HXCachePolicy : int {
    HXUseDefaultCachePolicy = 0,           // the cache's own default
    HXIgnoreCachePolicy = 1,               // neither read nor stored
    HXReloadIfDifferentCachePolicy = 2,    // the stored copy only while it is current
    HXOnlyLoadIfNotCachedCachePolicy = 3,  // any stored copy, without asking the server
    HXUseCacheIfLoadFailsCachePolicy = 4,  // the stored copy when the request fails
};

/// How long a stored response lives.
enum HXCacheStoragePolicy : int {
    HXCacheForSessionDurationCacheStoragePolicy = 0,
    HXCachePermanentlyCacheStoragePolicy = 1,
};

/// An on-disk cache of whole responses (headers and body) keyed by URL, under a root folder with
/// a session store, emptied whenever the root is set, and a permanent store. An entry is two
/// files named by the MD5 of the URL: "<key>.cacheddata", the body, and "<key>.cachedheaders", a
/// property list of the response headers plus the time it was stored. The body is written first
/// and the headers last, each whole or not at all, so an entry missing either file (a store cut
/// short) is never served. Folders are made private to the user.
/// Threads: every operation holds the cache's lock for its whole run.
class HXDownloadCache {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    /// The cache shared by the process, under the application's own temporary folder.
    static HXDownloadCache& sharedCache();

    HXDownloadCache() = default;
    HXDownloadCache(const HXDownloadCache&) = delete;
    HXDownloadCache& operator=(const HXDownloadCache&) = delete;

    /// "" until set.
    std::string storagePath() const;
    /// Empties the session store of the old root, makes the root and its two stores (the root's
    /// parent must exist) and empties the new session store. Raises "FileExistsAtCachePath" when a
    /// file stands where a folder must be, "FailedToCreateCacheDirectory" when one cannot be made.
    void setStoragePath(const std::string& path);
    int defaultCachePolicy() const;
    /// 0 stands for the default, so it stores HXReloadIfDifferentCachePolicy.
    void setDefaultCachePolicy(int policy);
    /// When true (at first), the server's "Cache-Control", "Pragma" and "Expires" decide what is
    /// stored and how long it stays current.
    bool shouldRespectCacheControlHeaders() const;
    void setShouldRespectCacheControlHeaders(bool respect);

    /// Stores a finished 200 response the server lets be cached, unless the request ignores the
    /// cache. A `maxAge` other than 0 replaces the server's "Expires" and "Cache-Control".
    void storeResponseForRequest(const HXHTTPRequest& request, double maxAge);
    /// The stored entry's headers, looked for in the session store, then the permanent one.
    std::optional<Headers> cachedHeadersForRequest(const HXHTTPRequest& request) const;
    std::optional<std::string> cachedResponseDataForRequest(const HXHTTPRequest& request) const;
    std::optional<std::string> pathToCachedResponseDataForRequest(const HXHTTPRequest& request) const;
    /// Whether the stored copy may be used: not expired, and (when the request holds a fresh
    /// answer other than 304) with the answer's "Etag" and "Last-Modified".
    bool isCachedDataCurrentForRequest(const HXHTTPRequest& request) const;
    void removeCachedDataForRequest(const HXHTTPRequest& request);
    /// Deletes every entry of the session store (0) or the permanent store (1); other files stay.
    /// Raises "FailedToTraverseCacheDirectory" or "FailedToRemoveCacheFile".
    void clearCachedResponsesForStoragePolicy(int storagePolicy);

    /// 32 uppercase hexadecimal digits: the MD5 of the request's URL.
    static std::string keyForRequest(const HXHTTPRequest& request);
    /// False when the response's "Cache-Control" has a no-cache or no-store directive, or its
    /// "Pragma" is no-cache.
    static bool serverAllowsResponseCachingForRequest(const HXHTTPRequest& request);
    /// "Sun, 06 Nov 1994 08:49:37 GMT" for seconds since 1970, whatever the locale.
    static std::string rfc1123StringFromDate(double secondsSince1970);
    /// The headers of a "cachedheaders" file's bytes: a property-list dictionary of strings, or
    /// nullopt for anything else.
    [[nodiscard]] static std::optional<Headers> headersFromPropertyList(std::string_view bytes);

private:
    struct Entry {
        std::string headersPath;
        std::string dataPath;
    };
    /// The entry of a store whose two files both exist, session store first.
    std::optional<Entry> storedEntry(const HXHTTPRequest& request) const;
    Entry entryIn(const std::string& store, const HXHTTPRequest& request) const;
    void clearStore(const std::string& store);

    mutable std::recursive_mutex accessLock_;
    std::string storagePath_;
    int defaultCachePolicy_ = HXReloadIfDifferentCachePolicy;
    bool shouldRespectCacheControlHeaders_ = true;
};

}  // namespace quillet
