#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXAuthentication.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXKeychain.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXNetworkQueue.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/MD5.h"
#include "tests/Quillet/system/IsolatedSession.h"
#include "tests/Quillet/system/RequestOutcome.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace quillet {
namespace {

using platform::Ref;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::LoopbackServer;

std::string basic(const std::string& userAndPassword) { return "Basic " + base64forData(userAndPassword); }

/// The request's Digest answer (qop "auth", MD5), when it is one and is right for the user's
/// password in the realm.
std::optional<HXAuthentication::Challenge> rightDigest(const HttpRequest& request, const std::string& realm,
                                                       const std::string& user, const std::string& password) {
    const auto parsed = HXAuthentication::parseChallenges(request.header("Authorization"));
    if (!parsed || parsed->size() != 1 || (*parsed)[0].scheme != "digest") return std::nullopt;
    const HXAuthentication::Challenge& answer = (*parsed)[0];
    const std::string ha1 = platform::net::md5Hex(user + ":" + realm + ":" + password);
    const std::string ha2 = platform::net::md5Hex("GET:" + request.target);
    const std::string expected =
        platform::net::md5Hex(ha1 + ":" + answer.parameter("nonce") + ":" + answer.parameter("nc") + ":" +
                              answer.parameter("cnonce") + ":" + answer.parameter("qop") + ":" + ha2);
    if (answer.parameter("username") != user || answer.parameter("uri") != request.target ||
        answer.parameter("response") != expected)
        return std::nullopt;
    return answer;
}

/// A request's outcome, and a delegate that answers challenges later on the main loop, as a
/// person would: with the given user name and password, or by cancelling.
class Answerer : public testsupport::RequestOutcome {
public:
    Answerer(std::atomic<int>& asked, std::string username, std::string password)
        : asked_(asked), username_(std::move(username)), password_(std::move(password)) {}

    bool answersAuthenticationNeeded() const override { return true; }
    void authenticationNeededForRequest(HXHTTPRequest* request) override {
        ++asked_;
        Ref<HXHTTPRequest> held(request);
        platform::RunLoop::main().perform([this, held] {
            if (username_.empty()) return held->cancelAuthentication();
            held->setUsername(username_);
            held->setPassword(password_);
            held->retryUsingSuppliedCredentials();
        });
    }

private:
    std::atomic<int>& asked_;
    std::string username_;
    std::string password_;
};

class HXHTTPRequestAuthenticationTest : public ::testing::Test {
protected:
    /// A path that answers 200 to the Basic credentials `userAndPassword` (which may change) and
    /// challenges anything else.
    void protect(const std::string& path, const std::string& realm = "r") {
        server_.route(path, [this, realm](const HttpRequest& request) {
            std::lock_guard lock(mutex_);
            if (request.header("Authorization") == basic(accepted_))
                return HttpReply::withStatus(200, "welcome");
            return HttpReply::withStatus(401, "who?")
                .header("WWW-Authenticate", "Basic realm=\"" + realm + "\"");
        });
    }
    void accept(const std::string& userAndPassword) {
        std::lock_guard lock(mutex_);
        accepted_ = userAndPassword;
    }

    Ref<HXHTTPRequest> request(const std::string& url) {
        return Ref<HXHTTPRequest>(HXHTTPRequest::requestWithURL(url));
    }
    std::string run(HXHTTPRequest& request, testsupport::RequestOutcome& outcome) {
        outcome.listenTo(request);
        return outcome.runToEnd(request);
    }
    std::string run(HXHTTPRequest& request) {
        testsupport::RequestOutcome outcome;
        return run(request, outcome);
    }
    std::vector<std::string> authorizationsSent() const {
        std::vector<std::string> sent;
        for (const HttpRequest& request : server_.requests()) sent.push_back(request.header("Authorization"));
        return sent;
    }

