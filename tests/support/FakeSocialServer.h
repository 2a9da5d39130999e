#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LoopbackServer.h"

namespace testsupport {

/// The social service as the library expects it, on a loopback server: the requests under
/// "/quillet/" answered with the service's envelopes, the "x-quillet-" headers and the request
/// signatures checked once switched on (a failed check answers 403), replies scripted ahead of the
/// catalogue's, and what the service took (achievements, scores, usage data, device tokens,
/// purchase records).
class FakeSocialServer {
public:
    /// The game's identity at the service.
    struct Identity {
        std::string appId = "APP1";
        std::string secretKey = "KEY1";
    };
    /// What the service took from one accepted post.
    struct Received {
        std::string request;  // "achievement_obtained", "leaderboard_score_obtained", "analytics", ...
        std::string id;       // the achievement, leaderboard, challenge or offer id ("" when none)
        std::string value;    // the value as sent, or the body for usage data, device tokens and purchases
    };

    /// The identity "APP1" with the secret key "KEY1".
    FakeSocialServer();
    explicit FakeSocialServer(Identity identity);
    FakeSocialServer(const FakeSocialServer&) = delete;
    FakeSocialServer& operator=(const FakeSocialServer&) = delete;

    LoopbackServer& http() { return http_; }
    /// "http://127.0.0.1:<port>/quillet/".
    std::string baseURL() const;

    /// Requests without the right "x-quillet-" headers get 403.
    void setChecksHeaders(bool on);
    /// Signed requests without the right "sig" get 403.
    void setChecksSignatures(bool on);

    /// The next requests for a path ("achievement_obtained") get these replies, in order, before
    /// the catalogue answers again.
    void scriptReplies(const std::string& path, std::vector<HttpReply> replies);
    /// The player document's "data" object (JSON text) that "user_info" answers with.
    void setPlayerData(const std::string& data);
    /// A screen description "<name>" (such as "profile.cuid") answers with this "data" object.
    void setPage(const std::string& name, const std::string& data);

    /// The posts taken, in order of arrival.
    std::vector<Received> received() const;

    /// The lower-case hex MD5 of the lower-cased text and the service's two salts, as every
    /// signature of the service is made: `prefix` + app id + secret key + salts.
    std::string signature(const std::string& prefix) const;
    /// The "x-quillet-secret" header a device with that identifier sends.
    std::string secretForDevice(const std::string& udid) const { return signature(udid); }

private:
    using Handler = LoopbackServer::Handler;
    /// Serves the path with the handler, after the checks and the scripted replies.
    void serve(const std::string& name, Handler handler);
    /// A signed post that takes something: checks its signature text and records it.
    void servePost(const std::string& name, const char* idKey, const char* valueKey, bool bodyIsValue);
    bool headersPass(const HttpRequest& request) const;
    /// The text the request's signature is made from (before the app id), or nullopt when the
    /// request carries no signature.
    std::optional<std::string> signedText(const std::string& name, const HttpRequest& request) const;
    HttpReply document(const std::string& type, const std::string& data) const;
    void record(Received received);

    const Identity identity_;
    mutable std::mutex mutex_;
    bool checksHeaders_ = false;
    bool checksSignatures_ = false;
    std::map<std::string, std::deque<HttpReply>> scripted_;
    std::string playerData_ = "{}";
    std::map<std::string, std::string> pages_;
    std::vector<Received> received_;
    /// Last, so its threads stop before anything they read goes away.
    LoopbackServer http_;
};

}  // namespace testsupport
