/*
 * Serves the token requests and status updates of an OAuth 1.0a provider from a loopback server.
 * Each routed request goes through answer, which holds the mutex for the whole request. It hands
 * out any scripted reply first. Otherwise check gathers the header's, query's and form body's
 * parameters, tests them and compares the HMAC-SHA1 signature that signature rebuilds.
 * answerChecked then issues a request token, trades a request token for an access token when the
 * PIN is right, or stores a status text.
 */
#include "tests/support/FakeOAuthProvider.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "platform/foundation/CalendarClock.h"

namespace testsupport {
namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

// Seconds a request's oauth_timestamp may lie before or after the calendar clock; 301 seconds off
// in either direction is refused.
constexpr double kTimestampTolerance = 300;

// Keeps letters, digits and "-._~" and writes every other byte as upper-case hex, as OAuth signing
// wants: '+' (byte 0x2B) gives "%2B", the digits taken from 0x2B >> 4 = 2 and 0x2B & 15 = 11.
std::string encoded(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kDigits[byte >> 4];
            out += kDigits[byte & 15];
        }
    }
    return out;
}

// A '%' not followed by two hex digits is kept as it stands. Form fields pass plusIsBlank true and
// header values pass false, since a '+' in a header stands for itself.
std::string decoded(std::string_view text, bool plusIsBlank) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::strtol(std::string(text.substr(i + 1, 2)).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += plusIsBlank && text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

/// Form fields ("a=1&b=2", "+" a blank): a field without "=" has an empty value.
void addFormFields(std::string_view text, Parameters& parameters) {
    // Empty fields, as between "&&", are skipped. Name and value are decoded separately, so an
    // encoded '=' or '&' survives in either.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view field = text.substr(start, end - start);
        const std::size_t equals = field.find('=');
        if (!field.empty())
            parameters.emplace_back(
                decoded(field.substr(0, equals), true),
                equals == std::string_view::npos ? "" : decoded(field.substr(equals + 1), true));
        start = end + 1;
    }
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

/// The items of an "OAuth" authorization value, decoded; nullopt for any other value.
std::optional<Parameters> headerItems(std::string_view value) {
    // An empty item, such as after a trailing comma or when nothing follows "OAuth ", has no '='
    // and rejects the whole value, as does any value not in double quotes.
    if (!value.starts_with("OAuth ")) return std::nullopt;
    value.remove_prefix(6);
    Parameters items;
    for (std::size_t start = 0; start <= value.size();) {
        std::size_t end = value.find(',', start);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view item = trimmed(value.substr(start, end - start));
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view quoted = item.substr(equals + 1);
        if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
        items.emplace_back(std::string(item.substr(0, equals)),
                           decoded(quoted.substr(1, quoted.size() - 2), false));
        start = end + 1;
    }
    return items;
}

// An SHA-1 digest is 20 bytes, which is 28 Base64 characters, so it fits the 64-byte buffer
// together with the NUL that EVP_EncodeBlock writes.
std::string base64(const unsigned char* bytes, unsigned int size) {
    unsigned char out[64] = {};
    EVP_EncodeBlock(out, bytes, static_cast<int>(size));
    return reinterpret_cast<char*>(out);
}

}  // namespace

FakeOAuthProvider::FakeOAuthProvider() : FakeOAuthProvider(Consumer()) {}

FakeOAuthProvider::FakeOAuthProvider(Consumer consumer) : consumer_(std::move(consumer)) {
    for (const char* path : {kRequestTokenPath, kAccessTokenPath, kStatusUpdatePath})
        http_.route(path, [this, path](const HttpRequest& request) { return answer(path, request); });
}

// Appends to any replies still queued for the path rather than replacing them.
void FakeOAuthProvider::scriptReplies(const std::string& path, std::vector<HttpReply> replies) {
    std::lock_guard lock(mutex_);
    auto& queue = scripted_[path];
    queue.insert(queue.end(), replies.begin(), replies.end());
}

void FakeOAuthProvider::setAnswersGzipped(bool gzipped) {
    std::lock_guard lock(mutex_);
    gzipped_ = gzipped;
}