    platform::AutoreleasePool pool_;
    testsupport::IsolatedSession session_;
    testsupport::TempFolder& documents_ = session_.documents();
    LoopbackServer server_;
    std::mutex mutex_;
    std::string accepted_ = "user:right";
};

TEST_F(HXHTTPRequestAuthenticationTest, CredentialsInTheURLAreTriedBeforeTheRequestsOwn) {
    protect("/p");
    accept("user:from url");
    const std::string url = "http://user:from%20url@127.0.0.1:" + std::to_string(server_.port()) + "/p";
    Ref<HXHTTPRequest> fetched = request(url);
    fetched->setUsername("user");
    fetched->setPassword("own");
    EXPECT_EQ("finished 200", run(*fetched));
    EXPECT_EQ((std::vector<std::string>{basic("user:own"), basic("user:from url")}), authorizationsSent());
    EXPECT_EQ("Basic", fetched->authenticationScheme());
    EXPECT_EQ("r", fetched->authenticationRealm());
}

TEST_F(HXHTTPRequestAuthenticationTest, AnEmptyUserNameOrPasswordIsSentWhileUnsetIsNone) {
    protect("/p");
    const struct {
        std::optional<std::string> user, password;
        std::string outcome;
        std::vector<std::string> sent;
    } cases[] = {
        {"", "pw", "finished 200", {basic(":pw")}},
        {"user", "", "finished 200", {basic("user:")}},
        {"", "", "finished 200", {basic(":")}},
        {std::nullopt, std::nullopt, "failed 3: Authentication needed", {""}},
        {"user", std::nullopt, "failed 3: Authentication needed", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.value_or("(unset)") + ":" + c.password.value_or("(unset)"));
        HXHTTPRequest::clearSession();
        accept(c.user.value_or("") + ":" + c.password.value_or(""));
        const std::size_t before = server_.requests().size();
        Ref<HXHTTPRequest> fetched = request(server_.url("/p"));
        if (c.user) fetched->setUsername(*c.user);
        if (c.password) fetched->setPassword(*c.password);
        EXPECT_EQ(c.outcome, run(*fetched));
        const std::vector<std::string> sent = authorizationsSent();
        EXPECT_EQ(c.sent, std::vector<std::string>(sent.begin() + static_cast<long>(before), sent.end()));
    }
}

TEST_F(HXHTTPRequestAuthenticationTest, AWrongPasswordWithNobodyToAskFailsWithCodeThree) {
    protect("/p");
    Ref<HXHTTPRequest> fetched = request(server_.url("/p"));
    fetched->setUsername("user");
    fetched->setPassword("wrong");
    EXPECT_EQ("failed 3: Authentication needed", run(*fetched));
    EXPECT_EQ(1, fetched->authenticationRetryCount());

    // Asked, a person who cancels ends it the same way.
    std::atomic<int> asked = 0;
    Answerer cancelling(asked, "", "");
    Ref<HXHTTPRequest> unanswered = request(server_.url("/p"));
    EXPECT_EQ("failed 3: Authentication needed", run(*unanswered, cancelling));
    EXPECT_EQ(1, asked.load());
}

/// A delegate that notes the questions and leaves them to the test to answer.
class Questioned : public testsupport::RequestOutcome {
public:
    bool answersAuthenticationNeeded() const override { return true; }
    void authenticationNeededForRequest(HXHTTPRequest* request) override { questions.emplace_back(request); }
    std::vector<Ref<HXHTTPRequest>> questions;
};

TEST_F(HXHTTPRequestAuthenticationTest, RequestsChallengedTogetherAskOnceAndShareTheAnswer) {
    protect("/a");
    protect("/b");
    Questioned first;
    Questioned second;
    Ref<HXHTTPRequest> a = request(server_.url("/a"));
    Ref<HXHTTPRequest> b = request(server_.url("/b"));
    first.listenTo(*a);
    second.listenTo(*b);
    a->startAsynchronous();
    b->startAsynchronous();
    // Both are challenged and have looked for credentials before anyone answers. Nothing reaches
    // the main loop meanwhile, so it looks in short passes.
    const auto challenged = [](HXHTTPRequest& r) { return r.authenticationNeeded() == 1 && r.complete(); };
    for (int pass = 0; pass < 6000 && !(challenged(*a) && challenged(*b)); ++pass)
        platform::RunLoop::main().runFor(0.01);
    ASSERT_TRUE(challenged(*a) && challenged(*b));
    platform::RunLoop::main().runFor(0.2);
    ASSERT_EQ(1u, first.questions.size() + second.questions.size());

    Ref<HXHTTPRequest> asked = first.questions.empty() ? second.questions[0] : first.questions[0];
    asked->setUsername("user");
    asked->setPassword("right");
    asked->retryUsingSuppliedCredentials();
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return !first.outcome.empty() && !second.outcome.empty(); }, 60));
    EXPECT_EQ("finished 200", first.outcome);
    EXPECT_EQ("finished 200", second.outcome);
    EXPECT_EQ(1u, first.questions.size() + second.questions.size());
}

