/*
 * Runs real HTTP exchanges of server data against a loopback server and checks the status each
 * reports to its delegate, the requests sent and what is kept from answers. TestSession is
 * installed as the session link for every test; it adds an app id header, can claim the old system
 * family and records URLs cleared from the fetch cache. The exchange helper starts a get or a
 * post, pumps the main run loop until the owner hears once, and checks that no operation is left
 * in progress. The main run loop runs on a manual clock set at 0, which is cleared afterwards.
 */
#include <gtest/gtest.h>

#include "Quillet/core/server/CCAbstractServerData.h"
#include "Quillet/core/server/CCPlayerData.h"
#include "Quillet/core/server/CCUIDescription.h"
#include "Quillet/core/server/CCUrlServerData.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/TLSConfiguration.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCertificateAuthority.h"

namespace quillet {
namespace {

using platform::Ref;
using platform::net::URL;
using testsupport::HttpReply;
using testsupport::LoopbackServer;

/// The owner of exchanges: the statuses it was told.
class Owner : public CCServerDataHTTPDelegate {
public:
    std::vector<int> statuses;
    void serverDataFinishedNetworkOpWithStatus(CCAbstractServerData*, int status) override {
        statuses.push_back(status);
    }
};

/// A session that adds one header and can say it runs the old system family.
class TestSession : public CCServerDataSessionLink {
public:
    bool oldSystem = false;
    std::vector<std::string> cleared;
    // Every request gets this header, and the request test checks it on all four.
    void addHeadersToURLRequest(platform::net::URLRequest& request) override {
        request.setOriginBoundValue("APP1", "x-quillet-appid");
    }
    bool is2dotXOSVersion() const override { return oldSystem; }
    void clearUrlFromFetchCache(const URL& url) override { cleared.push_back(url.absoluteString()); }
};

// Initialises the object with the URL, then hands ownership to the Ref.
template <class T>
Ref<T> made(const std::string& url) {
    auto* data = new T;
    data->initWithUrl(URL::parse(url));
    return Ref<T>::adopt(data);
}

class CCServerDataExchangeTest : public ::testing::Test {
protected:
    CCServerDataExchangeTest() {
        platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>(0));
        CCAbstractServerData::setSessionLink(session_);
    }
    ~CCServerDataExchangeTest() override {
        CCAbstractServerData::setSessionLink(nullptr);
        platform::RunLoop::main().setClock(nullptr);
        // Clears any CA file a TLS test added, so later tests do not trust its authority.
        platform::net::TLSConfiguration::setAdditionalCAFile("");
    }

    /// Runs one exchange to its report; the status told.
    int exchange(CCAbstractServerData* data, bool post) {
        Owner owner;
        post ? data->initiatePostWithDelegate(&owner) : data->initiateGetWithDelegate(&owner);
        // Waits at most 30 for the single report; if none arrives, the checks below fail and -1 is
        // returned.
        platform::RunLoop::main().runUntil([&] { return !owner.statuses.empty(); }, 30);
        EXPECT_EQ(owner.statuses.size(), 1u);
        EXPECT_FALSE(data->_networkOpInProgress);
        return owner.statuses.empty() ? -1 : owner.statuses[0];
    }

