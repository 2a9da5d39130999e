#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "libs/nimbrellive/CLScoreServerPost.h"
#include "libs/nimbrellive/CLScoreServerRequest.h"
#include "libs/nimbrellive/CLScoreServerSettings.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/LoopbackServer.h"

namespace nimbrellive::testing {

/// Every message a post or a query told its delegate, in order.
class Outcomes : public CLScoreServerPostDelegate, public CLScoreServerRequestDelegate {
public:
    std::vector<std::string> heard;

    void scorePostOk(CLScoreServerPost*) override { heard.push_back("postOk"); }
    void scorePostFail(CLScoreServerPost*) override { heard.push_back("postFail"); }
    void scoreRequestOk(CLScoreServerRequest*) override { heard.push_back("requestOk"); }
    void scoreRequestRankOk(CLScoreServerRequest*) override { heard.push_back("rankOk"); }
    void scoreRequestFail(CLScoreServerRequest*) override { heard.push_back("requestFail"); }

    /// Runs the main loop until the delegate has heard `count` messages in all.
    void await(std::size_t count = 1) {
        platform::RunLoop::main().runUntil([&] { return heard.size() >= count; }, 30);
    }
};

/// A score server on loopback that the client is pointed at, and a device of a known identifier.
class ScoreServerTest : public ::testing::Test {
protected:
    ScoreServerTest() {
        CLScoreServerSettings::setHost("127.0.0.1:" + std::to_string(server_.port()));
        CLScoreServerSettings::setDeviceIdentifier("DEVICE 1");
    }
    ~ScoreServerTest() override { CLScoreServerSettings::setHost(""); }

    testsupport::LoopbackServer server_;
    Outcomes outcomes_;
};

/// The fields of a form body as the server reads them: split at "&" and "=", "+" a space,
/// percent escapes decoded.
std::vector<std::pair<std::string, std::string>> formFields(const std::string& body);

}  // namespace nimbrellive::testing
