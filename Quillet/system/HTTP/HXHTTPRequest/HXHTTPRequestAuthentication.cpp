// How a request answers a server's 401 or a proxy's 407, the credentials it remembers for the rest
// of the run, and the run's session cookies.
#include <mutex>

#include "Quillet/system/HTTP/HXHTTPRequest/HXAuthenticationDialog.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXKeychain.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXNetworkQueue.h"
#include "platform/foundation/LogLevel.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPCookieStorage.h"

namespace quillet {

using platform::Error;
using platform::Ref;
using platform::RunLoop;
using namespace platform::net;

namespace {

/// Credentials presented during this run, for later requests to the same server or proxy.
struct SessionEntry {
    /// The challenge they answered; none for Basic credentials a request sent unasked.
    std::shared_ptr<HXAuthentication> authentication;
    std::shared_ptr<const HXCredentials> credentials;
    std::optional<URL> url;  // a server's entry
    std::string host;        // a proxy's entry
    int port = 0;
    std::string scheme;
    std::optional<std::string> realm;
};

// Recursive, since store operations call one another.
std::recursive_mutex sessionCredentialsLock;
std::recursive_mutex sessionCookiesLock;
// Held from the moment a flow looks for credentials until it has applied some or handed the
// question over, so that of requests challenged together only one asks.
std::recursive_mutex delegateAuthenticationLock;

std::vector<SessionEntry>& sessionStore(bool proxy) {
    static auto* const stores = new std::vector<SessionEntry>[2];
    return stores[proxy ? 1 : 0];
}

std::vector<HTTPCookie>& cookiesOfSession() {
    static auto* const cookies = new std::vector<HTTPCookie>;
    return *cookies;
}

/// The question of a request waiting for the delegate's (or the sheet's) answer, and the requests
/// challenged by the same kind of party meanwhile, which wait for that answer instead of asking.
struct PendingQuestion {
    HXHTTPRequest* asker = nullptr;
    std::vector<Ref<HXHTTPRequest>> waiting;
};

PendingQuestion& pendingQuestion(bool proxy) {
    static auto* const questions = new PendingQuestion[2];
    return questions[proxy ? 1 : 0];
}

void storeInSession(bool proxy, SessionEntry entry) {
    std::lock_guard lock(sessionCredentialsLock);
    auto& store = sessionStore(proxy);
    std::erase_if(store, [&](const SessionEntry& held) { return held.credentials == entry.credentials; });
    store.push_back(std::move(entry));
}

/// Removes the entry holding that very credentials object.
void removeFromSession(bool proxy, const std::shared_ptr<const HXCredentials>& credentials) {
    std::lock_guard lock(sessionCredentialsLock);
    auto& store = sessionStore(proxy);
    const auto found = std::find_if(store.begin(), store.end(), [&](const SessionEntry& held) {
        return held.credentials == credentials;
    });
    if (found != store.end()) store.erase(found);
}

/// The server entry for the URL: one of the URL itself, else one of its server; once the server
/// has answered, only one of the scheme it asked for (when it asked) and without a realm or of the
/// realm it named.
std::optional<SessionEntry> findServerEntry(const URL& url, bool answered, const std::string& scheme,
                                            const std::string& realm) {
    std::lock_guard lock(sessionCredentialsLock);
    const auto fits = [&](const SessionEntry& entry) {
        return !answered ||
               ((scheme.empty() || entry.scheme == scheme) && (!entry.realm || *entry.realm == realm));
    };
    for (const SessionEntry& entry : sessionStore(false))
        if (entry.url && *entry.url == url && fits(entry)) return entry;
    for (const SessionEntry& entry : sessionStore(false))
        if (entry.url && entry.url->host() == url.host() && entry.url->port() == url.port() &&
            entry.url->scheme() == url.scheme() && fits(entry))
            return entry;
    return std::nullopt;
}

std::optional<SessionEntry> findProxyEntry(const Proxy& proxy) {
    std::lock_guard lock(sessionCredentialsLock);
    for (const SessionEntry& entry : sessionStore(true))
        if (entry.host == proxy.host && entry.port == proxy.port) return entry;
    return std::nullopt;
}

Error authenticationError() {
    return networkRequestError(HXAuthenticationErrorType, "Authentication needed");
}

/// How many times one request presents credentials to a server, or to a proxy, however it is
/// challenged: a nonce always "stale", or a person who keeps giving a refused password, cannot make
/// it send without end.
constexpr int kMostCredentialPresentations = 5;

std::shared_ptr<const HXCredentials> made(const std::string& user, const std::string& password,
                                          const std::optional<std::string>& domain) {
    return std::make_shared<const HXCredentials>(HXCredentials{user, password, domain.value_or("")});
}

std::string basicAuthorization(const HXCredentials& credentials) {
    return "Basic " + base64forData(credentials.username + ":" + credentials.password);
}

}  // namespace

HXHTTPRequest::HXAuthenticationState& HXHTTPRequest::authenticationState(HXAuthenticationTarget target) {
    return target == HXAuthenticationTarget::Proxy ? proxyAuthentication_ : serverAuthentication_;
}

Proxy HXHTTPRequest::proxyForRequest() const {
    if (!settings_.proxyHost.empty()) return Proxy{Proxy::HTTP, settings_.proxyHost, settings_.proxyPort};
    if (scriptProxy_) return *scriptProxy_;
    return platform::net::proxiesForURL(url_).front();
}

void HXHTTPRequest::applyAuthorizationHeader() {
    if (!settings_.shouldPresentCredentialsBeforeChallenge) return;
    const std::optional<SessionEntry> session =
        settings_.useSessionPersistence
            ? findServerEntry(url_, responseStatusCode_ != 0, serverAuthentication_.scheme,
                              serverAuthentication_.realm)
            : std::nullopt;
    // Credentials given with the request are for its first address's server alone, and go before
    // any the session holds; as Basic only where the server is not known to ask for another scheme
    // and no account domain says they are for NTLM.
    const bool ownCredentials =
        settings_.username && settings_.password && url_.origin() == credentialOrigin_;
    if (ownCredentials && !settings_.domain && requestHeader("Authorization").empty() &&
        !(session && session->scheme != "Basic"))
        addRequestHeader("Authorization", basicAuthorization({*settings_.username, *settings_.password}));
    if (!ownCredentials && session && requestHeader("Authorization").empty()) {
        if (!session->authentication)
            addRequestHeader("Authorization", basicAuthorization(*session->credentials));
        else if (!presentCredentials(HXAuthenticationTarget::Server, *session->authentication,
                                     *session->credentials))
            removeFromSession(false, session->credentials);
    }
    const Proxy via = proxyForRequest();
    if (!settings_.useSessionPersistence || via.type == Proxy::None) return;
    if (const std::optional<SessionEntry> proxy = findProxyEntry(via))
        if (!presentCredentials(HXAuthenticationTarget::Proxy, *proxy->authentication, *proxy->credentials))
            removeFromSession(true, proxy->credentials);
}

bool HXHTTPRequest::presentCredentials(HXAuthenticationTarget target, HXAuthentication& authentication,
                                       const HXCredentials& credentials) {
    if (authentication.authenticatesConnection()) {
        authenticationState(target).login = authentication.connectionLogin(credentials);
        return true;
    }
    const std::optional<std::string> value =
        authentication.authorizationValue(credentials, settings_.requestMethod, url_.requestTarget());
    if (!value) return false;
    addRequestHeader(target == HXAuthenticationTarget::Proxy ? "Proxy-Authorization" : "Authorization",
                     *value);
    return true;
}

void HXHTTPRequest::storeBasicCredentialsThatWorked() {
    if (authenticationNeeded_ != 0 || serverAuthentication_.authentication || !settings_.username ||
        !settings_.password || settings_.domain || !settings_.useSessionPersistence ||
        url_.origin() != credentialOrigin_)
        return;
    storeInSession(false, {nullptr, made(*settings_.username, *settings_.password, std::nullopt), url_, "", 0,
                           "Basic", std::nullopt});
}

bool HXHTTPRequest::makeAuthentication(HXAuthenticationTarget target) {
    HXAuthenticationState& state = authenticationState(target);
    state.authentication =
        HXAuthentication::fromResponse(responseHeaders_, target == HXAuthenticationTarget::Proxy);
    if (!state.authentication) return false;
    state.scheme = state.authentication->schemeName();
    state.realm = state.authentication->realm();
    return true;
}

bool HXHTTPRequest::applyCredentials(HXAuthenticationTarget target,
                                     const std::shared_ptr<const HXCredentials>& credentials, bool own) {
    HXAuthenticationState& state = authenticationState(target);
    const bool proxy = target == HXAuthenticationTarget::Proxy;
    ++state.retryCount;
    if (!credentials || !state.authentication) return false;
    if (!presentCredentials(target, *state.authentication, *credentials)) {
        removeFromSession(proxy, credentials);
        return false;
    }
    const Proxy via = proxyForRequest();
    std::string error;
    if (settings_.useKeychainPersistence &&
        !HXKeychain::saveCredentials(
            *credentials,
            proxy ? HXProtectionSpace{true, via.host, via.port, "", state.realm}
                  : HXProtectionSpace{false, url_.host(), url_.port(), url_.scheme(), state.realm},
            &error))
        platform::logAt(platform::LogLevel::Warning, "HXHTTPRequest: credentials not saved: %s",
                        error.c_str());
    if (settings_.useSessionPersistence) {
        SessionEntry entry{state.authentication, credentials, std::nullopt, "", 0,
                           state.scheme,         std::nullopt};
        if (proxy) {
            entry.host = via.host;
            entry.port = via.port;
        } else {
            entry.url = url_;
            if (!state.realm.empty()) entry.realm = state.realm;
        }
        storeInSession(proxy, std::move(entry));
    }
    state.credentials = credentials;
    state.own = own;
    return true;
}

bool HXHTTPRequest::applySessionCredentials(HXAuthenticationTarget target) {
    const std::optional<SessionEntry> entry =
        target == HXAuthenticationTarget::Proxy
            ? findProxyEntry(proxyForRequest())
            : findServerEntry(url_, responseStatusCode_ != 0, serverAuthentication_.scheme,
                              serverAuthentication_.realm);
    return entry && applyCredentials(target, entry->credentials, false);
}

std::shared_ptr<const HXCredentials> HXHTTPRequest::ownCredentials(HXAuthenticationTarget target) const {
    if (target == HXAuthenticationTarget::Proxy)
        return settings_.proxyUsername && settings_.proxyPassword
                   ? made(*settings_.proxyUsername, *settings_.proxyPassword, settings_.proxyDomain)
                   : nullptr;
    if (!url_.user().empty() && !url_.password().empty())
        return made(url_.user(), url_.password(), settings_.domain);
    if (settings_.username && settings_.password)
        return made(*settings_.username, *settings_.password, settings_.domain);
    return nullptr;
}

std::shared_ptr<const HXCredentials> HXHTTPRequest::keychainCredentials(HXAuthenticationTarget target) const {
    const Proxy via = proxyForRequest();
    std::optional<HXCredentials> saved;
    std::string error;
    if (target == HXAuthenticationTarget::Proxy)
        saved =
            HXKeychain::savedCredentials({true, via.host, via.port, "", proxyAuthentication_.realm}, &error);
    else if (settings_.useKeychainPersistence)
        saved = HXKeychain::savedCredentials(
            {false, url_.host(), url_.port(), url_.scheme(), serverAuthentication_.realm}, &error);
    if (!error.empty())
        platform::logAt(platform::LogLevel::Warning, "HXHTTPRequest: saved credentials not read: %s",
                        error.c_str());
    return saved ? made(saved->username, saved->password,
                        target == HXAuthenticationTarget::Proxy ? settings_.proxyDomain : settings_.domain)
                 : nullptr;
}

bool HXHTTPRequest::askForCredentials(HXAuthenticationTarget target) {
    const bool proxy = target == HXAuthenticationTarget::Proxy;
    PendingQuestion& question = pendingQuestion(proxy);
    if (question.asker && question.asker != this) {
        question.waiting.emplace_back(this);
        return true;
    }
    // The delegate is asked, or, for a request without one, its queue.
    const auto answerer = [](const HXHTTPRequest& request) -> HXHTTPRequestDelegate* {
        if (HXHTTPRequestDelegate* delegate = request.delegate()) return delegate;
        return request.queue();
    };
    bool asked = false;
    HXHTTPRequestDelegate* asking = answerer(*this);
    if (asking &&
        (proxy ? asking->answersProxyAuthenticationNeeded() : asking->answersAuthenticationNeeded())) {
        Ref<HXHTTPRequest> self(this);
        auto ask = [self, proxy, answerer] {
            if (HXHTTPRequestDelegate* delegate = answerer(*self))
                proxy ? delegate->proxyAuthenticationNeededForRequest(self.get())
                      : delegate->authenticationNeededForRequest(self.get());
        };
        // After the reports made before it, which may still wait for the end of the network pass.
        runOnMainThread(std::move(ask));
        asked = true;
    } else if (proxy ? settings_.shouldPresentProxyAuthenticationDialog
                     : settings_.shouldPresentAuthenticationDialog) {
        asked = HXAuthenticationDialog::presentAuthenticationDialogForRequest(*this);
    }
    if (asked) question.asker = this;
    return asked;
}

void HXHTTPRequest::releaseRequestsWaitingForCredentials() {
    for (const bool proxy : {false, true}) {
        std::vector<Ref<HXHTTPRequest>> waiting;
        {
            std::lock_guard lock(delegateAuthenticationLock);
            PendingQuestion& question = pendingQuestion(proxy);
            if (question.asker != this) continue;
            question.asker = nullptr;
            waiting.swap(question.waiting);
        }
        for (const Ref<HXHTTPRequest>& request : waiting) request->retryUsingSuppliedCredentials();
    }
}

void HXHTTPRequest::retryUsingSuppliedCredentials() {
    Ref<HXHTTPRequest> self(this);
    // The flow belongs to the thread whose loop carries the request's stream.
    if (streamLoop_ && !streamLoop_->isLoopThread())
        streamLoop_->perform([self] { self->attemptToApplyCredentialsAndResume(); });
    else
        attemptToApplyCredentialsAndResume();
}

void HXHTTPRequest::cancelAuthentication() {
    Ref<HXHTTPRequest> self(this);
    auto cancel = [self] {
        std::lock_guard lock(self->cancelledLock_);
        self->cancelLoad();
        self->failWithError(authenticationError());
    };
    if (streamLoop_ && !streamLoop_->isLoopThread())
        streamLoop_->perform(std::move(cancel));
    else
        cancel();
}

void HXHTTPRequest::attemptToApplyCredentialsAndResume() {
    Ref<HXHTTPRequest> self(this);
    std::lock_guard lock(cancelledLock_);
    if (error_ || isCancelled() || authenticationNeeded_ == 0) return;
    const auto target =
        authenticationNeeded_ == 2 ? HXAuthenticationTarget::Proxy : HXAuthenticationTarget::Server;
    const bool proxy = target == HXAuthenticationTarget::Proxy;
    HXAuthenticationState& state = authenticationState(target);
    if (state.retryCount >= kMostCredentialPresentations) {
        cancelLoad();
        failWithError(authenticationError());
        return;
    }
    if (!state.authentication && !makeAuthentication(target)) {
        cancelLoad();
        failWithError(networkRequestError(HXInternalErrorWhileApplyingCredentialsType,
                                          "Failed to get authentication object from response headers"));
        return;
    }
    const std::string applyFailure =
        proxy ? "Failed to apply proxy credentials to request" : "Failed to apply credentials to request";

    if (!state.authentication->acceptsNewChallenge(responseHeaders_, proxy)) {
        // The credentials just presented were refused.
        std::lock_guard questions(delegateAuthenticationLock);
        removeFromSession(proxy, state.credentials);
        state.credentials.reset();
        // A refused stored entry gives way to working ones another request stored meanwhile,
        // presented with an object made afresh from this challenge (the refused one is done with);
        // the request's own refused credentials are for the delegate to replace, never the store.
        const bool fresh = makeAuthentication(target);
        if (fresh && !state.own && settings_.useSessionPersistence && applySessionCredentials(target)) {
            startRequest();
            return;
        }
        if (fresh && askForCredentials(target)) return;
        cancelLoad();
        failWithError(authenticationError());
        return;
    }

    cancelLoad();
    if (state.credentials) {
        // Presented and challenged again without being refused (a stale nonce): present them anew.
        if (applyCredentials(target, state.credentials, state.own))
            startRequest();
        else
            failWithError(networkRequestError(HXInternalErrorWhileApplyingCredentialsType, applyFailure));
        return;
    }

    // The request's own credentials first, then the session's, then the keychain's.
    std::lock_guard questions(delegateAuthenticationLock);
    const std::shared_ptr<const HXCredentials> own = ownCredentials(target);
    if (!own && settings_.useSessionPersistence && applySessionCredentials(target)) {
        startRequest();
        return;
    }
    if (const std::shared_ptr<const HXCredentials> found = own ? own : keychainCredentials(target)) {
        if (applyCredentials(target, found, found == own))
            startRequest();
        else
            failWithError(networkRequestError(HXInternalErrorWhileApplyingCredentialsType, applyFailure));
        return;
    }
    // Nobody to ask ends the request: it is never left waiting for nothing.
    if (!askForCredentials(target)) failWithError(authenticationError());
}

void HXHTTPRequest::clearSession() {
    {
        std::lock_guard lock(sessionCredentialsLock);
        sessionStore(false).clear();
    }
    setSessionCookies({});
    if (HXDownloadCache* cache = defaultCache())
        cache->clearCachedResponsesForStoragePolicy(HXCacheForSessionDurationCacheStoragePolicy);
}

std::vector<HTTPCookie> HXHTTPRequest::sessionCookies() {
    std::lock_guard lock(sessionCookiesLock);
    return cookiesOfSession();
}

void HXHTTPRequest::setSessionCookies(const std::vector<HTTPCookie>& cookies) {
    std::lock_guard lock(sessionCookiesLock);
    const auto storage = HTTPCookieStorage::sharedHTTPCookieStorage();
    std::string error;
    for (const HTTPCookie& cookie : cookiesOfSession())
        if (!storage->deleteCookie(cookie, &error))
            platform::logAt(platform::LogLevel::Warning, "HXHTTPRequest: cookie deletion not saved: %s",
                            error.c_str());
    cookiesOfSession() = cookies;
}

void HXHTTPRequest::addSessionCookie(const HTTPCookie& cookie) {
    std::lock_guard lock(sessionCookiesLock);
    std::erase_if(cookiesOfSession(), [&](const HTTPCookie& held) { return held.replaces(cookie); });
    cookiesOfSession().push_back(cookie);
}

}  // namespace quillet
