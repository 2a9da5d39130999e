#pragma once

#include <string>
#include <vector>

#include "Quillet/core/session/CCSessionTwitter.h"

namespace testsupport {

/// A navigation host's side of Twitter, writing down each page change it is asked for. Header-only:
/// the library it records for is the test binary's.
class RecordingTwitterHost : public quillet::CCTwitterDelegate {
public:
    void twitterSessionRequiredPageRefresh() override { calls.push_back("refresh"); }
    void twitterSessionRequiredPageRefreshWithUrl(const std::string& url) override {
        calls.push_back("refresh " + url);
    }
    void twitterUserLogin(const std::string& url) override { calls.push_back("login " + url); }

    std::vector<std::string> calls;
};

}  // namespace testsupport