std::vector<std::string> FakeOAuthProvider::statuses() const {
    std::lock_guard lock(mutex_);
    return statuses_;
}

std::vector<std::string> FakeOAuthProvider::refusals() const {
    std::lock_guard lock(mutex_);
    return refusals_;
}

std::optional<std::string> FakeOAuthProvider::accessTokenSecret(const std::string& token) const {
    std::lock_guard lock(mutex_);
    const auto found = accessTokens_.find(token);
    if (found == accessTokens_.end()) return std::nullopt;
    return found->second;
}

HttpReply FakeOAuthProvider::answer(const std::string& path, const HttpRequest& request) {
    std::lock_guard lock(mutex_);
    // Scripted replies skip every check, use up no nonce and ignore the gzip setting. operator[]
    // leaves an empty queue behind for a path never scripted.
    if (auto& queue = scripted_[path]; !queue.empty()) {
        HttpReply reply = queue.front();
        queue.pop_front();
        return reply;
    }
    Parameters parameters;
    std::string why;
    const std::optional<Signed> checked = check(path, request, parameters, why);
    // Refusals go out uncompressed even when gzipped_ is set.
    if (!checked) return refuse(why);
    HttpReply reply = answerChecked(path, *checked, parameters);
    reply.gzip = gzipped_;
    return reply;
}

HttpReply FakeOAuthProvider::answerChecked(const std::string& path, const Signed& request,
                                           const Parameters& parameters) {
    const auto oauth = [&](const char* name) {
        const auto found = request.oauth.find(name);
        return found == request.oauth.end() ? std::string() : found->second;
    };
    if (path == kRequestTokenPath) {
        if (oauth("oauth_callback") != "oob") return refuse("the callback is not oob");
        // Numbers come from the map's size: the first token is "rT1" with secret "rs+1/=", sent as
        // "rs%2B1%2F%3D".
        const std::string n = std::to_string(requestTokens_.size() + 1);
        const std::string token = "rT" + n, secret = "rs+" + n + "/=";
        requestTokens_[token] = secret;
        return HttpReply::withStatus(200, "oauth_token=" + token + "&oauth_token_secret=" + encoded(secret) +
                                              "&oauth_callback_confirmed=true");
    }
    if (path == kAccessTokenPath) {
        // check already found this token among requestTokens_, so erasing it lets each request
        // token be exchanged once only.
        if (oauth("oauth_verifier") != kPin) return refuse("wrong PIN");
        requestTokens_.erase(oauth("oauth_token"));
        // The first access token is "1-aT" with secret "as/1+&=", sent as "as%2F1%2B%26%3D";
        // access tokens are never erased.
        const std::string n = std::to_string(accessTokens_.size() + 1);
        const std::string token = n + "-aT", secret = "as/" + n + "+&=";
        accessTokens_[token] = secret;
        return HttpReply::withStatus(200, "oauth_token=" + token + "&oauth_token_secret=" + encoded(secret) +
                                              "&user_id=" + kUserId + "&screen_name=" + kScreenName);
    }
    // Only the status path gets here. The first "status" parameter is kept, whether it came from
    // the header, the query or the form.
    const auto status = std::find_if(parameters.begin(), parameters.end(),
                                     [](const auto& parameter) { return parameter.first == "status"; });
    if (status == parameters.end()) return refuse("no status");
    statuses_.push_back(status->second);
    return HttpReply::withStatus(200, "{\"id\":1}").header("Content-Type", "application/json");
}