TEST_F(HXHTTPRequestAuthenticationTest, ARequestWithoutADelegateAsksThroughItsQueue) {
    protect("/q");
    class QueueAnswerer : public HXNetworkQueueDelegate {
    public:
        bool answersAuthenticationNeeded() const override { return true; }
        void authenticationNeededForRequest(HXHTTPRequest* request) override {
            ++asked;
            request->setUsername("user");
            request->setPassword("right");
            request->retryUsingSuppliedCredentials();
        }
        int asked = 0;
    } answerer;
    Ref<HXNetworkQueue> queue(HXNetworkQueue::queue());
    queue->setDelegate(&answerer);
    Ref<HXHTTPRequest> queued = request(server_.url("/q"));
    queued->setUseCookiePersistence(false);
    queue->addOperation(queued.get());
    queue->go();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return queued->isFinished(); }, 60));
    EXPECT_FALSE(queued->error());
    EXPECT_EQ(200, queued->responseStatusCode());
    EXPECT_EQ(1, answerer.asked);
}

TEST_F(HXHTTPRequestAuthenticationTest, RefusedSessionCredentialsGiveWayToNewerOnesOfTheSameServer) {
    protect("/one");
    protect("/two");
    accept("user:old");
    Ref<HXHTTPRequest> earlier = request(server_.url("/one"));
    earlier->setUsername("user");
    earlier->setPassword("old");
    ASSERT_EQ("finished 200", run(*earlier));

    accept("user:new");
    Ref<HXHTTPRequest> later = request(server_.url("/two"));
    later->setUsername("user");
    later->setPassword("new");
    ASSERT_EQ("finished 200", run(*later));

    // Nothing of its own: the store's old entry for the address is refused, then dropped for the
    // newer one of the same server.
    const std::size_t before = server_.requests().size();
    Ref<HXHTTPRequest> again = request(server_.url("/one"));
    EXPECT_EQ("finished 200", run(*again));
    const std::vector<std::string> sent = authorizationsSent();
    EXPECT_EQ((std::vector<std::string>{basic("user:old"), basic("user:old"), basic("user:new")}),
              std::vector<std::string>(sent.begin() + static_cast<long>(before), sent.end()));
}

