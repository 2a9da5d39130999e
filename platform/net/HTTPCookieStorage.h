#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/HTTPCookie.h"

namespace platform::net {

/// The cookies of every connection, kept across runs: cookies that expire at a date are saved to
/// the file "Cookies" of the documents folder whenever they change (written whole to a temporary
/// file, then renamed); cookies for this run only are never saved. Expired cookies are dropped.
/// Threads: every call is safe from any thread (transfers store cookies from their own threads).
class HTTPCookieStorage {
public:
    /// The store of the documents folder, read from its file on first use. Holders keep it alive
    /// while they use it, even after it is released.
    static std::shared_ptr<HTTPCookieStorage> sharedHTTPCookieStorage();
    /// Forgets the shared store, so the next use reads the documents folder's file again.
    static void releaseSharedHTTPCookieStorage();

    /// A store over the file at `path`, read at once. A file that cannot be read is logged and the
    /// store starts empty.
    explicit HTTPCookieStorage(std::string path);

    /// The most cookies kept for one domain and in all, as browsers keep them; past either, the
    /// oldest set go first.
    static constexpr std::size_t kMaximumCookiesPerDomain = 180;
    static constexpr std::size_t kMaximumCookies = 3000;
    HTTPCookieStorage(const HTTPCookieStorage&) = delete;
    HTTPCookieStorage& operator=(const HTTPCookieStorage&) = delete;

    /// Every cookie held, in the order they were set.
    std::vector<HTTPCookie> cookies() const;
    /// The cookies a request for `url` carries, longer paths first.
    std::vector<HTTPCookie> cookiesForURL(const URL& url) const;
    /// Stores each cookie, replacing one of the same name, domain and path; an expired one only
    /// deletes that one.
    void setCookies(const std::vector<HTTPCookie>& cookies);
    void deleteCookie(const HTTPCookie& cookie);

private:
    void readFromFile();
    /// Removes the cookie of the same name, domain and path (call with the lock held); whether it
    /// was one the file keeps.
    bool removeNamesake(const HTTPCookie& cookie);
    /// Drops the oldest cookies past the caps (call with the lock held); whether one was lasting.
    bool dropOldestPastTheCaps();
    /// Saves the lasting cookies (call with the lock held).
    void save() const;

    const std::string path_;
    mutable std::mutex mutex_;
    std::vector<HTTPCookie> cookies_;
};

}  // namespace platform::net
