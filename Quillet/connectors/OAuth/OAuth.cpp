/*
 * Implements the OAuth client: signing, the two token exchanges and status posts. Each request
 * goes through `start`, which signs it, makes the client its delegate and records it in `running_`
 * with the member handlers for its end. `requestFinished` and `requestFailed` find that record
 * through `dispatch` and call the handler it names. For a token exchange, that handler takes the
 * tokens, sets `lastFailure_`, drops the record and tells the delegate. Each signing sets the
 * timestamp and nonce, which `oauth_base_components` then reads.
 */
#include "Quillet/connectors/OAuth/OAuth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "Quillet/connectors/OAuth/OATokenResponse.h"
#include "Quillet/connectors/OAuth/SHA1.h"
#include "Quillet/core/store/URLString.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXFormDataRequest.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/net/HTTPStream.h"

namespace quillet {
namespace {

// A function-local static shared by every client; `setTwitterOrigins` overwrites it for all of
// them.
OAuthTwitterOrigins& origins() {
    static OAuthTwitterOrigins shared;
    return shared;
}

std::string randomNonce() {
    std::random_device source;
    std::string bytes(32, '\0');
    // Each byte keeps the low 8 bits of a random_device value. The 32 bytes are then hashed into
    // 40 hexadecimal digits.
    for (char& byte : bytes) byte = static_cast<char>(source());
    return sha1Hex(bytes);
}

// Only 2xx counts; a request with no answer has status 0 and fails.
bool succeeded(const HXHTTPRequest& request) {
    return request.responseStatusCode() >= 200 && request.responseStatusCode() <= 299;
}

/// Why a token exchange failed, in the URL loading's terms where the network is the cause.
platform::Error exchangeFailure(const HXHTTPRequest& request) {
    namespace net = platform::net;
    // A timeout reported by the request layer becomes the URL loading's timeout.
    if (const std::optional<platform::Error>& error = request.error()) {
        if (error->domain() == NetworkRequestErrorDomain && error->code() == HXRequestTimedOutErrorType)
            return platform::Error(net::kURLErrorDomain, net::kURLErrorTimedOut, error->text());
        const platform::Error* cause = error->underlying();
        // Stream errors for a missing host, a refused connection or a timeout map to their URL
        // codes; others fall through.
        if (cause && cause->domain() == kHXHTTPStreamErrorDomain) {
            switch (cause->code()) {
                case net::HTTPStreamError::CannotFindHost:
                    return platform::Error(net::kURLErrorDomain, net::kURLErrorCannotFindHost, cause->text());
                case net::HTTPStreamError::CannotConnect:
                    return platform::Error(net::kURLErrorDomain, net::kURLErrorCannotConnectToHost,
                                           cause->text());
                case net::HTTPStreamError::TimedOut:
                    return platform::Error(net::kURLErrorDomain, net::kURLErrorTimedOut, cause->text());
                default:
                    break;
            }
        }
    }
    // An answer the server gave says more than what the request made of it.
    if (request.responseStatusCode() != 0 && !succeeded(request))
        return platform::Error(net::kURLErrorDomain, net::kURLErrorUnknown,
                               platform::format(request.responseStatusCode() >= 500
                                                    ? "The server failed to answer (status %d)."
                                                    : "The server refused the sign-in (status %d).",
                                                request.responseStatusCode()));
    // With no server status to go on, the request's own error is kept as it is.
    if (const std::optional<platform::Error>& error = request.error()) return *error;
    // Reached on a 2xx with no request error, that is, an answer `takeTokens` refused.
    return platform::Error(net::kURLErrorDomain, net::kURLErrorCannotDecodeContentData,
                           "The server's answer held no token");
}

}  // namespace

OAuth::OAuth(std::string consumerKey, std::string consumerSecret)
    : oauth_consumer_key_(std::move(consumerKey)), oauth_consumer_secret_(std::move(consumerSecret)) {}

// The delegate is cleared before the cancel, so a cancellation's report cannot reach the client
// being destroyed.
OAuth::~OAuth() {
    for (const Running& running : running_) {
        running.request->setDelegate(nullptr);
        running.request->cancel();
    }
}

const OAuthTwitterOrigins& OAuth::twitterOrigins() { return origins(); }

void OAuth::setTwitterOrigins(OAuthTwitterOrigins origins) { quillet::origins() = std::move(origins); }

void OAuth::setNonceSource(NonceSource source) { nonceSource_ = std::move(source); }

std::string OAuth::oAuthHeaderForMethod(const std::string& method, const std::string& url,
                                        const Parameters& params) {
    // A client that is not authorized signs with an empty token secret, making the key
    // "consumerSecret&".
    return oAuthHeaderForMethod(method, url, params, oauth_token_authorized_ ? oauth_token_secret_ : "");
}

std::string OAuth::oAuthHeaderForMethod(const std::string& method, const std::string& url,
                                        const Parameters& params, const std::string& tokenSecret) {
    const std::optional<platform::net::URL> address = platform::net::URL::parse(url);
    PF_ASSERT(address, "Invalid URL to sign: %s", url.c_str());
    // Whole seconds since 1970, floored before conversion.
    oauth_timestamp_ =
        std::to_string(static_cast<std::int64_t>(std::floor(platform::CalendarClock::secondsSince1970())));
    oauth_nonce_ = nonceSource_ ? nonceSource_() : randomNonce();

    // A parameter named like a field replaces it. Only OAuth's own parameters go in the header: the
    // others travel in the URL or the body, where the server reads them too.
    std::vector<OAParameter> fields = oauth_base_components();
    // A parameter that names a base field, such as oauth_nonce, replaces its value in both the
    // signature and the header.
    for (auto& field : fields)
        if (const auto given = params.find(field.first); given != params.end()) field.second = given->second;
    std::vector<OAParameter> signedParameters = fields;
    std::vector<OAParameter> items = fields;
    for (const auto& parameter : params) {
        // Fields already taken from `params` are not added a second time.
        if (std::any_of(fields.begin(), fields.end(),
                        [&](const OAParameter& field) { return field.first == parameter.first; }))
            continue;
        signedParameters.push_back(parameter);
        // Other OAuth parameters, such as oauth_callback or oauth_verifier, go into the header as
        // well as the signature. Plain ones, such as "status", are only signed.
        if (parameter.first.starts_with("oauth_")) items.push_back(parameter);
    }
    const std::string signature =
        provider_.signClearText(OASignatureBaseString(method, *address, signedParameters),
                                OASigningKey(oauth_consumer_secret_, tokenSecret));
    // The signature is added after signing, so it never covers itself.
    items.emplace_back("oauth_signature", signature);

    std::string header = "OAuth realm=\"\"";
    for (const auto& [name, value] : items)
        header += ", " + name + "=\"" + percentEscapedComponent(value) + "\"";
    return header;
}

std::vector<OAParameter> OAuth::oauth_base_components() const {
    std::vector<OAParameter> fields = {{"oauth_timestamp", oauth_timestamp_},
                                       {"oauth_nonce", oauth_nonce_},
                                       {"oauth_signature_method", provider_.name()},
                                       {"oauth_consumer_key", oauth_consumer_key_},
                                       {"oauth_version", "1.0"}};
    // Before authorization, oauth_token is absent here. The access-token exchange passes it
    // through `params` instead.
    if (oauth_token_authorized_) fields.emplace_back("oauth_token", oauth_token_);
    return fields;
}

void OAuth::asynchronousRequestTwitterToken() {
    // Clearing first makes the header below unsigned by any earlier token and leaves no stale
    // token if the exchange fails.
    oauth_token_authorized_ = false;
    oauth_token_.clear();
    oauth_token_secret_.clear();
    const std::string url = origins().site + "/oauth/request_token";
    // "oob" asks for PIN verification; as an oauth_ parameter, it goes into the header.
    start(HXHTTPRequest::requestWithURL(url), "GET",
          oAuthHeaderForMethod("GET", url, {{"oauth_callback", "oob"}}, ""),
          &OAuth::requestTwitterTokenFinished, &OAuth::requestTwitterTokenFailed);
}

void OAuth::asynchronousAuthorizeTwitterTokenWithVerifier(const std::string& verifier) {
    const std::string url = origins().site + "/oauth/access_token";
    // The request token from the first exchange is sent while the client is still unauthorized; a
    // success replaces it with the access token.
    const Parameters params = {{"oauth_token", oauth_token_}, {"oauth_verifier", verifier}};
    start(HXHTTPRequest::requestWithURL(url), "GET",
          oAuthHeaderForMethod("GET", url, params, oauth_token_secret_),
          &OAuth::requestAuthorizeTwitterTokenWithVerifierFinished,
          &OAuth::requestAuthorizeTwitterTokenWithVerifierFailed);
}

void OAuth::postTwitterMessage(const std::string& message) {
    const std::string url = origins().api + "/1/statuses/update.json";
    // A null request reaches `start`, whose assertion reports it.
    HXFormDataRequest* request = HXFormDataRequest::requestWithURL(url);
    // The message travels in the form body and is also signed as "status".
    if (request) request->setPostValue(message, "status");
    start(request, "POST", oAuthHeaderForMethod("POST", url, {{"status", message}}),
          &OAuth::postTwitterMessageSuccess, &OAuth::postTwitterMessageFail);
}

void OAuth::start(HXHTTPRequest* request, const std::string& method, const std::string& authorization,
                  Handler finished, Handler failed) {
    PF_ASSERT(request, "The Twitter origins must be http or https URLs");
    request->setRequestMethod(method);
    request->addRequestHeader("Authorization", authorization);
    // The client is the request's delegate until the request is forgotten or the client is
    // destroyed.
    request->setDelegate(this);
    // The Ref keeps the request alive while it runs. The record is added before starting, so
    // `dispatch` finds it whenever the request ends.
    running_.push_back({platform::Ref<HXHTTPRequest>(request), finished, failed});
    request->startAsynchronous();
}

void OAuth::requestFinished(HXHTTPRequest* request) { dispatch(request, &Running::finished); }

void OAuth::requestFailed(HXHTTPRequest* request) { dispatch(request, &Running::failed); }

// `end` picks either `Running::finished` or `Running::failed`, so both reports share one lookup.
void OAuth::dispatch(HXHTTPRequest* request, Handler Running::*end) {
    const auto found = std::find_if(running_.begin(), running_.end(),
                                    [&](const Running& running) { return running.request.get() == request; });
    // A request no longer recorded, for example one already forgotten, is ignored.
    if (found == running_.end()) return;
    // The handler is copied out because handlers erase the record, which would invalidate `found`.
    const Handler handler = (*found).*end;
    (this->*handler)(request);
}

void OAuth::forgetRequest(HXHTTPRequest* request) {
    std::erase_if(running_, [&](const Running& running) { return running.request.get() == request; });
}

void OAuth::tell(HXHTTPRequest* request, Callback callback) {
    // This holds the client alive through the callback, even if the delegate drops its last
    // reference.
    const platform::Ref<OAuth> self(this);  // the delegate may let go of this client
    // Forgetting first means the delegate sees no stale record and may start a new exchange at
    // once.
    forgetRequest(request);
    if (delegate_) (delegate_->*callback)(this);
}

bool OAuth::takeTokens(const HXHTTPRequest& request) {
    // A non-2xx answer or an unreadable body returns false before anything is parsed.
    if (!succeeded(request)) return false;
    const std::optional<std::string> text = request.responseString();
    if (!text) return false;
    std::string reason;
    std::optional<OATokenAnswer> answer = readTokenAnswer(*text, &reason);
    if (!answer) {
        platform::logMessage("OAuth: the provider's answer was refused: %s", reason.c_str());
        return false;
    }
    // One line for all the fields left aside, however many the provider sent.
    if (answer->unknownFields > 0)
        platform::logMessage("Got unknown key from provider response. Key: \"%s\", value: \"%s\"%s",
                             tokenAnswerTextForLog(answer->firstUnknownField.first).c_str(),
                             tokenAnswerTextForLog(answer->firstUnknownField.second).c_str(),
                             answer->unknownFields > 1
                                 ? platform::format(" (and %zu more)", answer->unknownFields - 1).c_str()
                                 : "");
    // Tokens are replaced only after the whole answer passed validation.
    oauth_token_ = std::move(answer->token);
    oauth_token_secret_ = std::move(answer->secret);
    // The id and screen name change only when given, so the request-token exchange leaves them as
    // they were.
    if (answer->userID) user_id_ = std::move(*answer->userID);
    if (answer->screenName) screen_name_ = std::move(*answer->screenName);
    return true;
}

void OAuth::requestTwitterTokenFinished(HXHTTPRequest* request) {
    const bool taken = takeTokens(*request);
    // This is recorded before the delegate is told, so the callback can read `lastFailure()`.
    noteExchange(*request, taken);
    tell(request, taken ? &OAuthTwitterCallbacks::requestTwitterTokenDidSucceed
                        : &OAuthTwitterCallbacks::requestTwitterTokenDidFail);
}

void OAuth::requestTwitterTokenFailed(HXHTTPRequest* request) {
    noteExchange(*request, false);
    tell(request, &OAuthTwitterCallbacks::requestTwitterTokenDidFail);
}

void OAuth::requestAuthorizeTwitterTokenWithVerifierFinished(HXHTTPRequest* request) {
    const bool taken = takeTokens(*request);
    // Authorization comes only with a taken access token. From then on, signing uses the token
    // secret and carries oauth_token.
    if (taken) oauth_token_authorized_ = true;
    noteExchange(*request, taken);
    tell(request, taken ? &OAuthTwitterCallbacks::authorizeTwitterTokenDidSucceed
                        : &OAuthTwitterCallbacks::authorizeTwitterTokenDidFail);
}

void OAuth::requestAuthorizeTwitterTokenWithVerifierFailed(HXHTTPRequest* request) {
    noteExchange(*request, false);
    tell(request, &OAuthTwitterCallbacks::authorizeTwitterTokenDidFail);
}

void OAuth::noteExchange(const HXHTTPRequest& request, bool taken) {
    if (taken)
        lastFailure_.reset();
    else
        lastFailure_ = exchangeFailure(request);
}

void OAuth::postTwitterMessageSuccess(HXHTTPRequest* request) {
    // A finished request with a non-2xx status is treated as a failure.
    if (!succeeded(*request)) return postTwitterMessageFail(request);
    forgetRequest(request);
}

// Posting never touches `lastFailure_` or the delegate; its outcome is only logged.
void OAuth::postTwitterMessageFail(HXHTTPRequest* request) {
    forgetRequest(request);
    platform::logMessage("postTwitterMessageFail");
    platform::logMessage("Status posted. HTTP result code: %d", request->responseStatusCode());
}

// `lastFailure_` and the running requests are left as they are.
void OAuth::forget() {
    oauth_token_authorized_ = false;
    oauth_token_.clear();
    oauth_token_secret_.clear();
    user_id_.clear();
    screen_name_.clear();
}

// The consumer key and the token are shown, but neither secret.
std::string OAuth::description() const {
    return platform::format("OAuth context object with consumer key \"%s\", token \"%s\". Authorized: %s",
                            oauth_consumer_key_.c_str(), oauth_token_.c_str(),
                            oauth_token_authorized_ ? "YES" : "NO");
}

}  // namespace quillet