    platform::AutoreleasePool pool_;
    std::shared_ptr<TestSession> session_ = std::make_shared<TestSession>();
    LoopbackServer server_;
};

TEST_F(CCServerDataExchangeTest, HTTPStatusesMapToExchangeStatuses) {
    struct Case {
        int http;
        bool oldSystem;
        int status;
    };
    // 200 to 202 give 0; 204, 400, 404 and 500 give 3; 400 gives 7 only when the session claims
    // the old system; 410 gives 5.
    const Case cases[] = {{200, false, 0}, {201, false, 0}, {202, false, 0}, {204, false, 3}, {404, false, 3},
                          {400, false, 3}, {400, true, 7},  {410, false, 5}, {500, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.http);
        session_->oldSystem = c.oldSystem;
        server_.reply("/quillet/doc", HttpReply::withStatus(c.http, "{}"));
        Ref<CCLeaderboardData> data = made<CCLeaderboardData>(server_.url("/quillet/doc"));
        EXPECT_EQ(exchange(data.get(), false), c.status);
        // Each case makes a single attempt, whatever its status.
        EXPECT_EQ(data->_networkOpAttemptCount, 1);
    }
}

TEST_F(CCServerDataExchangeTest, FailuresReportTwoOrFourAfterANotFoundHead) {
    HttpReply cut = HttpReply::withStatus(404, "never sent");
    // The server sends the head and closes before the body.
    cut.closeAfterHead = true;
    server_.reply("/cut404", cut);
    HttpReply cut500 = HttpReply::withStatus(500, "never sent");
    cut500.closeAfterHead = true;
    server_.reply("/cut500", cut500);
    // A 404 head with a cut body gives 4, while a 500 head gives 2, as does a refused connection.
    EXPECT_EQ(exchange(made<CCLeaderboardData>(server_.url("/cut404")).get(), false), 4);
    EXPECT_EQ(exchange(made<CCLeaderboardData>(server_.url("/cut500")).get(), false), 2);
    const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/x";
    EXPECT_EQ(exchange(made<CCLeaderboardData>(refused).get(), false), 2);
    Owner owner;
    // An unsupported scheme reports 2 at once, without the run loop being pumped.
    made<CCLeaderboardData>("ftp://127.0.0.1/x")->initiateGetWithDelegate(&owner);
    EXPECT_EQ(owner.statuses, std::vector<int>{2});
}

TEST_F(CCServerDataExchangeTest, AnAnswerLongerThanServerDataCanBeFailsAndKeepsNothing) {
    // The answer is one byte over kMaximumAnswerBytes and is sent in 64 KiB chunks, so the limit
    // is hit part way through the stream.
    server_.reply("/long",
                  HttpReply::withStatus(200, std::string(CCAbstractServerData::kMaximumAnswerBytes + 1, ' '))
                      .inChunks(65536));
    Ref<CCLeaderboardData> request = made<CCLeaderboardData>(server_.url("/long"));
    EXPECT_EQ(exchange(request.get(), false), 2);
    // Nothing of the oversized answer is kept.
    EXPECT_FALSE(request->updatedDataAvailable());
}

TEST_F(CCServerDataExchangeTest, ARedirectedBodilessPostReportsSixWhateverTheAnswer) {
    server_.reply("/quillet/score", HttpReply::redirect(302, "/quillet/elsewhere"));
    server_.reply("/quillet/elsewhere", HttpReply::withStatus(200));
    // A CCNullPost posted to a redirected URL gives 6, while a CCLeaderboardData posted to the
    // same URL follows through to the 200 and gives 0.
    EXPECT_EQ(exchange(made<CCNullPost>(server_.url("/quillet/score")).get(), true), 6);
    EXPECT_EQ(exchange(made<CCLeaderboardData>(server_.url("/quillet/score")).get(), true), 0);
}

TEST_F(CCServerDataExchangeTest, RequestsCarryMethodBodyAndHeaders) {
    server_.reply("/quillet/user_info", HttpReply::withStatus(200, "{}"));
    server_.reply("/quillet/j_spring_security_check", HttpReply::withStatus(200));
    server_.reply("/quillet/profile.cuid", HttpReply::withStatus(200));

    Ref<CCPlayerData> player = made<CCPlayerData>(server_.url("/quillet/user_info?sig=S"));
    // Goods set before posting become the JSON body that is compared with _postData below.
    player->setGoods(platform::Value::Dictionary{{"gem", 2}});
    exchange(player.get(), true);
    Ref<CCNullPost> login = made<CCNullPost>(server_.url("/quillet/j_spring_security_check"));
    login->_timeStamp = 7;
    exchange(login.get(), true);
    // tab stays a raw pointer for init and the exchanges after the Ref owns the page; the page is
    // fetched, then posted.
    auto* tab = new CCUIDescription;
    Ref<CCUIDescription> page = Ref<CCUIDescription>::adopt(tab);
    tab->initWithURL(URL::parse(server_.url("/quillet/profile.cuid")), 100, 0, 2);
    exchange(tab, false);
    exchange(tab, true);

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/quillet/user_info?sig=S");
    // A player posts its _postData as JSON with no ui header.
    EXPECT_EQ(requests[0].body, *player->_postData);
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_FALSE(requests[0].hasHeader("x-quillet-uiview"));
    // A null post sends its envelope text, holding only meta, as form-encoded content.
    EXPECT_EQ(requests[1].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].body, R"({"meta":{"type":"nullpost","timestamp":7}})");
    EXPECT_EQ(requests[2].method, "GET");
    EXPECT_EQ(requests[2].header("Content-Type"), "application/json");
    for (const auto& request : requests) EXPECT_EQ(request.header("x-quillet-appid"), "APP1");
    // Both exchanges of the ui description carry the quillet-tab header.
    for (int i : {2, 3}) EXPECT_EQ(requests[i].header("x-quillet-uiview"), "quillet-tab");
    EXPECT_TRUE(tab->_doNotCacheOverride);
}

