#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/LoopbackServer.h"

namespace testsupport {

/// The social network's Graph and REST side on a loopback server. "/me" checks what a client sends
/// (the reply format, the client's name, the token it issued, the client's user agent) and answers
/// the user, or the bodies a test scripts; a refused check gets a Graph error and is kept in
/// refusals(). REST methods and POSTs are written down. Its sign-in page redirects the browser to the
/// result URL with the token.
class FakeFacebookService {
public:
    static constexpr const char* kUserId = "1000";
    static constexpr const char* kUserName = "Ada Quill";
    /// The token it issues: characters that must be escaped in a query.
    static constexpr const char* kToken = "AAA+b/c=d&e";
    static constexpr const char* kAuthorizePath = "/oauth/authorize";
    static constexpr const char* kMePath = "/me";
    static constexpr const char* kFeedPath = "/me/feed";
    static constexpr const char* kExpireSessionMethod = "auth.expireSession";

    FakeFacebookService();
    FakeFacebookService(const FakeFacebookService&) = delete;
    FakeFacebookService& operator=(const FakeFacebookService&) = delete;

    LoopbackServer& http() { return http_; }
    std::string origin() const { return http_.origin(); }

    /// The next "/me" requests that pass the checks get these bodies, in order; then the user again.
    void scriptMe(std::vector<std::string> bodies);

    /// Why requests were refused, in order.
    std::vector<std::string> refusals() const;
    /// The REST calls taken: the method, "?" and the query as sent.
    std::vector<std::string> restCalls() const;
    /// The bodies of the POSTs taken.
    std::vector<std::string> postBodies() const;

private:
    HttpReply answerMe(const HttpRequest& request);

    mutable std::mutex mutex_;
    std::deque<std::string> scriptedMe_;
    std::vector<std::string> refusals_;
    std::vector<std::string> restCalls_;
    std::vector<std::string> postBodies_;
    /// Last, so its threads stop before anything they read goes away.
    LoopbackServer http_;
};

}  // namespace testsupport
