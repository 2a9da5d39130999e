/*
 * Checks parsing Set-Cookie text against a request URL at a fixed time, which URLs a cookie
 * reaches, and how cookies join into one request header. It also checks HTTPCookieStorage:
 * replacement and deletion, which cookies last into the file and back, reporting of files that
 * cannot be written or read, and the per-domain and overall caps. Tests that reread lasting
 * cookies swap the CalendarClock source to the same fixed instant and restore the previous source
 * afterwards, so expiry does not depend on the real time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/CalendarClock.h"
#include "platform/net/HTTPCookie.h"
#include "platform/net/HTTPCookieStorage.h"
#include "tests/support/TempFolder.h"

using platform::net::HTTPCookie;
using platform::net::HTTPCookieStorage;
using platform::net::URL;

namespace {

// Seconds since 1970, passed to fromSetCookie as the parse time. The clock sources below give the
// same instant counted from 2001 by subtracting kSecondsFrom1970To2001.
constexpr double kNow = 1700000000;

// The default URL's directory is /shop, which the cases expect as the path of any cookie without a
// usable Path. A refused cookie fails the test and yields a default HTTPCookie, so callers still
// get a value.
HTTPCookie parsed(const char* text, const char* url = "http://www.example.com/shop/cart") {
    const auto cookie = HTTPCookie::fromSetCookie(text, *URL::parse(url), kNow);
    EXPECT_TRUE(cookie) << text;
    return cookie.value_or(HTTPCookie{});
}

// Setting an expiry makes the cookie lasting. One hour past kNow keeps it alive while the clock
// reads kNow.
HTTPCookie lasting(const std::string& name, const std::string& value, double expires = kNow + 3600) {
    HTTPCookie cookie = parsed((name + "=" + value).c_str());
    cookie.expiresDate = expires;
    return cookie;
}

}  // namespace

TEST(HTTPCookieTest, SetCookieValuesGiveTheirScopeAndLife) {
    struct Case {
        const char* text;
        const char* name;
        const char* value;
        const char* domain;
        bool hostOnly;
        const char* path;
        std::optional<double> expires;
        bool secure;
    };
    // Max-Age wins over Expires when both are given, and Max-Age=0 gives kNow - 1, already past.
    // An unreadable Max-Age or Expires leaves a session cookie. Domain loses its leading dot and
    // upper case, and any accepted Domain makes the cookie not host-only. A relative Path falls
    // back to the default.
    const Case cases[] = {
        {"sid=abc", "sid", "abc", "www.example.com", true, "/shop", std::nullopt, false},
        {" sid = a=b ; Path=/ ; Secure; HttpOnly", "sid", "a=b", "www.example.com", true, "/", std::nullopt,
         true},
        {"k=v; Domain=.Example.com", "k", "v", "example.com", false, "/shop", std::nullopt, false},
        {"k=v; Domain=www.example.com", "k", "v", "www.example.com", false, "/shop", std::nullopt, false},
        {"k=; Path=relative", "k", "", "www.example.com", true, "/shop", std::nullopt, false},
        {"k=v; Max-Age=60", "k", "v", "www.example.com", true, "/shop", kNow + 60, false},
        {"k=v; Max-Age=0", "k", "v", "www.example.com", true, "/shop", kNow - 1, false},
        {"k=v; Expires=Wed, 09 Jun 2021 10:18:14 GMT", "k", "v", "www.example.com", true, "/shop", 1623233894,
         false},
        {"k=v; Max-Age=5; Expires=Wed, 09 Jun 2021 10:18:14 GMT", "k", "v", "www.example.com", true, "/shop",
         kNow + 5, false},
        {"k=v; Max-Age=soon; Expires=nonsense", "k", "v", "www.example.com", true, "/shop", std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const HTTPCookie cookie = parsed(c.text);
        EXPECT_EQ(cookie.name, c.name);
        EXPECT_EQ(cookie.value, c.value);
        EXPECT_EQ(cookie.domain, c.domain);
        EXPECT_EQ(cookie.hostOnly, c.hostOnly);
        EXPECT_EQ(cookie.path, c.path);
        EXPECT_EQ(cookie.expiresDate, c.expires);
        EXPECT_EQ(cookie.secure, c.secure);
    }
}

TEST(HTTPCookieTest, CookiesWithoutANameOrForAnotherSiteAreRefused) {
    const URL url = *URL::parse("http://www.example.com/");
    // Refused: empty text, no '=', an empty name, and any Domain that is not the request host or a
    // parent of it on a label boundary.
    for (const char* text : {"", "novalue", "=v", "k=v; Domain=other.com", "k=v; Domain=ww.example.com",
                             "k=v; Domain=sub.www.example.com"})
        EXPECT_FALSE(HTTPCookie::fromSetCookie(text, url, kNow)) << text;
    // A numeric host is refused a Domain even when that Domain is a textual tail of the address.
    EXPECT_FALSE(HTTPCookie::fromSetCookie("k=v; Domain=0.0.1", *URL::parse("http://127.0.0.1/"), kNow));
}

TEST(HTTPCookieTest, ACookieGoesOnlyWhereItsScopeReaches) {
    HTTPCookie hostOnly = parsed("a=1; Path=/shop");
    HTTPCookie domain = parsed("b=2; Domain=example.com; Path=/");
    HTTPCookie secure = parsed("c=3; Path=/; Secure");
    struct Case {
        const char* url;
        bool hostOnly;
        bool domain;
        bool secure;
    };
    // Path /shop reaches /shop and /shop/x but not /shopping. The host-only cookie skips
    // subdomains, and the domain cookie reaches example.com and every host under it. The Secure
    // cookie goes only over https, and the port plays no part.
    const Case cases[] = {
        {"http://www.example.com/shop", true, true, false},
        {"http://www.example.com/shop/x?q", true, true, false},
        {"http://www.example.com/shopping", false, true, false},
        {"http://sub.www.example.com/shop", false, true, false},
        {"http://example.com/", false, true, false},
        {"http://notexample.com/", false, false, false},
        {"https://www.example.com:8443/", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const URL url = *URL::parse(c.url);
        EXPECT_EQ(hostOnly.isSentTo(url), c.hostOnly);
        EXPECT_EQ(domain.isSentTo(url), c.domain);
        EXPECT_EQ(secure.isSentTo(url), c.secure);
    }
    // Name=value pairs are joined with "; " in the order given, and an empty list gives an empty
    // string.
    EXPECT_EQ(HTTPCookie::requestHeaderValue({hostOnly, domain}), "a=1; b=2");
    EXPECT_EQ(HTTPCookie::requestHeaderValue({}), "");
}

TEST(HTTPCookieStorageTest, CookiesReplaceTheirNamesakesAndAnExpiredOneDeletes) {
    testsupport::TempFolder folder;
    HTTPCookieStorage storage((folder.path() / "Cookies").string());
    // a=1 and a=other share a name but not a path, so both stay. a=2 then replaces a=1, whose
    // name, domain and path it shares.
    EXPECT_TRUE(storage.setCookies(
        {parsed("a=1; Path=/"), parsed("b=1; Path=/shop"), parsed("a=other; Path=/shop")}));
    EXPECT_TRUE(storage.setCookies({parsed("a=2; Path=/")}));
    const URL url = *URL::parse("http://www.example.com/shop/cart");
    // Both /shop cookies come ahead of the / cookie in the expected header.
    EXPECT_EQ(HTTPCookie::requestHeaderValue(storage.cookiesForURL(url)), "b=1; a=other; a=2");

    // Max-Age=0 means an expiry already past, so setting it removes the stored b instead of
    // storing anything.
    EXPECT_TRUE(storage.setCookies({parsed("b=gone; Path=/shop; Max-Age=0")}));
    EXPECT_EQ(HTTPCookie::requestHeaderValue(storage.cookiesForURL(url)), "a=other; a=2");
    // The stored a=2 is matched by name, domain and path; the empty value plays no part.
    EXPECT_TRUE(storage.deleteCookie(parsed("a=; Path=/")));
    EXPECT_EQ(HTTPCookie::requestHeaderValue(storage.cookiesForURL(url)), "a=other");
    // Only session cookies were set, so no file is written.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Cookies"));  // nothing lasting to keep
}

TEST(HTTPCookieStorageTest, LastingCookiesOutliveTheRunAndTheOthersDoNot) {
    testsupport::TempFolder folder;
    const std::string path = (folder.path() / "Cookies").string();
    // setSource returns the previous source, which is put back at the end. The clock reads kNow,
    // so the lasting cookies are not expired when reread.
    const auto source =
        platform::CalendarClock::setSource([] { return kNow - platform::kSecondsFrom1970To2001; });
    {
        HTTPCookieStorage storage(path);
        HTTPCookie domain = lasting("kept", "1");
        domain.domain = "example.com";
        domain.hostOnly = false;
        domain.secure = true;
        EXPECT_TRUE(storage.setCookies({domain, lasting("expiring", "2", kNow + 10), parsed("session=3")}));
    }
    {
        HTTPCookieStorage reread(path);
        const auto cookies = reread.cookies();
        // The session cookie is not written to the file, so rereading finds only the two lasting
        // ones.
        ASSERT_EQ(cookies.size(), 2u);
        EXPECT_EQ(cookies[0].name, "kept");
        EXPECT_EQ(cookies[0].domain, "example.com");
        EXPECT_FALSE(cookies[0].hostOnly);
        EXPECT_TRUE(cookies[0].secure);
        EXPECT_EQ(cookies[0].expiresDate, kNow + 3600);
    }
    // Sixty seconds on, "expiring" (kNow + 10) is past its date and is dropped when the file is
    // read again.
    platform::CalendarClock::setSource([] { return kNow + 60 - platform::kSecondsFrom1970To2001; });
    EXPECT_EQ(HTTPCookieStorage(path).cookies().size(), 1u);
    platform::CalendarClock::setSource(source);

    folder.writeText("Broken", "not a property list");
    // An unreadable file loads as an empty store rather than failing.
    EXPECT_TRUE(HTTPCookieStorage((folder.path() / "Broken").string()).cookies().empty());
}

/// Lasting cookies made by `lasting` are still alive while one of these is held.
class HTTPCookieStorageFileTest : public ::testing::Test {
protected:
    ~HTTPCookieStorageFileTest() override { platform::CalendarClock::setSource(previousClock_); }

    // folder_ is declared before path_, so it already exists when path_ is built from it.
    testsupport::TempFolder folder_;
    const std::string path_ = (folder_.path() / "Cookies").string();

private:
    // Set during member initialisation, so the clock reads kNow before any test body runs; the
    // destructor restores the source saved here.
    platform::CalendarClock::Source previousClock_ =
        platform::CalendarClock::setSource([] { return kNow - platform::kSecondsFrom1970To2001; });
};

TEST_F(HTTPCookieStorageFileTest, ChangesThatCannotBeSavedAreReportedAndHeldForTheRun) {
    folder_.writeText("plain", "a file where the folder should be");
    // The parent is a plain file, so nothing can be created at this path.
    const std::string unwritable = (folder_.path() / "plain" / "Cookies").string();
    HTTPCookieStorage storage(unwritable);
    std::string error;
    // A session cookie alone needs no saving, so the call succeeds and error stays empty.
    EXPECT_TRUE(storage.setCookies({parsed("session=1")}, &error)) << "nothing to save";
    EXPECT_EQ("", error);

    EXPECT_FALSE(storage.setCookies({lasting("kept", "1")}, &error));
    EXPECT_EQ(0u, error.rfind("the cookie file cannot be written (", 0)) << error;
    EXPECT_NE(std::string::npos, error.find(unwritable)) << error;
    // Although the save failed, both cookies are still held in memory for the run.
    EXPECT_EQ(2u, storage.cookies().size());

    error.clear();
    EXPECT_FALSE(storage.deleteCookie(lasting("kept", ""), &error));
    EXPECT_FALSE(error.empty());
    // The deletion takes effect in memory even though it could not be saved.
    EXPECT_EQ(1u, storage.cookies().size());
}

TEST_F(HTTPCookieStorageFileTest, AFileThatCannotBeReadIsCopiedAsideBeforeItIsSavedOver) {
    const struct {
        const char* name;
        const char* contents;
    } cases[] = {
        {"not a property list", "garbage"},
        {"not a list", "<plist><dict/></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.writeText("Cookies", c.contents);
        HTTPCookieStorage storage(path_);
        EXPECT_TRUE(storage.cookies().empty());

        std::string error;
        EXPECT_TRUE(storage.setCookies({lasting("kept", "1")}, &error)) << error;
        // The unreadable contents are kept in exactly one side copy, and the rewritten file reads
        // back with the new cookie.
        const std::vector<std::string> copies = folder_.unreadableCopiesOf("Cookies");
        ASSERT_EQ(1u, copies.size());
        EXPECT_EQ(c.contents, folder_.read(copies[0]));
        EXPECT_EQ(1u, HTTPCookieStorage(path_).cookies().size());
        // Removed so that the next case finds no earlier copy.
        std::filesystem::remove(copies[0]);
    }
}

TEST(HTTPCookieStorageTest, ADomainKeepsItsNewestCookiesUpToACapAndSoDoesTheWholeStore) {
    testsupport::TempFolder folder;
    HTTPCookieStorage storage((folder.path() / "Cookies").string());
    const std::size_t perDomain = HTTPCookieStorage::kMaximumCookiesPerDomain;
    const auto cookiesOf = [](const std::string& host, std::size_t count) {
        std::vector<HTTPCookie> made;
        for (std::size_t i = 0; i < count; ++i)
            made.push_back(
                parsed(("c" + std::to_string(i) + "=v").c_str(), ("http://" + host + "/").c_str()));
        return made;
    };

    EXPECT_TRUE(storage.setCookies(cookiesOf("other.example.com", 1)));
    // Twenty over the cap: c0 to c19 are the oldest and go, so the first cookie kept is c20.
    EXPECT_TRUE(storage.setCookies(cookiesOf("www.example.com", perDomain + 20)));
    const auto sent = storage.cookiesForURL(*URL::parse("http://www.example.com/"));
    ASSERT_EQ(sent.size(), perDomain);
    EXPECT_EQ(sent.front().name, "c20") << "the oldest went first";
    EXPECT_EQ(storage.cookiesForURL(*URL::parse("http://other.example.com/")).size(), 1u);

    // Whole domains more than the store holds push the oldest cookies out, whatever their domain.
    const std::size_t domains = HTTPCookieStorage::kMaximumCookies / perDomain + 1;
    // Every cookie set here is newer than the www and other cookies, so those are pushed out
    // first.
    for (std::size_t d = 0; d < domains; ++d)
        EXPECT_TRUE(storage.setCookies(cookiesOf("h" + std::to_string(d) + ".test", perDomain)));
    EXPECT_EQ(storage.cookies().size(), HTTPCookieStorage::kMaximumCookies);
    EXPECT_TRUE(storage.cookiesForURL(*URL::parse("http://other.example.com/")).empty());
    EXPECT_TRUE(storage.cookiesForURL(*URL::parse("http://www.example.com/")).empty());
    // For instance, with caps of 180 a domain and 3000 in all, domains is 17 and 3060 cookies are
    // added. The 60 oldest, all from h0, go, and h0 keeps 120.
    const std::size_t firstKept = domains * perDomain - HTTPCookieStorage::kMaximumCookies;
    const auto oldestDomain = storage.cookiesForURL(*URL::parse("http://h0.test/"));
    ASSERT_EQ(oldestDomain.size(), perDomain - firstKept);
    EXPECT_EQ(storage.cookiesForURL(*URL::parse("http://h" + std::to_string(domains - 1) + ".test/")).size(),
              perDomain);
}