std::optional<FakeOAuthProvider::Signed> FakeOAuthProvider::check(const std::string& path,
                                                                  const HttpRequest& request,
                                                                  Parameters& parameters, std::string& why) {
    const std::optional<Parameters> items = headerItems(request.header("Authorization"));
    if (!items) {
        why = "no OAuth authorization: " + request.header("Authorization");
        return std::nullopt;
    }
    Signed checked;
    std::string signature;
    // realm and oauth_signature stay out of the signed parameters. Every other header item is
    // signed, but only the oauth_ items go into checked.oauth for the checks.
    for (const auto& [name, value] : *items) {
        if (name == "realm") continue;
        if (name == "oauth_signature") {
            signature = value;
            continue;
        }
        parameters.emplace_back(name, value);
        if (name.starts_with("oauth_")) checked.oauth[name] = value;
    }
    const std::size_t mark = request.target.find('?');
    if (mark != std::string::npos)
        addFormFields(std::string_view(request.target).substr(mark + 1), parameters);
    if (request.header("Content-Type").starts_with("application/x-www-form-urlencoded"))
        addFormFields(request.body, parameters);

    const std::map<std::string, std::string>& oauth = checked.oauth;
    const auto field = [&](const char* name) { return oauth.count(name) ? oauth.at(name) : std::string(); };
    const std::string timestamp = field("oauth_timestamp");
    const double now = platform::CalendarClock::secondsSince1970();
    // Only the first failing check is reported, and a missing field reads as empty. The timestamp
    // must be digits only, so stod cannot throw. The nonce goes into nonces_ during its own check,
    // before the token and signature checks, so a request refused later has still used it up.
    if (field("oauth_consumer_key") != consumer_.key) {
        why = "unknown consumer";
    } else if (field("oauth_signature_method") != "HMAC-SHA1") {
        why = "signature method " + field("oauth_signature_method");
    } else if (oauth.count("oauth_version") && field("oauth_version") != "1.0") {
        why = "version " + field("oauth_version");
    } else if (timestamp.empty() || timestamp.find_first_not_of("0123456789") != std::string::npos ||
               std::fabs(std::stod(timestamp) - now) > kTimestampTolerance) {
        why = "timestamp " + timestamp;
    } else if (field("oauth_nonce").empty() || !nonces_.insert(field("oauth_nonce")).second) {
        why = "nonce used before: " + field("oauth_nonce");
    }
    if (!why.empty()) return std::nullopt;

    // A request token request carries no token, so its token secret stays empty. The access
    // exchange needs an unspent request token, and a status update needs an issued access token.
    if (path != kRequestTokenPath) {
        const auto& issued = path == kAccessTokenPath ? requestTokens_ : accessTokens_;
        const auto found = issued.find(field("oauth_token"));
        if (found == issued.end()) {
            why = "unknown token " + field("oauth_token");
            return std::nullopt;
        }
        checked.tokenSecret = found->second;
    }
    const std::string expected = this->signature(request.method, path, parameters, checked.tokenSecret);
    if (signature != expected) {
        why = "signature " + signature + " where " + expected + " was due";
        return std::nullopt;
    }
    return checked;
}

std::string FakeOAuthProvider::signature(const std::string& method, const std::string& path,
                                         const Parameters& parameters, const std::string& tokenSecret) const {
    // Sorted by encoded name, then by encoded value.
    std::multimap<std::string, std::string> sorted;
    // The multimap sorts by encoded name but keeps equal names in insertion order, so each run of
    // equal names is sorted again by value in a multiset.
    for (const auto& [name, value] : parameters) sorted.emplace(encoded(name), encoded(value));
    std::ostringstream normalized;
    for (auto group = sorted.begin(); group != sorted.end();) {
        const auto end = sorted.upper_bound(group->first);
        std::multiset<std::string> values;
        for (auto it = group; it != end; ++it) values.insert(it->second);
        for (const std::string& value : values)
            normalized << (normalized.tellp() > 0 ? "&" : "") << group->first << '=' << value;
        group = end;
    }
    // The base string is the method, then the encoded server URL with the path and no query, then
    // the parameter string encoded a second time, so a '%' in it shows as "%25".
    const std::string text = method + "&" + encoded(http_.origin() + path) + "&" + encoded(normalized.str());
    // With no token, as for a request token, the key ends in a bare '&'.
    const std::string key = encoded(consumer_.secret) + "&" + encoded(tokenSecret);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &size);
    return base64(digest, size);
}

// Runs with mutex_ already held by answer, so it takes no lock of its own.
HttpReply FakeOAuthProvider::refuse(const std::string& why) {
    refusals_.push_back(why);
    return HttpReply::withStatus(401, "Failed to validate oauth signature and token");
}

}  // namespace testsupport
