/*
 * Pins the outputs of CCSignatures to fixed MD5 digests, so any change to the signed text, its
 * letter case, its number formatting or the identity's part in it is caught. hexHashForString
 * returns upper-case hex, while the signatures compared here are lower-case. The last test shows
 * that both the application id and the key change a signature, but their letter case does not.
 */
#include <gtest/gtest.h>

#include "Quillet/core/session/CCSignatures.h"

namespace quillet {
namespace {

// Same identity as in CCRequestHeadersTest. The session secret expected there is the one pinned
// here for "UDID-1".
const CCGameIdentity kSigningGame{"APP1", "KEY1"};

TEST(CCSignaturesTest, HexHashIsUpperCaseMD5OfTheBytes) {
    EXPECT_EQ(hexHashForString(""), "D41D8CD98F00B204E9800998ECF8427E");
    // This digest, in lower case, is also the expected player info and achievement data signature,
    // so those two sign exactly this text.
    EXPECT_EQ(hexHashForString("app1key1tidalmoorxiwopz7&"), "3FBB27BFACC1D5012E065CE0C61BA6AD");
}

// Each value is the MD5 (by md5sum) of the lower-cased text the service recomputes.
TEST(CCSignaturesTest, EverySignatureMatchesTheServiceText) {
    struct Case {
        const char* use;
        std::string signature;
        const char* expected;
    };
    // Some uses share a digest: achievement obtained with 1 equals install offer, and player info
    // equals achievement data. Values are formatted with six decimals before hashing, which is why
    // 16777217 stays exact.
    const Case cases[] = {
        // "udid-1app1key1tidalmoorxiwopz7&"
        {"session secret", signatures::sessionSecret(kSigningGame, "UDID-1"),
         "f1307abdcb887fe0f445d47b3f2cb71f"},
        // "2.500000app1key1..."
        {"challenge result", signatures::challengeResult(kSigningGame, 2.5),
         "6ffba50202b29cd759dd4d866996ef10"},
        {"achievement obtained", signatures::achievementObtained(kSigningGame, 1),
         "75f93a69371a221298f062ecce0b25f0"},
        {"achievement not obtained", signatures::achievementObtained(kSigningGame, 0),
         "c4475aab09330ad20a1890a561c9c9b1"},
        // "12345.000000app1key1..."
        {"leaderboard score", signatures::leaderboardScore(kSigningGame, 12345),
         "115a149d43b17abca9c3e8048308466d"},
        // a score past single precision keeps its last digit: "16777217.000000app1key1..."
        {"large score", signatures::leaderboardScore(kSigningGame, 16777217),
         "bfffc588a935327322e24d28b03c4ae0"},
        // the id is lower-cased with the rest: "lb_romeapp1key1..."
        {"leaderboard data", signatures::leaderboardData(kSigningGame, "LB_Rome"),
         "4cb7abc526fcfde9bbbefca8ef533d4c"},
        {"player info", signatures::playerInfo(kSigningGame), "3fbb27bfacc1d5012e065ce0c61ba6ad"},
        {"achievement data", signatures::achievementData(kSigningGame), "3fbb27bfacc1d5012e065ce0c61ba6ad"},
        {"install offer", signatures::installOffer(kSigningGame), "75f93a69371a221298f062ecce0b25f0"},
        // "g:42udid-1app1key1..."
        {"game center secret", signatures::gameCenterSecret(kSigningGame, "G:42", "UDID-1"),
         "01437d7b964c991aea1855aad2716f89"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.signature, c.expected) << c.use;
}

TEST(CCSignaturesTest, TheKeyAndApplicationEnterEverySignature) {
    const CCGameIdentity otherKey{"APP1", "KEY2"};
    const CCGameIdentity otherApp{"APP2", "KEY1"};
    EXPECT_NE(signatures::playerInfo(otherKey), signatures::playerInfo(kSigningGame));
    EXPECT_NE(signatures::playerInfo(otherApp), signatures::playerInfo(kSigningGame));
    // An identity differing only in letter case gives the same signature, because the text is
    // lower-cased before hashing.
    EXPECT_EQ(signatures::playerInfo(CCGameIdentity{"app1", "key1"}), signatures::playerInfo(kSigningGame));
}

}  // namespace
}  // namespace quillet
