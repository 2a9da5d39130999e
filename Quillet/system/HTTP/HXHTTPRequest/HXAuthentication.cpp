/*
 * Parses "WWW-Authenticate" or "Proxy-Authenticate" challenges and answers one of them.
 * ChallengeReader splits a header value into schemes and parameters. fromResponse gathers the
 * challenges of every matching header and adopts the first it can answer, Digest before NTLM
 * before Basic. authorizationValue, or connectionLogin for NTLM, then presents the credentials and
 * marks the object used; after that, acceptsNewChallenge keeps the object only for a stale Digest
 * nonce. The mutex guards the nonce, its count and the used flag, since requests may share one
 * object.
 */
#include "Quillet/system/HTTP/HXHTTPRequest/HXAuthentication.h"

#include <openssl/rand.h>
#include <strings.h>

#include <cctype>
#include <cstdio>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "platform/bytes/Hex.h"
#include "platform/bytes/Text.h"
#include "platform/net/MD5.h"

namespace quillet {

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// HTTP token characters are letters, digits and the listed symbols; any other character ends a
// token.
bool isTokenCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte)) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

/// A quoted-string of the text: quotes and backslashes escaped.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

/// Reads the challenges of one header value, item by item.
class ChallengeReader {
public:
    explicit ChallengeReader(std::string_view text) : text_(text) {}

