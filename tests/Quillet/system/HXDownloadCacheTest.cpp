#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "Quillet/system/HTTP/HXHTTPRequest/HXDownloadCache.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Ref.h"
#include "tests/Quillet/system/RequestOutcome.h"
#include "tests/support/Expect.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using platform::Ref;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::LoopbackServer;
using testsupport::TempFolder;

double now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string header(const HXDownloadCache::Headers& headers, const std::string& name) {
    for (const auto& [field, value] : headers)
        if (field == name) return value;
    return "<none>";
}

class HXDownloadCacheTest : public ::testing::Test {
protected:
    HXDownloadCacheTest() { cache_.setStoragePath(root()); }

    std::string root() const { return (folder_.path() / "cache").string(); }

    /// A GET of the path through the cache, adjusted by `adjust`, run to its end.
    Ref<HXHTTPRequest> fetch(const std::string& path,
                             const std::function<void(HXHTTPRequest&)>& adjust = {}) {
        Ref<HXHTTPRequest> request(HXHTTPRequest::requestWithURL(server_.url(path)));
        request->setDownloadCache(&cache_);
        if (adjust) adjust(*request);
        testsupport::RequestOutcome outcome;
        outcome.listenTo(*request);
        lastOutcome_ = outcome.runToEnd(*request);
        return request;
    }
    /// A request for the path that has not run.
    Ref<HXHTTPRequest> unsent(const std::string& path) {
        return Ref<HXHTTPRequest>(HXHTTPRequest::requestWithURL(server_.url(path)));
    }
    /// Writes an entry's files straight into the session store.
    void plant(const std::string& path, const platform::Value::Dictionary& headers, bool withHeaders = true,
               bool withData = true) {
        const std::string base = root() + "/SessionStore/" + HXDownloadCache::keyForRequest(*unsent(path));
        if (withData) folder_.writeText(base + ".cacheddata", "planted body");
        if (withHeaders) {
            EXPECT_TRUE(platform::PropertyList::writeFile(headers, base + ".cachedheaders",
                                                          platform::PropertyList::Format::Xml));
        }
    }

    platform::AutoreleasePool pool_;
    TempFolder folder_;
    HXDownloadCache cache_;
    LoopbackServer server_;
    std::string lastOutcome_;
};