TEST_F(CCServerDataExchangeTest, AnswersAreKeptForTheOwnerAndReadAsServerData) {
    server_.reply(
        "/quillet/user_info",
        HttpReply::withStatus(200, R"({"meta":{"type":"playerdata","timestamp":1},"data":{"badge":4}})"));
    Ref<CCLeaderboardData> request = made<CCLeaderboardData>(server_.url("/quillet/user_info"));
    EXPECT_EQ(exchange(request.get(), false), 0);
    ASSERT_TRUE(request->updatedDataAvailable());
    // The answer is read as the type its own envelope names, a player rather than the leaderboard
    // class that asked, and it takes over the request's URL.
    auto* answer = dynamic_cast<CCPlayerData*>(request->serverDataFromUpdatedData());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->badge(), 4);
    EXPECT_EQ(answer->_url, request->_url);

    server_.reply("/quillet/garbage", HttpReply::withStatus(200, "<html>"));
    Ref<CCLeaderboardData> garbage = made<CCLeaderboardData>(server_.url("/quillet/garbage"));
    exchange(garbage.get(), false);
    // An answer that is not an envelope gives back the request object itself.
    EXPECT_EQ(garbage->serverDataFromUpdatedData(), garbage.get());
}

TEST_F(CCServerDataExchangeTest, AMovedPageTakesItsFinalURLAndLeavesTheFetchCache) {
    server_.reply("/quillet/old.cuid", HttpReply::redirect(301, "/quillet/new.cuid"));
    server_.reply("/quillet/new.cuid", HttpReply::withStatus(200));
    auto* page = new CCUIDescription;
    Ref<CCUIDescription> held = Ref<CCUIDescription>::adopt(page);
    page->initWithURL(URL::parse(server_.url("/quillet/old.cuid")), 0, 0);
    EXPECT_EQ(exchange(page, false), 0);
    // After a 301 the page adopts the final URL, and the session is told to clear that final URL
    // rather than the old one.
    EXPECT_EQ(page->_url->absoluteString(), server_.url("/quillet/new.cuid"));
    EXPECT_EQ(session_->cleared, std::vector<std::string>{server_.url("/quillet/new.cuid")});
}

TEST_F(CCServerDataExchangeTest, ClearingTheDelegateSilencesTheExchange) {
    HttpReply slow = HttpReply::withStatus(200);
    slow.delaySeconds = 0.1;
    server_.reply("/slow", slow);
    Owner silenced;
    Ref<CCLeaderboardData> data = made<CCLeaderboardData>(server_.url("/slow"));
    // The delegate is cleared while the 0.1 s reply is still pending.
    data->initiateGetWithDelegate(&silenced);
    data->clearDelegate();
    // A second exchange to the same slow path pumps the run loop long enough for the first reply
    // to arrive, and the silenced owner still hears nothing.
    exchange(made<CCLeaderboardData>(server_.url("/slow")).get(), false);
    EXPECT_TRUE(silenced.statuses.empty());
}

TEST_F(CCServerDataExchangeTest, AServiceOverTLSIsVerified) {
    testsupport::TestCertificateAuthority authority;
    LoopbackServer secure(authority);
    secure.reply("/quillet/doc", HttpReply::withStatus(200));
    // Before the authority's certificate is added, the exchange fails with 2; once the CA file
    // holds it, the same request gives 0.
    EXPECT_EQ(exchange(made<CCLeaderboardData>(secure.url("/quillet/doc")).get(), false), 2);
    testsupport::TempFolder folder;
    platform::net::TLSConfiguration::setAdditionalCAFile(
        folder.writeText("ca.pem", authority.certificatePem()));
    EXPECT_EQ(exchange(made<CCLeaderboardData>(secure.url("/quillet/doc")).get(), false), 0);
}

}  // namespace
}  // namespace quillet