    // Each comma-separated item is either a name that starts a new challenge or name=value, a
    // parameter of the last challenge: Digest realm="x", nonce=abc, Basic gives two challenges.
    // Runs of commas and blanks are skipped, so empty items pass, but one malformed item rejects
    // the whole value.
    std::optional<std::vector<HXAuthentication::Challenge>> read() {
        std::vector<HXAuthentication::Challenge> challenges;
        while (true) {
            skip(" \t,");
            if (done()) return challenges;
            const std::string name = token();
            if (name.empty()) return std::nullopt;
            skip(" \t");
            // Only a real "=" makes a parameter; an "=" that is just padding up to the item's end
            // leaves the name a scheme.
            if (peek() == '=' && !isToken68Padding()) {
                // A parameter of the challenge before it.
                if (challenges.empty()) return std::nullopt;
                ++position_;
                skip(" \t");
                // An unquoted value may be empty, so realm= gives an empty value, not an error.
                std::optional<std::string> value = peek() == '"' ? quotedString() : std::optional(token());
                if (!value) return std::nullopt;
                challenges.back().parameters.emplace_back(platform::bytes::asciiLowercased(name),
                                                          std::move(*value));
                continue;
            }
            challenges.push_back({platform::bytes::asciiLowercased(name), {}});
            // A token68 (credentials-like data, such as NTLM's) may follow the scheme; no scheme
            // read here uses one.
            const std::size_t mark = position_;
            const std::string data = token68();
            skip(" \t");
            // In Digest realm="x" the token68 read is realm, and the real "=" after it sends
            // position_ back to mark so the next pass reads a parameter; otherwise the token68 is
            // dropped and its padding skipped, as in NTLM abc==.
            if (!data.empty() && peek() == '=' && !isToken68Padding())
                position_ = mark;  // it was the first parameter's name
            else
                while (peek() == '=') ++position_;
        }
    }

private:
    bool done() const { return position_ >= text_.size(); }
    char peek() const { return done() ? '\0' : text_[position_]; }
    void skip(std::string_view characters) {
        while (!done() && characters.find(text_[position_]) != std::string_view::npos) ++position_;
    }
    std::string token() {
        const std::size_t start = position_;
        while (!done() && isTokenCharacter(text_[position_])) ++position_;
        return std::string(text_.substr(start, position_ - start));
    }
    /// A token68 without its "=" padding: token characters and "/" (as in Base64).
    std::string token68() {
        const std::size_t start = position_;
        while (!done() && (isTokenCharacter(text_[position_]) || text_[position_] == '/')) ++position_;
        return std::string(text_.substr(start, position_ - start));
    }
    /// At an "=": whether only more "=" follow up to the item's end (token68 padding).
    bool isToken68Padding() const {
        // Looks ahead without moving: "==" followed by blanks and then a comma or the end is
        // padding, while "=x" is not.
        std::size_t at = position_;
        while (at < text_.size() && text_[at] == '=') ++at;
        while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t')) ++at;
        return at >= text_.size() || text_[at] == ',';
    }
    // Called at the opening quote. A backslash takes the next character as it is; a trailing
    // backslash or a missing closing quote gives nullopt.
    std::optional<std::string> quotedString() {
        ++position_;
        std::string value;
        while (!done()) {
            char c = text_[position_++];
            if (c == '"') return value;
            if (c == '\\') {
                if (done()) return std::nullopt;
                c = text_[position_++];
            }
            value += c;
        }
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

}  // namespace

// Returns the first exact match, so names must be given in lower case; an absent name gives an
// empty string, which only has() tells apart from an empty value.
std::string HXAuthentication::Challenge::parameter(std::string_view name) const {
    for (const auto& [key, value] : parameters)
        if (key == name) return value;
    return "";
}

bool HXAuthentication::Challenge::has(std::string_view name) const {
    for (const auto& entry : parameters)
        if (entry.first == name) return true;
    return false;
}

std::optional<std::vector<HXAuthentication::Challenge>> HXAuthentication::parseChallenges(
    std::string_view value) {
    return ChallengeReader(value).read();
}

// A malformed value is skipped without losing the challenges of other headers. Challenges of a
// preferred scheme are tried in header order, so when adopt refuses one, such as Digest with
// SHA-256, the next one is tried.
std::shared_ptr<HXAuthentication> HXAuthentication::fromResponse(const Headers& headers, bool proxy) {
    const char* field = proxy ? "Proxy-Authenticate" : "WWW-Authenticate";
    std::vector<Challenge> challenges;
    for (const auto& [name, value] : headers)
        if (strcasecmp(name.c_str(), field) == 0)
            if (std::optional<std::vector<Challenge>> parsed = parseChallenges(value))
                challenges.insert(challenges.end(), parsed->begin(), parsed->end());
    std::shared_ptr<HXAuthentication> made(new HXAuthentication);
    for (const char* preferred : {"digest", "ntlm", "basic"})
        for (const Challenge& challenge : challenges)
            if (challenge.scheme == preferred && made->adopt(challenge)) return made;
    return nullptr;
}

bool HXAuthentication::adopt(const Challenge& challenge) {
    if (challenge.scheme == "basic") {
        scheme_ = Scheme::Basic;
        realm_ = challenge.parameter("realm");
        return true;
    }
    if (challenge.scheme == "ntlm") {
        // libcurl carries the handshake, when it was built able to.
        if (!platform::net::HTTPStream::supportsConnectionLogins()) return false;
        scheme_ = Scheme::NTLM;
        return true;
    }
    // Digest needs a nonce, either no algorithm or MD5 in any case, and a qop list offering auth;
    // a Digest challenge without qop is refused.
    if (challenge.scheme != "digest" || !challenge.has("nonce")) return false;
    const std::string algorithm = platform::bytes::asciiLowercased(challenge.parameter("algorithm"));
    if (!algorithm.empty() && algorithm != "md5") return false;
    bool offersAuth = false;
    const std::string qop = platform::bytes::asciiLowercased(challenge.parameter("qop"));
    // Runs at least once. For "auth-int, auth" (14 characters): end 8 gives auth-int; then start 9
    // and end 14 give " auth", stripped to auth; start 15 ends the loop.
    for (std::size_t start = 0; start <= qop.size();) {
        const std::size_t end = std::min(qop.find(',', start), qop.size());
        std::string option = qop.substr(start, end - start);
        std::erase_if(option, [](char c) { return c == ' ' || c == '\t'; });
        offersAuth = offersAuth || option == "auth";
        start = end + 1;
    }
    if (!offersAuth) return false;
    scheme_ = Scheme::Digest;
    realm_ = challenge.parameter("realm");
    nonce_ = challenge.parameter("nonce");
    opaque_ = challenge.parameter("opaque");
    // A new nonce restarts the count, so its first use sends nc=00000001.
    nonceCount_ = 0;
    return true;
}

std::string HXAuthentication::schemeName() const {
    switch (scheme_) {
        case Scheme::Digest:
            return "Digest";
        case Scheme::NTLM:
            return "NTLM";
        case Scheme::Basic:
            break;
    }
    return "Basic";
}

// After use, the object is kept only when the response still prefers Digest in the same realm and
// some Digest challenge of the field says stale=true; it then takes the new nonce and opaque and
// counts as unused again.
bool HXAuthentication::acceptsNewChallenge(const Headers& headers, bool proxy) {
    std::lock_guard lock(mutex_);
    if (!used_) return true;
    if (scheme_ != Scheme::Digest) return false;
    const std::shared_ptr<HXAuthentication> fresh = fromResponse(headers, proxy);
    if (!fresh || fresh->scheme_ != Scheme::Digest || fresh->realm_ != realm_) return false;
    const char* field = proxy ? "Proxy-Authenticate" : "WWW-Authenticate";
    bool stale = false;
    for (const auto& [name, value] : headers)
        if (strcasecmp(name.c_str(), field) == 0)
            if (const auto parsed = parseChallenges(value))
                for (const Challenge& challenge : *parsed)
                    stale =
                        stale || (challenge.scheme == "digest" &&
                                  platform::bytes::asciiLowercased(challenge.parameter("stale")) == "true");
    if (!stale) return false;
    nonce_ = fresh->nonce_;
    opaque_ = fresh->opaque_;
    nonceCount_ = 0;
    used_ = false;
    return true;
}

std::optional<std::string> HXAuthentication::authorizationValue(const HXCredentials& credentials,
                                                                const std::string& method,
                                                                const std::string& target) {
    std::lock_guard lock(mutex_);
    if (scheme_ == Scheme::NTLM) return std::nullopt;
    // Set before the value is built, so a later challenge counts as a refusal of these
    // credentials.
    used_ = true;
    if (scheme_ == Scheme::Basic)
        return "Basic " + base64forData(credentials.username + ":" + credentials.password);
    // Eight random bytes make a 16-digit hex cnonce; if OpenSSL cannot supply them, no value is
    // produced.
    unsigned char random[8];
    if (RAND_bytes(random, sizeof random) != 1) return std::nullopt;
    const std::string cnonce =
        platform::bytes::hexEncode(std::string_view(reinterpret_cast<const char*>(random), sizeof random));
    char count[9];
    // Incremented first, so the first use of a nonce sends 00000001 and the third sends 00000003;
    // the nine bytes hold eight digits and the terminator.
    std::snprintf(count, sizeof count, "%08x", ++nonceCount_);
    // Digest with qop auth: HA1 is the MD5 hex of user:realm:password, HA2 that of method:target,
    // and the response hashes HA1:nonce:nc:cnonce:auth:HA2.
    const std::string ha1 =
        platform::net::md5Hex(credentials.username + ":" + realm_ + ":" + credentials.password);
    const std::string ha2 = platform::net::md5Hex(method + ":" + target);
    const std::string response =
        platform::net::md5Hex(ha1 + ":" + nonce_ + ":" + count + ":" + cnonce + ":auth:" + ha2);
    std::string value = "Digest username=" + quoted(credentials.username) + ", realm=" + quoted(realm_) +
                        ", nonce=" + quoted(nonce_) + ", uri=" + quoted(target) + ", response=\"" + response +
                        "\", algorithm=MD5, cnonce=\"" + cnonce + "\", nc=" + count + ", qop=auth";
    // opaque is echoed only when the challenge gave a non-empty one.
    if (!opaque_.empty()) value += ", opaque=" + quoted(opaque_);
    return value;
}

// Marks the object used, as authorizationValue does; the domain, user name and password pass as
// they are.
platform::net::HTTPConnectionLogin HXAuthentication::connectionLogin(const HXCredentials& credentials) {
    std::lock_guard lock(mutex_);
    used_ = true;
    return {credentials.domain, credentials.username, credentials.password};
}

}  // namespace quillet
