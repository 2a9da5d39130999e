/*
 * Holds cookies in memory under a mutex and mirrors the ones with an expiry date to a binary
 * property list. Construction loads the file and drops malformed and expired entries. Each change
 * that touches a lasting cookie rewrites the whole list through save. save first asks the
 * unreadable-file guard whether the file may be written over. sharedHTTPCookieStorage builds one
 * store over the documents folder's file on demand, under a mutex of its own. removeNamesake,
 * dropOldestPastTheCaps and save expect their public callers to hold mutex_.
 */
#include "platform/net/HTTPCookieStorage.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>

#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/Failure.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SavedFile.h"

namespace platform::net {

namespace {

constexpr const char* kFileName = "Cookies";

// Guards creation and release of `shared`; each store's cookies are guarded by that store's own
// mutex_.
std::mutex sharedMutex;
// Never destroyed: a connection's thread still winding down at exit may reach it after the
// statics are torn down. Every change is saved as it is made, so nothing waits for the end.
std::shared_ptr<HTTPCookieStorage>& shared = *new std::shared_ptr<HTTPCookieStorage>;

// Only for cookies with an expiry date: expiresDate is read without a check, and save passes only
// lasting cookies here.
Value entryFor(const HTTPCookie& cookie) {
    return Value::Dictionary{{"name", cookie.name},     {"value", cookie.value},
                             {"domain", cookie.domain}, {"hostOnly", cookie.hostOnly},
                             {"path", cookie.path},     {"expires", *cookie.expiresDate},
                             {"secure", cookie.secure}, {"httpOnly", cookie.httpOnly}};
}

// An entry without a string name, value, domain or path, without a numeric expiry, or with an
// empty name is skipped. A loaded cookie therefore always has an expiry date and is never
// session-only.
std::optional<HTTPCookie> cookieFrom(const Value& entry) {
    if (!entry.isDictionary()) return std::nullopt;
    for (const char* key : {"name", "value", "domain", "path"})
        if (!entry[key].isString()) return std::nullopt;
    if (!entry["expires"].isNumber() || entry["name"].asString().empty()) return std::nullopt;
    HTTPCookie cookie;
    cookie.name = entry["name"].asString();
    cookie.value = entry["value"].asString();
    cookie.domain = entry["domain"].asString();
    cookie.hostOnly = entry["hostOnly"].boolValue();
    cookie.path = entry["path"].asString();
    cookie.expiresDate = entry["expires"].doubleValue();
    cookie.secure = entry["secure"].boolValue();
    cookie.httpOnly = entry["httpOnly"].boolValue();
    return cookie;
}

}  // namespace

std::shared_ptr<HTTPCookieStorage> HTTPCookieStorage::sharedHTTPCookieStorage() {
    std::lock_guard lock(sharedMutex);
    // Built on the first call after start or release; until releaseSharedHTTPCookieStorage runs,
    // every call returns this same store.
    if (!shared)
        shared = std::make_shared<HTTPCookieStorage>(
            (std::filesystem::path(FileLocations::documentsPath()) / kFileName).string());
    return shared;
}

void HTTPCookieStorage::releaseSharedHTTPCookieStorage() {
    std::lock_guard lock(sharedMutex);
    // Drops only the global reference: the next call builds a new store and reads the file again,
    // while holders keep the old store.
    shared.reset();
}

// unreadableFile_ is built from path_, so path_ must stay declared before it.
HTTPCookieStorage::HTTPCookieStorage(std::string path) : path_(std::move(path)), unreadableFile_(path_) {
    readFromFile();
}

void HTTPCookieStorage::readFromFile() {
    std::error_code ignored;
    // With no file yet, the store starts empty and the guard is not consulted.
    if (!std::filesystem::exists(path_, ignored)) return;
    std::string reason;
    const std::optional<Value> list = readSavedPropertyList(path_, savedFileLimit::kSettings, &reason);
    if (!list || !list->isArray()) {
        // The copy is where it can be found; without one, every save asks for it again.
        std::string note;
        (void)unreadableFile_.found(&note);
        return;
    }
    // Expired entries are dropped at load; the file keeps them until the next save rewrites it.
    const double now = CalendarClock::secondsSince1970();
    for (const Value& entry : list->asArray())
        if (std::optional<HTTPCookie> cookie = cookieFrom(entry); cookie && !cookie->isExpired(now))
            cookies_.push_back(*cookie);
}

std::vector<HTTPCookie> HTTPCookieStorage::cookies() const {
    std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock, so callers never see the vector change while they use
    // it.
    return cookies_;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookiesForURL(const URL& url) const {
    const double now = CalendarClock::secondsSince1970();
    std::vector<HTTPCookie> sent;
    {
        std::lock_guard lock(mutex_);
        for (const HTTPCookie& cookie : cookies_)
            if (!cookie.isExpired(now) && cookie.isSentTo(url)) sent.push_back(cookie);
    }
    // Sorting runs on the copy, outside the lock. The stable sort keeps set order among equal path
    // lengths, e.g. "/a/b" (4) before "/a" (2) before "/" (1).
    std::stable_sort(sent.begin(), sent.end(),
                     [](const HTTPCookie& a, const HTTPCookie& b) { return a.path.size() > b.path.size(); });
    return sent;
}

bool HTTPCookieStorage::setCookies(const std::vector<HTTPCookie>& cookies, std::string* error) {
    // With nothing to store, returns at once without locking or saving.
    if (cookies.empty()) return true;
    const double now = CalendarClock::secondsSince1970();
    std::lock_guard lock(mutex_);
    bool fileChanges = false;
    for (const HTTPCookie& cookie : cookies) {
        // The namesake goes first, so an expired cookie only deletes it. fileChanges records
        // whether any lasting cookie was removed, added or trimmed.
        fileChanges |= removeNamesake(cookie);
        if (cookie.isExpired(now)) continue;
        cookies_.push_back(cookie);
        fileChanges |= !cookie.isSessionOnly();
    }
    fileChanges |= dropOldestPastTheCaps();
    // Changes to session-only cookies alone skip the save; the file is rewritten while the lock is
    // still held.
    return !fileChanges || save(error);
}

bool HTTPCookieStorage::deleteCookie(const HTTPCookie& cookie, std::string* error) {
    std::lock_guard lock(mutex_);
    // True without saving when no namesake was held or when it was session-only.
    return !removeNamesake(cookie) || save(error);
}

bool HTTPCookieStorage::removeNamesake(const HTTPCookie& cookie) {
    bool lasting = false;
    // erase_if drops every matching cookie, not just the first.
    std::erase_if(cookies_, [&](const HTTPCookie& held) {
        if (!held.replaces(cookie)) return false;
        lasting |= !held.isSessionOnly();
        return true;
    });
    return lasting;
}

bool HTTPCookieStorage::dropOldestPastTheCaps() {
    // At 180 cookies or fewer in all, neither cap can be passed, since the per-domain cap is below
    // the total.
    if (cookies_.size() <= kMaximumCookiesPerDomain) return false;
    std::map<std::string, std::size_t> perDomain;
    std::vector<HTTPCookie> kept;
    bool lasting = false;
    // Walks newest first, because setCookies appends. Each domain thus keeps its 180 most recent
    // cookies and the store its 3000 most recent; e.g. a 181st cookie for one domain drops that
    // domain's oldest.
    for (auto cookie = cookies_.rbegin(); cookie != cookies_.rend(); ++cookie) {
        if (++perDomain[cookie->domain] > kMaximumCookiesPerDomain || kept.size() == kMaximumCookies) {
            lasting |= !cookie->isSessionOnly();
            continue;
        }
        kept.push_back(std::move(*cookie));
    }
    // kept is newest first; reading it in reverse restores the order in which the cookies were
    // set.
    cookies_.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
    return lasting;
}

bool HTTPCookieStorage::save(std::string* error) {
    // While the guard will not clear the unreadable file for writing, nothing is written over it;
    // memory still keeps every change.
    if (std::string note; !unreadableFile_.clearToWrite(&note))
        return fail(
            error,
            "the unreadable cookie file is left as it is and cookies last for this run only (" + note + ")");
    Value::Array lasting;
    // Session-only cookies are left out, and the whole file is rewritten from the rest on each
    // save.
    for (const HTTPCookie& cookie : cookies_)
        if (!cookie.isSessionOnly()) lasting.push_back(entryFor(cookie));
    std::string reason;
    if (!PropertyList::writeFile(Value(std::move(lasting)), path_, PropertyList::Format::Binary, &reason))
        return fail(error, "the cookie file cannot be written (" + reason + ")");
    return true;
}

}  // namespace platform::net
