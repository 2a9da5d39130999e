/*
 * Checks the fake social service's signature recipe against fixed expected digests for several
 * prefixes. It then checks that the service's signature and header checks, once switched on, turn
 * a status 0 answer into 3. The second test drives real POST exchanges through QueueFixture's
 * exchangeStatus on the main loop and changes the scripted session's headers between posts. It
 * ends by reading back what the service recorded.
 */
#include <gtest/gtest.h>

#include "Quillet/core/server/CCUrlServerData.h"
#include "platform/foundation/RunLoop.h"
#include "tests/Quillet/core/queues/QueueFixture.h"

namespace quillet::testing {
namespace {

using platform::Ref;
using testsupport::FakeSocialServer;

TEST(FakeSocialServerTest, SignaturesFollowTheServiceRecipe) {
    const FakeSocialServer service(FakeSocialServer::Identity{"APP1", "KEY1"});
    struct Case {
        const char* prefix;
        const char* signature;
    };
    const Case cases[] = {
        {"UDID-1", "f104083da4a39197684d3455e6f4250c"},        // the device secret header
        {"1", "75f93a69371a221298f062ecce0b25f0"},             // an obtained achievement
        {"", "3fbb27bfacc1d5012e065ce0c61ba6ad"},              // player info, achievement data
        {"12345.000000", "115a149d43b17abca9c3e8048308466d"},  // a score
        {"LB_Rome", "4cb7abc526fcfde9bbbefca8ef533d4c"},       // leaderboard data
    };
    for (const Case& c : cases) EXPECT_EQ(service.signature(c.prefix), c.signature) << c.prefix;
}

class FakeSocialServerChecksTest : public QueueFixture {
protected:
    int post(const std::string& path) { return exchangeStatus(path); }
};

TEST_F(FakeSocialServerChecksTest, SwitchedOnChecksRefuseWrongHeadersAndSignatures) {
    // good and forged carry the same signature, the one made for value 1; only forged's value
    // differs, so only a signature check can tell them apart.
    const std::string good = "achievement_obtained?achievementID=a&value=1&sig=" + service_.signature("1");
    const std::string forged = "achievement_obtained?achievementID=a&value=0&sig=" + service_.signature("1");
    // With checks off the service takes even the forged report.
    EXPECT_EQ(post(forged), 0);

    service_.setChecksSignatures(true);
    EXPECT_EQ(post(forged), 3);
    EXPECT_EQ(post(good), 0);

    // Header checks come on while the session still sends no headers, so the good, signed post is
    // refused.
    service_.setChecksHeaders(true);
    EXPECT_EQ(post(good), 3);
    session_->headers = {
        {"x-quillet-appid", "APP1"},        {"x-quillet-udid", "UDID-1"},
        {"x-quillet-uname", "x86_64"},      {"x-quillet-secret", service_.secretForDevice("UDID-1")},
        {"x-quillet-appversion", "1.0000"}, {"x-quillet-quilletversion", "2.3 build 0241"},
        {"x-quillet-connection", "wifi"}};
    EXPECT_EQ(post(good), 0);
    // Index 3 is the secret header: UDID-2's secret next to a udid header saying UDID-1 must be
    // refused.
    session_->headers[3].second = service_.secretForDevice("UDID-2");
    EXPECT_EQ(post(good), 3);

    // Three posts were taken, in order: forged with checks off, then good twice; hence values 0
    // then 1.
    const auto received = service_.received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].value, "0");
    EXPECT_EQ(received[1].value, "1");
}

}  // namespace
}  // namespace quillet::testing
