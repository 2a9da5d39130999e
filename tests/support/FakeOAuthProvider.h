#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/LoopbackServer.h"

namespace testsupport {

/// Twitter's OAuth 1.0a side on a loopback server: request tokens for PIN verification ("oob"),
/// access tokens for the PIN it shows the user, and status updates. It checks every request as a
/// strict provider would, with code of its own over OpenSSL's HMAC-SHA1: the consumer key, the
/// signature method, a timestamp within 300 s of the calendar clock, a nonce not seen before, the
/// token it issued and the signature over the header's, the query's and a form body's parameters.
/// A request failing a check gets 401, and why is kept in refusals(). The secrets it issues hold
/// characters that must be percent-encoded.
class FakeOAuthProvider {
public:
    struct Consumer {
        std::string key = "cK3yOfTheGame0123456789";
        std::string secret = "cS3cretOfTheGame0123456789abcdefghijklmnop";
    };
    /// The PIN the authorize page shows and the access token exchange wants.
    static constexpr const char* kPin = "1234567";
    static constexpr const char* kUserId = "4711";
    static constexpr const char* kScreenName = "vantorals_player";
    static constexpr const char* kRequestTokenPath = "/oauth/request_token";
    static constexpr const char* kAccessTokenPath = "/oauth/access_token";
    static constexpr const char* kStatusUpdatePath = "/1/statuses/update.json";

    FakeOAuthProvider();
    explicit FakeOAuthProvider(Consumer consumer);
    FakeOAuthProvider(const FakeOAuthProvider&) = delete;
    FakeOAuthProvider& operator=(const FakeOAuthProvider&) = delete;

    const Consumer& consumer() const { return consumer_; }
    LoopbackServer& http() { return http_; }
    std::string origin() const { return http_.origin(); }

    /// The next requests for the path get these replies, in order, unchecked, before it answers
    /// itself again.
    void scriptReplies(const std::string& path, std::vector<HttpReply> replies);
    /// Its own answers come gzip-compressed.
    void setAnswersGzipped(bool gzipped);

    /// The status texts taken, in order.
    std::vector<std::string> statuses() const;
    /// Why requests were refused, in order.
    std::vector<std::string> refusals() const;
    /// The secret of an access token it issued (nullopt for any other token).
    std::optional<std::string> accessTokenSecret(const std::string& token) const;

private:
    /// A checked request's OAuth parameters and the secret of the token it carries.
    struct Signed {
        std::map<std::string, std::string> oauth;
        std::string tokenSecret;
    };
    HttpReply answer(const std::string& path, const HttpRequest& request);
    HttpReply answerChecked(const std::string& path, const Signed& request,
                            const std::vector<std::pair<std::string, std::string>>& parameters);
    /// The request's parameters and tokens when every check passes; else the reason in `why`.
    std::optional<Signed> check(const std::string& path, const HttpRequest& request,
                                std::vector<std::pair<std::string, std::string>>& parameters,
                                std::string& why);
    std::string signature(const std::string& method, const std::string& path,
                          const std::vector<std::pair<std::string, std::string>>& parameters,
                          const std::string& tokenSecret) const;
    HttpReply refuse(const std::string& why);

    const Consumer consumer_;
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<HttpReply>> scripted_;
    bool gzipped_ = false;
    std::set<std::string> nonces_;
    std::map<std::string, std::string> requestTokens_;  // token -> secret
    std::map<std::string, std::string> accessTokens_;
    std::vector<std::string> statuses_;
    std::vector<std::string> refusals_;
    /// Last, so its threads stop before anything they read goes away.
    LoopbackServer http_;
};

}  // namespace testsupport
