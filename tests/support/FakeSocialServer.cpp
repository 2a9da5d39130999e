/*
 * Fakes the social service under "/quillet/" on a loopback server. serve wraps each route's
 * handler. Under mutex_ it runs the header check and the signature check when they are switched
 * on, then hands out a queued scripted reply; only if none is queued does the handler run, after
 * the lock is released. Handlers answer through document, which wraps JSON text in the service's
 * envelope, and servePost routes record each accepted post for received().
 */
#include "tests/support/FakeSocialServer.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "platform/net/MD5.h"

namespace testsupport {

namespace {

constexpr const char* kSalt1 = "TidalMoorXI";
constexpr const char* kSalt2 = "Wopz7&";
constexpr const char* kLibraryVersion = "2.3 build 0241";

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

FakeSocialServer::FakeSocialServer() : FakeSocialServer(Identity{}) {}

FakeSocialServer::FakeSocialServer(Identity identity) : identity_(std::move(identity)) {
    serve("user_info", [this](const HttpRequest& request) {
        // Only a POST is recorded, with its body as the value; any method gets the player
        // document.
        if (request.method == "POST") record({"user_info", "", request.body});
        std::lock_guard lock(mutex_);
        return document("playerdata", playerData_);
    });
    servePost("achievement_obtained", "achievementID", "value", false);
    servePost("leaderboard_score_obtained", "leaderboardID", "value", false);
    servePost("challenge_result", "challengeID", "result", false);
    servePost("post_app_install", "offerID", "value", false);
    // Usage data and device token posts take the whole body as the value and carry no id.
    servePost("analytics", nullptr, nullptr, true);
    servePost("apns_device_token.apns", nullptr, nullptr, true);
    servePost("apns_off.apns", nullptr, nullptr, true);
    serve("leaderboard_data", [this](const HttpRequest&) { return document("leaderboard", "{}"); });
    serve("achievement_data",
          [this](const HttpRequest&) { return document("achievement", R"({"achievements":[]})"); });
    serve("game_center_leaderboards", [this](const HttpRequest&) { return document("gkleaderboard", "{}"); });
    serve("game_center_achievements", [this](const HttpRequest&) { return document("gkachievement", "{}"); });
    serve("challenge_start", [this](const HttpRequest&) { return document("uidesc", "{}"); });
    serve("buy_virtual_currency.cuid", [this](const HttpRequest& request) {
        if (request.method != "POST") return HttpReply::withStatus(405);
        record({"buy_virtual_currency.cuid", "", request.body});
        return document("uidesc", R"({"title":"Purchase"})");
    });
}

std::string FakeSocialServer::baseURL() const { return http_.url("/quillet/"); }

void FakeSocialServer::setChecksHeaders(bool on) {
    std::lock_guard lock(mutex_);
    checksHeaders_ = on;
}

void FakeSocialServer::setChecksSignatures(bool on) {
    std::lock_guard lock(mutex_);
    checksSignatures_ = on;
}

void FakeSocialServer::scriptReplies(const std::string& path, std::vector<HttpReply> replies) {
    std::lock_guard lock(mutex_);
    auto& queue = scripted_[path];
    queue.insert(queue.end(), replies.begin(), replies.end());
}

void FakeSocialServer::setPlayerData(const std::string& data) {
    std::lock_guard lock(mutex_);
    playerData_ = data;
}

// The data is stored here and read under the lock on every request, so calling setPage again for a
// name changes what later requests see.
void FakeSocialServer::setPage(const std::string& name, const std::string& data) {
    {
        std::lock_guard lock(mutex_);
        pages_[name] = data;
    }
    serve(name, [this, name](const HttpRequest&) {
        std::lock_guard lock(mutex_);
        return document("uidesc", pages_[name]);
    });
}

std::vector<FakeSocialServer::Received> FakeSocialServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

// With the default identity and the prefix "10", the hashed text is "10app1key1" followed by both
// salts, all lower-cased.
std::string FakeSocialServer::signature(const std::string& prefix) const {
    return platform::net::md5Hex(lowered(prefix + identity_.appId + identity_.secretKey + kSalt1 + kSalt2));
}

void FakeSocialServer::serve(const std::string& name, Handler handler) {
    http_.route("/quillet/" + name, [this, name, handler = std::move(handler)](const HttpRequest& request) {
        {
            std::lock_guard lock(mutex_);
            // Headers are checked before the signature. A route with no signature text passes the
            // signature check whatever its "sig".
            if (checksHeaders_ && !headersPass(request)) return HttpReply::withStatus(403, "bad headers");
            const std::optional<std::string> text = signedText(name, request);
            if (checksSignatures_ && text && request.query("sig") != signature(*text))
                return HttpReply::withStatus(403, "bad signature");
            // Scripted replies are handed out only after both checks pass; find adds no entry for
            // names never scripted.
            auto scripted = scripted_.find(name);
            if (scripted != scripted_.end() && !scripted->second.empty()) {
                HttpReply reply = scripted->second.front();
                scripted->second.pop_front();
                return reply;
            }
        }
        return handler(request);
    });
}

void FakeSocialServer::servePost(const std::string& name, const char* idKey, const char* valueKey,
                                 bool bodyIsValue) {
    // valueKey is null only where bodyIsValue is set, so query never gets a null key.
    serve(name, [this, name, idKey, valueKey, bodyIsValue](const HttpRequest& request) {
        if (request.method != "POST") return HttpReply::withStatus(405);
        record(
            {name, idKey ? request.query(idKey) : "", bodyIsValue ? request.body : request.query(valueKey)});
        return HttpReply::withStatus(200);
    });
}

bool FakeSocialServer::headersPass(const HttpRequest& request) const {
    const std::string udid = request.header("x-quillet-udid");
    const std::string connection = request.header("x-quillet-connection");
    // The device secret is the signature with the udid as prefix, so it differs per device.
    return request.header("x-quillet-appid") == identity_.appId && !udid.empty() &&
           request.header("x-quillet-secret") == secretForDevice(udid) &&
           request.header("x-quillet-quilletversion") == kLibraryVersion &&
           !request.header("x-quillet-appversion").empty() &&
           (connection == "cell" || connection == "wifi" || connection == "none");
}

std::optional<std::string> FakeSocialServer::signedText(const std::string& name,
                                                        const HttpRequest& request) const {
    // Each signed request signs one query value, or "1" for app installs. user_info and
    // achievement_data sign an empty prefix: the app id, the key and the salts alone.
    if (name == "achievement_obtained" || name == "leaderboard_score_obtained") return request.query("value");
    if (name == "challenge_result") return request.query("result");
    if (name == "leaderboard_data") return request.query("gameConfigID");
    if (name == "post_app_install") return std::string("1");
    if (name == "user_info" || name == "achievement_data") return std::string();
    return std::nullopt;
}

HttpReply FakeSocialServer::document(const std::string& type, const std::string& data) const {
    // data is pasted in unchanged, so it must be JSON text: document("leaderboard", "{}") at time
    // 1000 gives {"meta":{"type":"leaderboard","timestamp":1000},"data":{}}.
    const std::string body = R"({"meta":{"type":")" + type + R"(","timestamp":)" +
                             std::to_string(static_cast<long long>(std::time(nullptr))) + R"(},"data":)" +
                             data + "}";
    return HttpReply::withStatus(200, body).header("Content-Type", "application/json");
}

void FakeSocialServer::record(Received received) {
    std::lock_guard lock(mutex_);
    received_.push_back(std::move(received));
}

}  // namespace testsupport
