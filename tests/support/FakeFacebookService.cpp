/*
 * Fakes the social network's Graph and REST endpoints on a loopback server, with one route per
 * path registered in the constructor. Handlers can run on the server's threads, so every piece of
 * recorded state (refusals, REST calls, POST bodies, scripted "/me" bodies) is touched only under
 * mutex_, and the getters return copies. The "/me" handler checks the request, then either records
 * a refusal or serves the next scripted body, and otherwise the fixed user.
 */
#include "tests/support/FakeFacebookService.h"

#include <cctype>
#include <cstdio>

namespace testsupport {

namespace {

/// Percent-escapes all but letters, digits and "-._~", as a query value must be.
std::string escaped(const std::string& text) {
    std::string out;
    // Iterating as unsigned char keeps bytes above 0x7F positive, as isalnum requires, and makes
    // %02X print exactly two digits; "a b+" becomes "a%20b%2B".
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for '%', two hex digits and the terminating NUL.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Every reply of the fake carries this content type, whatever its status.
HttpReply json(int status, std::string body) {
    return HttpReply::withStatus(status, std::move(body))
        .header("Content-Type", "text/javascript; charset=UTF-8");
}

}  // namespace

FakeFacebookService::FakeFacebookService() {
    http_.route(kMePath, [this](const HttpRequest& request) { return answerMe(request); });
    http_.route(std::string("/method/") + kExpireSessionMethod, [this](const HttpRequest& request) {
        const std::lock_guard lock(mutex_);
        // Everything from the '?' on is kept, so "/method/auth.expireSession?format=json" is
        // recorded as "auth.expireSession?format=json"; a target without a query records the bare
        // method name.
        const auto mark = request.target.find('?');
        restCalls_.push_back(std::string(kExpireSessionMethod) +
                             (mark == std::string::npos ? "" : request.target.substr(mark)));
        return json(200, "true");
    });
    http_.route(kFeedPath, [this](const HttpRequest& request) {
        const std::lock_guard lock(mutex_);
        // A non-POST is refused before its body is recorded, so postBodies() holds only POST
        // bodies.
        if (request.method != "POST") return json(400, R"({"error":{"message":"POST only"}})");
        postBodies_.push_back(request.body);
        return json(200, std::string(R"({"id":")") + kUserId + R"(_1"})");
    });
    // The page a browser is sent to for signing in: it signs in at once and sends the browser on
    // to the result URL, as the service does for a user who already granted the application.
    http_.route(kAuthorizePath, [](const HttpRequest& request) {
        // query() is compared with the escaped text, so the redirect URI must arrive
        // percent-escaped.
        if (request.query("redirect_uri") != "cfbkit%3A%2F%2Fsuccess")
            return HttpReply::withStatus(400, "unknown redirect_uri");
        return HttpReply::redirect(
            302, std::string("cfbkit://success#access_token=") + escaped(kToken) + "&expires_in=3600");
    });
}

void FakeFacebookService::scriptMe(std::vector<std::string> bodies) {
    const std::lock_guard lock(mutex_);
    scriptedMe_.insert(scriptedMe_.end(), bodies.begin(), bodies.end());
}

HttpReply FakeFacebookService::answerMe(const HttpRequest& request) {
    // The checks read only the request, so they run before the lock; the first that fails names
    // the refusal.
    std::string why;
    if (request.query("format") != "json")
        why = "format is not json";
    else if (request.query("sdk") != "ios")
        why = "no client name";
    else if (request.query("access_token") != escaped(kToken))
        why = "bad token: " + request.query("access_token");
    else if (request.header("User-Agent") != "FacebookConnect")
        why = "user agent " + request.header("User-Agent");
    const std::lock_guard lock(mutex_);
    if (!why.empty()) {
        refusals_.push_back(why);
        return json(400, R"({"error":{"type":"OAuthException","message":")" + why + R"("}})");
    }
    // Scripted bodies are served first in, first out, and each only once.
    if (!scriptedMe_.empty()) {
        std::string body = std::move(scriptedMe_.front());
        scriptedMe_.pop_front();
        return json(200, std::move(body));
    }
    return json(200, std::string(R"({"id":")") + kUserId + R"(","name":")" + kUserName + R"("})");
}

std::vector<std::string> FakeFacebookService::refusals() const {
    const std::lock_guard lock(mutex_);
    return refusals_;
}

std::vector<std::string> FakeFacebookService::restCalls() const {
    const std::lock_guard lock(mutex_);
    return restCalls_;
}

std::vector<std::string> FakeFacebookService::postBodies() const {
    const std::lock_guard lock(mutex_);
    return postBodies_;
}

}  // namespace testsupport
