#pragma once

#include <optional>
#include <string>

#include "Quillet/connectors/Facebook/CFBDialog.h"

namespace quillet {

/// What the sign-in dialog tells the client: a token, or that there is none.
class CFBLoginDialogDelegate {
public:
    /// Signed in. `expirationDate` is nullopt when the service gave no lifetime, and
    /// CFBLoginDialog::kDistantFuture for a token that does not expire.
    virtual void fbDialogLogin(const std::string& token,
                               const std::optional<platform::Value::Date>& expirationDate) = 0;
    /// Not signed in: `cancelled` when the user closed the dialog or the service sent no token,
    /// false when a load or the service failed.
    virtual void fbDialogNotLogin(bool cancelled) = 0;

protected:
    ~CFBLoginDialogDelegate() = default;
};

/// The dialog of the user-agent sign-in: it reads the access token and its lifetime from the
/// success URL and tells its login delegate once how the sign-in ended.
class CFBLoginDialog : public CFBDialog {
public:
    /// The expiry of a token given with a lifetime of 0.
    static constexpr platform::Value::Date kDistantFuture{63113904000.0};

    CFBLoginDialog(platform::ui::WebView* webView, std::string serverURL, platform::Value loginParams,
                   CFBLoginDialogDelegate* loginDelegate);

protected:
    ~CFBLoginDialog() override = default;

    void dialogDidSucceed(const platform::net::URL& url) override;
    void dialogDidCancel(const std::optional<platform::net::URL>& url) override;
    void dialogDidFail(const platform::Error& error) override;
    /// Loads the dialog refused or stopped itself.
    bool ignoresLoadError(const platform::Error& error) const override;

private:
    CFBLoginDialogDelegate* loginDelegate_;
};

}  // namespace quillet