TEST_F(HXHTTPRequestAuthenticationTest,
       StoredCredentialsAnswerOnlyTheirOwnSchemeAndRealmAfterTheRequestsOwn) {
    // Basic realms "basic" (alice:right), "one" (alice:a) and "two" (bob:b); Digest realm "digest"
    // (bob:pw); all on one server.
    const auto basicRealm = [this](const std::string& path, const std::string& realm,
                                   const std::string& user) {
        server_.route(path, [realm, user](const HttpRequest& request) {
            if (request.header("Authorization") == basic(user)) return HttpReply::withStatus(200, "welcome");
            return HttpReply::withStatus(401).header("WWW-Authenticate", "Basic realm=\"" + realm + "\"");
        });
    };
    basicRealm("/basic", "basic", "alice:right");
    basicRealm("/one", "one", "alice:a");
    basicRealm("/two", "two", "bob:b");
    server_.route("/digest", [](const HttpRequest& request) {
        if (rightDigest(request, "digest", "bob", "pw")) return HttpReply::withStatus(200, "digested");
        return HttpReply::withStatus(401).header("WWW-Authenticate",
                                                 "Digest realm=\"digest\", qop=\"auth\", nonce=\"n\"");
    });
    // What each Authorization field sent said: "-" none, "B user:password", "D user".
    const auto said = [](const std::string& field) -> std::string {
        if (field.empty()) return "-";
        for (const char* known : {"alice:right", "alice:wrong", "alice:a", "bob:b", "bob:pw"})
            if (field == basic(known)) return std::string("B ") + known;
        const auto digest = HXAuthentication::parseChallenges(field);
        return digest && digest->size() == 1 ? "D " + (*digest)[0].parameter("username") : field;
    };
    struct Fetch {
        std::string path;
        std::optional<std::string> user, password;  // unset: none given
        bool presentsFirst;
        std::string outcome;
        std::vector<std::string> sent;
    };
    const struct {
        const char* name;
        std::vector<Fetch> fetches;
    } cases[] = {
        {"Basic right, then wrong",
         {{"/basic", "alice", "right", true, "finished 200", {"B alice:right"}},
          {"/basic",
           "alice",
           "wrong",
           true,
           "failed 3: Authentication needed",
           {"B alice:wrong", "B alice:wrong"}}}},
        {"Basic, then Digest",
         {{"/basic", "alice", "right", true, "finished 200", {"B alice:right"}},
          {"/digest", "bob", "pw", true, "finished 200", {"B bob:pw", "D bob"}}}},
        {"Digest, then Basic",
         {{"/digest", "bob", "pw", true, "finished 200", {"B bob:pw", "D bob"}},
          {"/basic", "alice", "right", true, "finished 200", {"-", "B alice:right"}}}},
        {"two realms on one server",
         {{"/one", "alice", "a", true, "finished 200", {"B alice:a"}},
          {"/two", "bob", "b", false, "finished 200", {"-", "B bob:b"}},
          {"/one", std::nullopt, std::nullopt, true, "finished 200", {"B alice:a"}},
          {"/two", std::nullopt, std::nullopt, true, "finished 200", {"B bob:b"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HXHTTPRequest::clearSession();
        for (const Fetch& fetch : c.fetches) {
            SCOPED_TRACE(fetch.path + " as " + fetch.user.value_or("nobody"));
            const std::size_t before = server_.requests().size();
            Ref<HXHTTPRequest> fetched = request(server_.url(fetch.path));
            if (fetch.user) fetched->setUsername(*fetch.user);
            if (fetch.password) fetched->setPassword(*fetch.password);
            fetched->setShouldPresentCredentialsBeforeChallenge(fetch.presentsFirst);
            EXPECT_EQ(fetch.outcome, run(*fetched));
            std::vector<std::string> sent;
            for (const std::string& field : authorizationsSent()) sent.push_back(said(field));
            EXPECT_EQ(fetch.sent,
                      std::vector<std::string>(sent.begin() + static_cast<long>(before), sent.end()));
        }
    }
}

TEST_F(HXHTTPRequestAuthenticationTest, DigestIsAnsweredAndAStaleNonceIsRenewed) {
    server_.route("/d", [](const HttpRequest& request) {
        const auto challenge = [](const std::string& nonce, bool stale) {
            return HttpReply::withStatus(401).header(
                "WWW-Authenticate", "Digest realm=\"lab\", qop=\"auth,auth-int\", nonce=\"" + nonce +
                                        "\", opaque=\"op\", algorithm=MD5" + (stale ? ", stale=true" : ""));
        };
        const auto answer = rightDigest(request, "lab", "user", "secret");
        if (!answer || answer->parameter("opaque") != "op") return challenge("first", false);
        if (answer->parameter("nonce") == "first") return challenge("second", true);
        return HttpReply::withStatus(200, "digested");
    });
    Ref<HXHTTPRequest> fetched = request(server_.url("/d?x=1"));
    fetched->setUsername("user");
    fetched->setPassword("secret");
    fetched->setShouldPresentCredentialsBeforeChallenge(false);
    EXPECT_EQ("finished 200", run(*fetched));
    EXPECT_EQ("Digest", fetched->authenticationScheme());
    EXPECT_EQ("digested", fetched->responseString());
    const auto last = HXAuthentication::parseChallenges(server_.requests().back().header("Authorization"));
    EXPECT_EQ("second", (*last)[0].parameter("nonce"));
    EXPECT_EQ("00000001", (*last)[0].parameter("nc"));
    EXPECT_EQ(3u, server_.requests().size());
}

TEST_F(HXHTTPRequestAuthenticationTest, ANonceThatIsAlwaysStaleIsRenewedAFewTimesThenTheRequestFails) {
    std::atomic<int> challenged = 0;
    server_.route("/stale", [&](const HttpRequest&) {
        return HttpReply::withStatus(401).header(
            "WWW-Authenticate",
            "Digest realm=\"r\", nonce=\"n" + std::to_string(++challenged) + "\", qop=\"auth\", stale=true");
    });
    // Its own credentials, and a delegate that would give them again when asked.
    std::atomic<int> asked = 0;
    Answerer answerer(asked, "user", "secret");
    Ref<HXHTTPRequest> fetched = request(server_.url("/stale"));
    fetched->setUsername("user");
    fetched->setPassword("secret");
    fetched->setTimeOutSeconds(10);
    EXPECT_EQ("failed 3: Authentication needed", run(*fetched, answerer));
    EXPECT_LE(server_.requests().size(), 8u);
    EXPECT_LE(fetched->authenticationRetryCount(), 6);
}

TEST_F(HXHTTPRequestAuthenticationTest, ChallengesThatCannotBeAnsweredFailWithCodeSeven) {
    const char* const challenges[] = {"Bearer realm=\"api\"",
                                      "Negotiate abc==",
                                      "Digest realm=\"x\", nonce=\"y\", qop=\"auth-int\"",
                                      "Digest realm=\"x\", nonce=\"y\", qop=auth, algorithm=SHA-256",
                                      "Basic realm=\"unterminated",
                                      ""};
    int n = 0;
    for (const char* challenge : challenges) {
        SCOPED_TRACE(challenge);
        const std::string path = "/c" + std::to_string(n++);
        HttpReply reply = HttpReply::withStatus(401);
        if (*challenge) reply.header("WWW-Authenticate", challenge);
        server_.reply(path, reply);
        Ref<HXHTTPRequest> fetched = request(server_.url(path));
        fetched->setUsername("user");
        fetched->setPassword("pw");
        EXPECT_EQ("failed 7: Failed to get authentication object from response headers", run(*fetched));
    }
}

TEST(HXAuthenticationChallenges, HeaderValuesSplitIntoChallengesAndParameters) {
    struct Case {
        std::string value;
        std::optional<std::string> parsed;  // "scheme{name=value,...}" per challenge
    };
    const auto describe = [](const std::vector<HXAuthentication::Challenge>& challenges) {
        std::string text;
        for (const auto& challenge : challenges) {
            text += challenge.scheme + "{";
            for (const auto& [name, value] : challenge.parameters) text += name + "=" + value + ";";
            text += "}";
        }
        return text;
    };
    const Case cases[] = {
        {"Basic realm=\"a, b\", Digest Realm=d, nonce=\"n\", qop=\"auth,auth-int\"",
         "basic{realm=a, b;}digest{realm=d;nonce=n;qop=auth,auth-int;}"},
        {"Newauth realm=\"apps\", type=1, title=\"Login to \\\"apps\\\"\", Basic realm=\"simple\"",
         "newauth{realm=apps;type=1;title=Login to \"apps\";}basic{realm=simple;}"},
        {"Negotiate abc==, Basic realm=x", "negotiate{}basic{realm=x;}"},
        {"NTLM", "ntlm{}"},
        {"NTLM TlRMTVNTUAACAAAA/w+a==, Basic realm=x", "ntlm{}basic{realm=x;}"},
        {"", ""},
        {"realm=\"x\"", std::nullopt},
        {"Basic realm=\"x", std::nullopt},
        {"Basic realm=\"x\\", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto parsed = HXAuthentication::parseChallenges(c.value);
        EXPECT_EQ(c.parsed, parsed ? std::optional(describe(*parsed)) : std::nullopt);
    }
}

TEST_F(HXHTTPRequestAuthenticationTest, AProxysChallengeIsAnsweredAndClearingTheSessionKeepsItsCredentials) {
    LoopbackServer proxy;
    proxy.route("http://origin.invalid/thing", [](const HttpRequest& request) {
        if (request.header("Proxy-Authorization") == basic("puser:ppass"))
            return HttpReply::withStatus(200, "proxied");
        return HttpReply::withStatus(407).header("Proxy-Authenticate", "Basic realm=\"gate\"");
    });
    const auto throughProxy = [&] {
        Ref<HXHTTPRequest> made = request("http://origin.invalid/thing");
        made->setProxyHost("127.0.0.1");
        made->setProxyPort(proxy.port());
        return made;
    };
    Ref<HXHTTPRequest> unknown = throughProxy();
    EXPECT_EQ("failed 3: Authentication needed", run(*unknown));  // the sheet cannot be shown

    Ref<HXHTTPRequest> answered = throughProxy();
    answered->setProxyUsername("puser");
    answered->setProxyPassword("ppass");
    EXPECT_EQ("finished 200", run(*answered));
    EXPECT_EQ("gate", answered->proxyAuthenticationRealm());

    protect("/p");
    Ref<HXHTTPRequest> server = request(server_.url("/p"));
    server->setUsername("user");
    server->setPassword("right");
    ASSERT_EQ("finished 200", run(*server));

    HXHTTPRequest::clearSession();
    const std::size_t proxied = proxy.requests().size();
    Ref<HXHTTPRequest> remembered = throughProxy();
    EXPECT_EQ("finished 200", run(*remembered));
    EXPECT_EQ(proxied + 1, proxy.requests().size());  // sent with the proxy's credentials at once
    Ref<HXHTTPRequest> forgotten = request(server_.url("/p"));
    EXPECT_EQ("failed 3: Authentication needed", run(*forgotten));
}

TEST_F(HXHTTPRequestAuthenticationTest, KeychainCredentialsOutliveTheSessionInAPrivateFileAndAreNeverLogged) {
    protect("/p");
    testsupport::LogCapture log;
    Ref<HXHTTPRequest> first = request(server_.url("/p"));
    first->setUsername("user");
    first->setPassword("right");
    first->setUseKeychainPersistence(true);
    first->setShouldPresentCredentialsBeforeChallenge(false);
    ASSERT_EQ("finished 200", run(*first));
    struct stat info {};
    ASSERT_EQ(0, ::stat(HXKeychain::path().c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);

    HXHTTPRequest::clearSession();
    Ref<HXHTTPRequest> second = request(server_.url("/p"));
    second->setUseKeychainPersistence(true);
    EXPECT_EQ("finished 200", run(*second));
    EXPECT_EQ(basic("user:right"), server_.requests().back().header("Authorization"));
    EXPECT_TRUE(HXKeychain::removeCredentials({false, "127.0.0.1", server_.port(), "http", "r"}));
    EXPECT_FALSE(HXKeychain::savedCredentials({false, "127.0.0.1", server_.port(), "http", "r"}));
    for (const std::string& line : log.lines()) EXPECT_EQ(std::string::npos, line.find("right")) << line;
}

TEST_F(HXHTTPRequestAuthenticationTest, AKeychainFileThatCannotBeReadIsReportedAndCopiedAsideBeforeASave) {
    const HXProtectionSpace space{false, "h", 1, "http", ""};
    const struct {
        const char* name;
        const char* contents;
        const char* reason;
    } cases[] = {
        {"not a property list", "garbage", "malformed property list"},
        {"not a list", "<plist><dict/></plist>", "not a list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        documents_.writeText(HXKeychain::path(), c.contents);
        std::string error;
        EXPECT_FALSE(HXKeychain::savedCredentials(space, &error));
        EXPECT_EQ(0u, error.rfind("the credentials file cannot be read (" + HXKeychain::path(), 0)) << error;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        error.clear();
        EXPECT_FALSE(HXKeychain::removeCredentials(space, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(documents_.unreadableCopiesOf(HXKeychain::path()).empty()) << "nothing was written yet";

        ASSERT_TRUE(HXKeychain::saveCredentials({"u", "secret"}, space, &error)) << error;
        const std::vector<std::string> copies = documents_.unreadableCopiesOf(HXKeychain::path());
        ASSERT_EQ(1u, copies.size());
        EXPECT_EQ(c.contents, documents_.read(copies[0]));
        const std::optional<HXCredentials> saved = HXKeychain::savedCredentials(space);
        ASSERT_TRUE(saved);
        EXPECT_EQ("secret", saved->password);
        std::filesystem::remove(copies[0]);
    }
}

TEST_F(HXHTTPRequestAuthenticationTest, CredentialsThatCannotBeSavedAreLoggedByTheRequestThatWorks) {
    protect("/p");
    documents_.writeText("plain", "a file where the documents folder should be");
    platform::FileLocations::setDocumentsPath((documents_.path() / "plain" / "Documents").string());
    std::string error;
    EXPECT_FALSE(HXKeychain::saveCredentials({"u", "secret"}, {false, "h", 1, "http", ""}, &error));
    EXPECT_EQ(0u, error.rfind("the credentials file cannot be written (", 0)) << error;
    EXPECT_EQ(std::string::npos, error.find("secret")) << error;

    testsupport::LogCapture log;
    Ref<HXHTTPRequest> fetched = request(server_.url("/p"));
    fetched->setUsername("user");
    fetched->setPassword("right");
    fetched->setUseKeychainPersistence(true);
    fetched->setShouldPresentCredentialsBeforeChallenge(false);
    EXPECT_EQ("finished 200", run(*fetched));
    int warnings = 0;
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(std::string::npos, line.find("right")) << line;
        if (line.rfind(
                "warning: HXHTTPRequest: credentials not saved: the credentials file cannot be written", 0) ==
            0)
            ++warnings;
    }
    EXPECT_EQ(1, warnings);
}

TEST_F(HXHTTPRequestAuthenticationTest, ACookieFileThatCannotBeReadIsCopiedAsideOrLeftAndTheRequestSaysSo) {
    const struct {
        const char* name;
        bool folder;  // a folder in the file's place can be neither read, copied nor replaced
        bool saved;
    } cases[] = {
        {"garbage", false, true},
        {"a folder", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(documents_.path() / "Cookies");
        if (c.folder)
            std::filesystem::create_directories(documents_.path() / "Cookies" / "inside");
        else
            documents_.writeText("Cookies", "garbage");
        platform::net::HTTPCookieStorage::releaseSharedHTTPCookieStorage();  // read again from the file
        server_.reply("/c", HttpReply::withStatus(200).header("Set-Cookie", "a=1; Max-Age=3600"));
        testsupport::LogCapture log;
        Ref<HXHTTPRequest> fetched = request(server_.url("/c"));
        testsupport::RequestOutcome outcome;
        outcome.listenTo(*fetched);
        fetched->setUseCookiePersistence(true);
        EXPECT_EQ("finished 200", outcome.runToEnd(*fetched));
        EXPECT_EQ(1u, platform::net::HTTPCookieStorage::sharedHTTPCookieStorage()->cookies().size())
            << "held for the run";
        platform::net::HTTPCookieStorage::releaseSharedHTTPCookieStorage();
        EXPECT_EQ(c.saved ? 1u : 0u,
                  platform::net::HTTPCookieStorage::sharedHTTPCookieStorage()->cookies().size());
        const std::vector<std::string> copies = documents_.unreadableCopiesOf("Cookies");
        ASSERT_EQ(c.folder ? 0u : 1u, copies.size());
        if (!c.folder) {
            EXPECT_EQ("garbage", documents_.read(copies[0]));
            std::filesystem::remove(copies[0]);
        }
        int warnings = 0;
        for (const std::string& line : log.lines())
            if (line.rfind(
                    "warning: HXHTTPRequest: cookies not saved: the unreadable cookie file is left as it is",
                    0) == 0)
                ++warnings;
        EXPECT_EQ(c.saved ? 0 : 1, warnings);
        platform::net::HTTPCookieStorage::releaseSharedHTTPCookieStorage();
    }
}

TEST_F(HXHTTPRequestAuthenticationTest, SessionCookiesReplaceTheirNamesakesAndClearingDeletesThem) {
    server_.reply("/c",
                  HttpReply::withStatus(200).header("Set-Cookie", "a=1; Path=/").header("Set-Cookie", "b=2"));
    Ref<HXHTTPRequest> fetched = request(server_.url("/c"));
    testsupport::RequestOutcome outcome;
    outcome.listenTo(*fetched);
    fetched->setUseCookiePersistence(true);
    ASSERT_EQ("finished 200", outcome.runToEnd(*fetched));
    ASSERT_EQ(2u, HXHTTPRequest::sessionCookies().size());

    platform::net::HTTPCookie replacement = HXHTTPRequest::sessionCookies()[0];
    replacement.value = "3";
    HXHTTPRequest::addSessionCookie(replacement);
    const auto cookies = HXHTTPRequest::sessionCookies();
    ASSERT_EQ(2u, cookies.size());
    EXPECT_EQ("b", cookies[0].name);
    EXPECT_EQ("3", cookies[1].value);

    const auto storage = platform::net::HTTPCookieStorage::sharedHTTPCookieStorage();
    EXPECT_EQ(2u, storage->cookies().size());
    HXHTTPRequest::clearSession();
    EXPECT_TRUE(HXHTTPRequest::sessionCookies().empty());
    EXPECT_TRUE(storage->cookies().empty());
}

}  // namespace
}  // namespace quillet
