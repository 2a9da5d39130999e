/*
 * Tests that the shared nav session forwards to the activated private session and the shared fetch
 * manager, and reports device features as unavailable. A second test checks that recording
 * sessions nest like a stack, each current while it lives.
 */
#include <gtest/gtest.h>

#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "tests/Quillet/core/session/SessionFixture.h"
#include "tests/support/RecordingNavHost.h"

namespace {

using platform::Value;

class CCNavSessionTest : public quillet::testing::SessionFixture {};

TEST_F(CCNavSessionTest, TheSharedOneReachesTheRunningSessionAndItsServices) {
    quillet::CCPrivateSession& running = activatedSession();
    quillet::CCNavSession& shared = quillet::CCNavSession::current();
    EXPECT_EQ(&shared.fetchQueue(),
              static_cast<quillet::CCFetchQueue*>(quillet::CCFetchManager::sharedInstance()));
    EXPECT_EQ(shared.serviceBaseURL(), running.serviceBaseURL());
    EXPECT_EQ(shared.reachabilityStatus(), running.reachabilityStatus());

    Value::Dictionary form{{"name", "Ann"}};
    shared.addCommonFieldsToFormModel(form);
    // The common fields add a latitude of "unavailable" here and leave fields already in the form
    // untouched.
    EXPECT_EQ(form["quillet-latitude"], Value("unavailable"));
    EXPECT_EQ(form["name"], Value("Ann"));

    const auto start =
        shared.notifyStartChallengeWithUrlString("quillet://startchallenge?challengeID=c1&gameConfigID=g1");
    ASSERT_TRUE(start);
    EXPECT_EQ(start, running.startChallengeURLForChallengeId("c1"));
    // Without gameConfigID, no start URL is returned, so both query parameters are required.
    EXPECT_FALSE(shared.notifyStartChallengeWithUrlString("quillet://startchallenge?challengeID=c1"));

    // What this device cannot do.
    EXPECT_FALSE(shared.isGameCenterSupportEnabled());
    EXPECT_FALSE(shared.isLocalPlayerAuthenticated());
    EXPECT_FALSE(shared.isProductKnown("coins"));
    for (int source : {0, 1, 2}) EXPECT_FALSE(shared.isImagePickerSourceAvailable(source)) << source;
    // SMS support is not forced off; it only has to match the private session's own answer.
    EXPECT_EQ(shared.isSMSMessagingSupported(), quillet::CCPrivateSession::isSMSMessagingSupported());
}

TEST_F(CCNavSessionTest, ARecordingSessionIsUsedWhileItLivesAndPutsBackTheOneBefore) {
    quillet::CCNavSession& shared = quillet::CCNavSession::current();
    {
        testsupport::RecordingNavSession outer;
        {
            testsupport::RecordingNavSession inner;
            EXPECT_EQ(&quillet::CCNavSession::current(), &inner);
        }
        // Destroying inner makes outer current again, not the shared session.
        EXPECT_EQ(&quillet::CCNavSession::current(), &outer);
    }
    EXPECT_EQ(&quillet::CCNavSession::current(), &shared);
}

}  // namespace
