#pragma once

#include <string>

namespace quillet {

class HXHTTPRequest;

/// What a request tells its delegate, on the main thread. Every call is optional.
class HXHTTPRequestDelegate {
public:
    virtual ~HXHTTPRequestDelegate() = default;
    virtual void requestStarted(HXHTTPRequest*) {}
    virtual void requestReceivedResponseHeaders(HXHTTPRequest*) {}
    virtual void requestFinished(HXHTTPRequest*) {}
    virtual void requestFailed(HXHTTPRequest*) {}
    /// Whether body bytes go to requestDidReceiveData instead of the request's own buffer.
    virtual bool receivesData() const { return false; }
    virtual void requestDidReceiveData(HXHTTPRequest*, const std::string&) {}
    /// Whether it is asked for credentials when a server (or a proxy) challenges the request and
    /// none are known. Asked, it sets the request's user name and password (or the proxy's) and
    /// calls retryUsingSuppliedCredentials, or calls cancelAuthentication; the request waits.
    virtual bool answersAuthenticationNeeded() const { return false; }
    virtual void authenticationNeededForRequest(HXHTTPRequest*) {}
    virtual bool answersProxyAuthenticationNeeded() const { return false; }
    virtual void proxyAuthenticationNeededForRequest(HXHTTPRequest*) {}
};

/// A delegate call a request makes; a delegate class may name one of its own methods by
/// static_cast to this type.
using HXRequestSelector = void (HXHTTPRequestDelegate::*)(HXHTTPRequest*);

}  // namespace quillet
