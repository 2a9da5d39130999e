#pragma once

namespace quillet {

class OAuth;

/// What an OAuth client tells of its token exchanges, on the main thread.
class OAuthTwitterCallbacks {
public:
    virtual ~OAuthTwitterCallbacks() = default;
    virtual void requestTwitterTokenDidSucceed(OAuth* client) = 0;
    virtual void requestTwitterTokenDidFail(OAuth* client) = 0;
    /// The client holds the access token now, and is authorized.
    virtual void authorizeTwitterTokenDidSucceed(OAuth* client) = 0;
    virtual void authorizeTwitterTokenDidFail(OAuth* client) = 0;
    /// The user closed the sign-in dialog (told by the dialog, not by the client).
    virtual void dialogDidCancel() = 0;
};

}  // namespace quillet
