#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/UnreadableCopy.h"
#include "platform/net/HTTPCookie.h"

namespace platform::net {

/// The cookies of every connection, kept across runs: cookies that expire at a date are saved to
/// the file "Cookies" of the documents folder whenever they change (written whole to a temporary
/// file, then renamed); cookies for this run only are never saved. Expired cookies are dropped.
/// A file there that cannot be read is copied aside (platform::keepUnreadableCopy) before a save
/// replaces it; while no copy can be made nothing is saved over it, and changes last for this run
/// only. Changes that cannot be saved are kept for the run and reported by the call that made them
/// (its caller logs).
/// Threads: every call is safe from any thread (transfers store cookies from their own threads).
class HTTPCookieStorage {
public:
    /// The store of the documents folder, read from its file on first use. Holders keep it alive
    /// while they use it, even after it is released.
    static std::shared_ptr<HTTPCookieStorage> sharedHTTPCookieStorage();
    /// Forgets the shared store, so the next use reads the documents folder's file again.
    static void releaseSharedHTTPCookieStorage();

    /// A store over the file at `path`, read at once. A file that cannot be read leaves the store
    /// empty and is copied aside; while no copy can be made, each change that would be saved over
    /// it fails with the reason.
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
    /// deletes that one. False, with the reason in `error`, when the change was to be saved and
    /// could not be (the cookies are held for this run all the same).
    [[nodiscard]] bool setCookies(const std::vector<HTTPCookie>& cookies, std::string* error = nullptr);
    /// Deletes the cookie of the same name, domain and path; false as for setCookies.
    [[nodiscard]] bool deleteCookie(const HTTPCookie& cookie, std::string* error = nullptr);

private:
    void readFromFile();
    /// Removes the cookie of the same name, domain and path (call with the lock held); whether it
    /// was one the file keeps.
    bool removeNamesake(const HTTPCookie& cookie);
    /// Drops the oldest cookies past the caps (call with the lock held); whether one was lasting.
    bool dropOldestPastTheCaps();
    /// Saves the lasting cookies (call with the lock held); false, with the reason, when they could
    /// not be.
    bool save(std::string* error);

    const std::string path_;
    UnreadableFileGuard unreadableFile_;
    mutable std::mutex mutex_;
    std::vector<HTTPCookie> cookies_;
};

}  // namespace platform::net