TEST_F(HXDownloadCacheTest, WhatIsStoredFollowsTheStatusThePolicyAndTheCachingDirectives) {
    struct Case {
        std::string name;
        HttpReply reply;
        int policy;
        bool stored;
    };
    const Case cases[] = {
        {"plain 200", HttpReply::withStatus(200, "b"), HXUseDefaultCachePolicy, true},
        {"max-age", HttpReply::withStatus(200, "b").header("Cache-Control", "public, max-age=60"), 0, true},
        {"no-cache and no-store together",
         HttpReply::withStatus(200, "b").header("Cache-Control", "no-cache, no-store"), 0, false},
        {"no-store after another directive",
         HttpReply::withStatus(200, "b").header("Cache-Control", "private, No-Store"), 0, false},
        {"pragma in capitals", HttpReply::withStatus(200, "b").header("Pragma", "NO-CACHE"), 0, false},
        {"not found", HttpReply::withStatus(404, "b"), 0, false},
        {"a request that ignores the cache", HttpReply::withStatus(200, "b"), HXIgnoreCachePolicy, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/store" + std::to_string(n++);
        server_.reply(path, c.reply);
        Ref<HXHTTPRequest> request = fetch(path, [&](HXHTTPRequest& r) { r.setCachePolicy(c.policy); });
        EXPECT_EQ(c.stored, cache_.cachedHeadersForRequest(*request).has_value());
    }
    server_.reply("/posted", HttpReply::withStatus(200, "b"));
    Ref<HXHTTPRequest> posted = fetch("/posted", [](HXHTTPRequest& r) { r.appendPostData("x=1"); });
    EXPECT_FALSE(cache_.cachedHeadersForRequest(*posted));
}

TEST_F(HXDownloadCacheTest, StoredHeadersTakeTheMaximumAgeAndDropTheCompression) {
    HttpReply reply =
        HttpReply::withStatus(200, "the body").header("Expires", "Sun, 06 Nov 2095 08:49:37 GMT");
    reply.gzip = true;
    server_.reply("/aged", reply);
    const double before = now();
    Ref<HXHTTPRequest> aged = fetch("/aged", [](HXHTTPRequest& r) {
        r.setSecondsToCache(90.7);
        r.setCacheStoragePolicy(HXCachePermanentlyCacheStoragePolicy);
    });
    const std::string key = HXDownloadCache::keyForRequest(*aged);
    EXPECT_TRUE(fs::exists(root() + "/PermanentStore/" + key + ".cachedheaders"));
    const HXDownloadCache::Headers headers = *cache_.cachedHeadersForRequest(*aged);
    EXPECT_EQ("max-age=90", header(headers, "Cache-Control"));
    EXPECT_EQ("<none>", header(headers, "Expires"));
    EXPECT_EQ("<none>", header(headers, "Content-Encoding"));
    const std::string fetched = header(headers, "X-HXHTTPRequest-Fetch-date");
    EXPECT_NEAR(before, *dateFromRFC1123String(fetched), 2);
    EXPECT_EQ("the body", cache_.cachedResponseDataForRequest(*aged));

    server_.reply("/kept",
                  HttpReply::withStatus(200, "b").header("Expires", "Sun, 06 Nov 2095 08:49:37 GMT"));
    Ref<HXHTTPRequest> kept = fetch("/kept");
    EXPECT_EQ("Sun, 06 Nov 2095 08:49:37 GMT", header(*cache_.cachedHeadersForRequest(*kept), "Expires"));
    EXPECT_EQ("<none>", header(*cache_.cachedHeadersForRequest(*kept), "Cache-Control"));
}

TEST_F(HXDownloadCacheTest, KeysAndDatesAreFixedTexts) {
    Ref<HXHTTPRequest> request(HXHTTPRequest::requestWithURL("http://example.com/a?b=1"));
    EXPECT_EQ("AB55B561F5AB7C891E79CBA33AB7DF41", HXDownloadCache::keyForRequest(*request));
    EXPECT_EQ("Sun, 06 Nov 1994 08:49:37 GMT", HXDownloadCache::rfc1123StringFromDate(784111777));
    EXPECT_EQ("Thu, 01 Jan 1970 00:00:00 GMT", HXDownloadCache::rfc1123StringFromDate(0));
}

TEST_F(HXDownloadCacheTest, AStoredCopyIsCurrentUntilItExpires) {
    const std::string recently = HXDownloadCache::rfc1123StringFromDate(now() - 5);
    const std::string longAgo = HXDownloadCache::rfc1123StringFromDate(now() - 500);
    const std::string future = HXDownloadCache::rfc1123StringFromDate(now() + 500);
    struct Case {
        std::string name;
        platform::Value::Dictionary headers;
        bool current;
    };
    const Case cases[] = {
        {"nothing says when", {}, true},
        {"expires later", {{"Expires", future}}, true},
        {"expired", {{"Expires", longAgo}}, false},
        {"an expiry that is no date", {{"Expires", "0"}}, false},
        {"within its max-age",
         {{"Cache-Control", "max-age=100"}, {"X-HXHTTPRequest-Fetch-date", recently}},
         true},
        {"past its max-age",
         {{"Cache-Control", "max-age=100"}, {"X-HXHTTPRequest-Fetch-date", longAgo}},
         false},
        {"max-age after another directive",
         {{"Cache-Control", "public, max-age=100"}, {"X-HXHTTPRequest-Fetch-date", longAgo}},
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/current" + std::to_string(n++);
        plant(path, c.headers);
        EXPECT_EQ(c.current, cache_.isCachedDataCurrentForRequest(*unsent(path)));
    }
}

TEST_F(HXDownloadCacheTest, ReloadIfDifferentAsksTheServerAndKeepsTheCopyOnlyWhileItMatches) {
    std::atomic<int> asked = 0;
    std::string etag = "\"one\"";
    server_.route("/page", [&](const HttpRequest& request) {
        ++asked;
        if (request.header("If-None-Match") == etag) return HttpReply::withStatus(304);
        HttpReply reply = HttpReply::withStatus(200, "version " + etag);
        if (!etag.empty()) reply.header("Etag", etag);
        return reply.header("Last-Modified", "Sun, 06 Nov 1994 08:49:37 GMT");
    });
    EXPECT_FALSE(fetch("/page")->didUseCachedResponse());

    // A policy of 0 on a fresh cache is the cache's default, reload-if-different.
    Ref<HXHTTPRequest> again = fetch("/page");
    EXPECT_EQ("finished 200", lastOutcome_);
    EXPECT_TRUE(again->didUseCachedResponse());
    EXPECT_EQ("version \"one\"", again->responseString());
    HttpRequest sent = server_.requests().back();
    EXPECT_EQ("\"one\"", sent.header("If-None-Match"));
    EXPECT_EQ("Sun, 06 Nov 1994 08:49:37 GMT", sent.header("If-Modified-Since"));

    etag = "\"two\"";
    Ref<HXHTTPRequest> changed = fetch("/page");
    EXPECT_FALSE(changed->didUseCachedResponse());
    EXPECT_EQ("version \"two\"", changed->responseString());
    EXPECT_EQ("version \"two\"", cache_.cachedResponseDataForRequest(*changed));

    etag = "";  // an answer without an Etag cannot be matched with the copy
    Ref<HXHTTPRequest> untagged = fetch("/page");
    EXPECT_FALSE(untagged->didUseCachedResponse());
    EXPECT_EQ("version ", untagged->responseString());
    EXPECT_EQ(4, asked.load());
}

TEST_F(HXDownloadCacheTest, OnlyIfNotCachedAndOnFailureAnswerFromTheCopy) {
    server_.reply(
        "/once",
        HttpReply::withStatus(200, "stored body").header("Content-Type", "text/plain; charset=utf-8"));
    fetch("/once");
    const std::size_t sentBefore = server_.requests().size();
    Ref<HXHTTPRequest> offline =
        fetch("/once", [](HXHTTPRequest& r) { r.setCachePolicy(HXOnlyLoadIfNotCachedCachePolicy); });
    EXPECT_EQ("finished 200", lastOutcome_);
    EXPECT_EQ("stored body", offline->responseString());
    EXPECT_EQ(HXUTF8StringEncoding, offline->responseEncoding());
    EXPECT_EQ(sentBefore, server_.requests().size());

    HttpReply dropped;
    dropped.drop = HttpReply::Always;
    server_.reply("/once", dropped);
    Ref<HXHTTPRequest> failing =
        fetch("/once", [](HXHTTPRequest& r) { r.setCachePolicy(HXUseCacheIfLoadFailsCachePolicy); });
    EXPECT_EQ("finished 200", lastOutcome_);
    EXPECT_TRUE(failing->didUseCachedResponse());
    EXPECT_FALSE(failing->error());
    EXPECT_EQ("stored body", failing->responseString());
}

TEST_F(HXDownloadCacheTest, AHalfEntryOrAnUnreadableOneIsNeverServed) {
    struct Case {
        std::string name;
        bool withHeaders;
        bool withData;
        std::string headersFile;  // replaces the headers when not empty
        /// Stands in the headers' place instead.
        std::optional<TempFolder::Endless> endlessHeaders = std::nullopt;
    };
    const Case cases[] = {
        {"a body without headers", false, true, ""},
        {"headers without a body", true, false, ""},
        {"headers that are no property list", true, true, "<plist><dict><key>Etag"},
        {"headers that are no dictionary of strings", true, true,
         "<plist><dict><key>Etag</key><integer>3</integer></dict></plist>"},
        {"headers past the limit", true, true, "", TempFolder::Endless::Huge},
        {"headers linked to /dev/zero", true, true, "", TempFolder::Endless::LinkToZeroes},
        {"headers that are a FIFO", true, true, "", TempFolder::Endless::Fifo},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/half" + std::to_string(n++);
        server_.reply(path, HttpReply::withStatus(200, "from the server"));
        plant(path, {{"Etag", "x"}}, c.withHeaders, c.withData);
        if (!c.headersFile.empty())
            folder_.writeText(
                root() + "/SessionStore/" + HXDownloadCache::keyForRequest(*unsent(path)) + ".cachedheaders",
                c.headersFile);
        if (c.endlessHeaders)
            folder_.plantEndless(
                root() + "/SessionStore/" + HXDownloadCache::keyForRequest(*unsent(path)) + ".cachedheaders",
                *c.endlessHeaders);
        EXPECT_FALSE(cache_.cachedHeadersForRequest(*unsent(path)));
        EXPECT_FALSE(cache_.isCachedDataCurrentForRequest(*unsent(path)));
        Ref<HXHTTPRequest> request =
            fetch(path, [](HXHTTPRequest& r) { r.setCachePolicy(HXOnlyLoadIfNotCachedCachePolicy); });
        EXPECT_FALSE(request->didUseCachedResponse());
        EXPECT_EQ("from the server", request->responseString());
        // The answer replaced the broken entry with a whole one.
        EXPECT_EQ("from the server", cache_.cachedResponseDataForRequest(*request));
    }
}

// A stored body that is no regular file, or is past the limit, is not read: the answer comes from
// the server, and replaces it.
TEST_F(HXDownloadCacheTest, ABodyThatIsNoRegularFileOrPastTheLimitIsFetchedAgain) {
    int n = 0;
    for (const TempFolder::Endless kind :
         {TempFolder::Endless::Huge, TempFolder::Endless::LinkToZeroes, TempFolder::Endless::Fifo}) {
        SCOPED_TRACE(n);
        const std::string path = "/endless" + std::to_string(n++);
        server_.reply(path, HttpReply::withStatus(200, "from the server"));
        plant(path, {{"Etag", "x"}});
        folder_.plantEndless(
            root() + "/SessionStore/" + HXDownloadCache::keyForRequest(*unsent(path)) + ".cacheddata", kind);
        EXPECT_FALSE(cache_.cachedResponseDataForRequest(*unsent(path)));
        Ref<HXHTTPRequest> request =
            fetch(path, [](HXHTTPRequest& r) { r.setCachePolicy(HXOnlyLoadIfNotCachedCachePolicy); });
        EXPECT_FALSE(request->didUseCachedResponse());
        EXPECT_EQ("from the server", request->responseString());
        EXPECT_EQ("from the server", cache_.cachedResponseDataForRequest(*request));
    }
}

TEST_F(HXDownloadCacheTest, TheStoragePathPreparesPrivateFoldersAndEmptiesTheSessionStore) {
    plant("/session", {});
    const std::string permanent = root() + "/PermanentStore/ABC.cacheddata";
    folder_.writeText(permanent, "kept");
    const std::string stranger = root() + "/SessionStore/notes.txt";
    folder_.writeText(stranger, "kept");
    cache_.setStoragePath(root());
    EXPECT_FALSE(cache_.cachedResponseDataForRequest(*unsent("/session")));
    EXPECT_TRUE(fs::exists(permanent));
    EXPECT_TRUE(fs::exists(stranger));
    struct stat info {};
    ASSERT_EQ(0, ::stat((root() + "/SessionStore").c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);

    cache_.clearCachedResponsesForStoragePolicy(HXCachePermanentlyCacheStoragePolicy);
    EXPECT_FALSE(fs::exists(permanent));

    const std::string plainFile = folder_.writeText("plain", "x");
    EXPECT_RAISES(
        cache_.setStoragePath(plainFile), "FileExistsAtCachePath",
        "Cannot create a directory for the cache at '" + plainFile + "', because a file already exists");
    const std::string orphan = (folder_.path() / "missing" / "cache").string();
    EXPECT_RAISES(cache_.setStoragePath(orphan), "FailedToCreateCacheDirectory",
                  "Failed to create a directory for the cache at '" + orphan + "'");
}

TEST_F(HXDownloadCacheTest, ADefaultPolicyOfZeroMeansReloadIfDifferent) {
    cache_.setDefaultCachePolicy(HXOnlyLoadIfNotCachedCachePolicy);
    EXPECT_EQ(HXOnlyLoadIfNotCachedCachePolicy, cache_.defaultCachePolicy());
    cache_.setDefaultCachePolicy(HXUseDefaultCachePolicy);
    EXPECT_EQ(HXReloadIfDifferentCachePolicy, cache_.defaultCachePolicy());
}

}  // namespace
}  // namespace quillet
