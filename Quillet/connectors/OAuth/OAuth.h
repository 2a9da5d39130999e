#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/connectors/OAuth/OAHMAC_SHA1SignatureProvider.h"
#include "Quillet/connectors/OAuth/OASignatureBaseString.h"
#include "Quillet/connectors/OAuth/OAuthTwitterCallbacks.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequestDelegate.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/net/URLConnection.h"

namespace quillet {

class HXHTTPRequest;

/// Where the Twitter requests go: the site answers the token exchanges, the API takes status updates.
struct OAuthTwitterOrigins {
    std::string site = "https://twitter.com";
    std::string api = "https://api.twitter.com";
};

/// A Twitter client of OAuth 1.0a, signing with HMAC-SHA1 and verifying by PIN ("oob"): it keeps the
/// application's consumer key and secret and the user's token, signs requests, trades a request
/// token and the PIN for an access token, posts status updates, and keeps the token in the user's
/// preferences. An exchange succeeds only with a 2xx answer that carries both a token and its
/// secret; any other answer changes nothing.
/// Threads: main thread only; the exchanges report there.
class OAuth : public platform::Object,
              public platform::net::URLConnectionDelegate,
              private HXHTTPRequestDelegate {
public:
    PF_NO_FACTORY(OAuth, node);

    /// Request parameters by name, not encoded.
    using Parameters = std::map<std::string, std::string>;
    /// Makes the nonce of each signed request.
    using NonceSource = std::function<std::string()>;

    /// A client without a token.
    OAuth(std::string consumerKey, std::string consumerSecret);

    /// Every client's Twitter origins (scheme, host and port, no path).
    static const OAuthTwitterOrigins& twitterOrigins();
    static void setTwitterOrigins(OAuthTwitterOrigins origins);

    /// Replaces where nonces come from; an empty source restores the default, 40 hexadecimal digits
    /// of SHA-1 over bytes of the system's random source. The timestamp is the calendar clock's.
    void setNonceSource(NonceSource source);

    /// The "Authorization" value signing a request: with the token secret once authorized, else
    /// with none. Each call takes a new timestamp and nonce. `url` must be an absolute http or https
    /// URL.
    std::string oAuthHeaderForMethod(const std::string& method, const std::string& url,
                                     const Parameters& params);
    std::string oAuthHeaderForMethod(const std::string& method, const std::string& url,
                                     const Parameters& params, const std::string& tokenSecret);

    /// Forgets the token, then asks the site for a request token (reported to the delegate).
    void asynchronousRequestTwitterToken();
    /// Trades the request token and the PIN the user was shown for an access token and the user's
    /// id and screen name (reported to the delegate).
    void asynchronousAuthorizeTwitterTokenWithVerifier(const std::string& verifier);
    /// Posts a status update; its outcome is only logged.
    void postTwitterMessage(const std::string& message);

    /// Back to no token: not authorized; token, secret, user id and screen name empty.
    void forget();

    std::string description() const override;

    // A request-token exchange over a URL connection that its starter keeps (and cancels before
    // the client goes): its end is told to the delegate as the HTTP client's is.
    void connectionDidReceiveResponse(platform::net::URLConnection&,
                                      const platform::net::HTTPURLResponse&) override {}
    void connectionDidReceiveData(platform::net::URLConnection&, const std::string&) override {}
    /// The request token could not be had.
    void connectionDidFailWithError(platform::net::URLConnection& connection,
                                    const platform::Error& error) override;
    void connectionDidNotSaveCookies(platform::net::URLConnection&, const std::string& reason) override;
    /// The request token's exchange ended.
    void connectionDidFinishLoading(platform::net::URLConnection& connection,
                                    const platform::net::URL& finalURL) override;

    // The token in the user's preferences. Saving writes the preferences file at once.
    void loadOAuthContextFromUserDefaults();
    /// The token and the user's id and screen name.
    void loadOAuthTwitterContextFromUserDefaults();
    void saveOAuthContextToUserDefaults() const;
    void saveOAuthTwitterContextToUserDefaults() const;

    const std::string& oauth_token() const { return oauth_token_; }
    void setOauth_token(std::string token) { oauth_token_ = std::move(token); }
    const std::string& oauth_token_secret() const { return oauth_token_secret_; }
    void setOauth_token_secret(std::string secret) { oauth_token_secret_ = std::move(secret); }
    bool oauth_token_authorized() const { return oauth_token_authorized_; }
    void setOauth_token_authorized(bool authorized) { oauth_token_authorized_ = authorized; }
    const std::string& user_id() const { return user_id_; }
    void setUser_id(std::string id) { user_id_ = std::move(id); }
    const std::string& screen_name() const { return screen_name_; }
    void setScreen_name(std::string name) { screen_name_ = std::move(name); }
    /// Why the last token exchange failed (for the user); nullopt once one succeeded.
    const std::optional<platform::Error>& lastFailure() const { return lastFailure_; }
    /// Not retained.
    OAuthTwitterCallbacks* delegate() const { return delegate_; }
    void setDelegate(OAuthTwitterCallbacks* delegate) { delegate_ = delegate; }

protected:
    /// Requests still running are cancelled and no longer report here.
    ~OAuth() override;

private:
    using Handler = void (OAuth::*)(HXHTTPRequest*);
    using Callback = void (OAuthTwitterCallbacks::*)(OAuth*);

    /// The OAuth fields every signed request carries, in the header's order; the token once
    /// authorized.
    std::vector<OAParameter> oauth_base_components() const;
    /// A request under way and where its end goes.
    struct Running {
        platform::Ref<HXHTTPRequest> request;
        Handler finished;
        Handler failed;
    };

    /// Sends the request signed with `authorization`; its end goes to `finished` or `failed`.
    void start(HXHTTPRequest* request, const std::string& method, const std::string& authorization,
               Handler finished, Handler failed);
    void requestFinished(HXHTTPRequest* request) override;
    void requestFailed(HXHTTPRequest* request) override;
    /// Hands an ended request to the handler its start named.
    void dispatch(HXHTTPRequest* request, Handler Running::*end);
    /// Lets go of a request that ended.
    void forgetRequest(HXHTTPRequest* request);
    /// Lets go of the request, then tells the delegate.
    void tell(HXHTTPRequest* request, Callback callback);
    /// Takes the token, its secret and the user's fields from a successful exchange's answer;
    /// false, with nothing changed, for any other answer (one a token answer cannot be is logged
    /// with the reason, never with the provider's bytes).
    bool takeTokens(const HXHTTPRequest& request);

    void requestTwitterTokenFinished(HXHTTPRequest* request);
    void requestTwitterTokenFailed(HXHTTPRequest* request);
    void requestAuthorizeTwitterTokenWithVerifierFinished(HXHTTPRequest* request);
    void requestAuthorizeTwitterTokenWithVerifierFailed(HXHTTPRequest* request);
    /// Keeps why a token exchange failed, or forgets it once one succeeded.
    void noteExchange(const HXHTTPRequest& request, bool taken);
    void postTwitterMessageSuccess(HXHTTPRequest* request);
    void postTwitterMessageFail(HXHTTPRequest* request);

    const std::string oauth_consumer_key_;
    const std::string oauth_consumer_secret_;
    OAHMAC_SHA1SignatureProvider provider_;
    std::string oauth_timestamp_;
    std::string oauth_nonce_;
    std::string oauth_token_;
    std::string oauth_token_secret_;
    std::string user_id_;
    std::string screen_name_;
    bool oauth_token_authorized_ = false;
    std::optional<platform::Error> lastFailure_;
    OAuthTwitterCallbacks* delegate_ = nullptr;
    NonceSource nonceSource_;
    std::vector<Running> running_;
};

}  // namespace quillet
